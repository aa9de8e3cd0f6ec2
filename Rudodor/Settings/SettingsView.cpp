/*
 * Builds the Settings window from one shared `GeneralSettings`: two forms placed in tabs, inside a
 * window that sizes itself to them. Controls read and write that object through bindings, and the
 * forms are built anew from its current values, so a view holds no settings state of its own. The
 * window's event filter asks for the players' access on activation. After each rendering the
 * window measures the content again and takes its height, so added rows or another tab change its
 * size.
 */
#include "SettingsView.h"

#include "Display/IdleSaver.h"
#include "DesktopWords.h"
#include "Setup/SetupCount.h"
#include "ShellNames.h"

#include <Color.h>
#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Presentation/Presentation.h>
#include <Presenter.h>
#include <TextView.h>
#include <WindowScene.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace views;

namespace {

// Captions below a group's box are the form's footers; the desktop's words are put in here.
QString footer(const QString& text) { return DesktopWords::adapted(text); }

// A caption that stands as a row inside a group's box, above the button it explains, where a
// footer would come below the box.
View caption(const QString& text)
{
    return Text(DesktopWords::adapted(text)).font(Font::callout()).foregroundColor(Color::secondary()).fixedSize(false, true);
}

// The host is taken from the endpoint itself, so the caption names the place the counts go to and
// follows a change of address. An address without a host gives the general wording instead of a
// gap in the sentence.
QString setupCountsCaption()
{
    const QString site = SetupCounts::endpoint().host();
    return QStringLiteral("Rudodor tells %1 once when each setup step is first done: the app opened, a song found, the widget "
                          "added, and still in use a week later. ")
               .arg(site.isEmpty() ? QStringLiteral("its web site") : site) +
           QStringLiteral("Only the step and the app version are sent, never an identifier or anything about your music. It shows "
                          "where setup is hard, so it can be made easier.");
}

// Ties a control to a getter and setter pair. `T` is deduced from both, so their types must match
// exactly: a getter of `int` with a setter of `bool` does not compile. The lambdas hold the shared
// pointer, so a control that is still around keeps the settings alive.
template <typename T>
Binding<T> bound(const std::shared_ptr<GeneralSettings>& s, T (GeneralSettings::*get)() const, void (GeneralSettings::*set)(T))
{
    return Binding<T>([s, get] { return ((*s).*get)(); }, [s, set](const T& v) { ((*s).*set)(v); });
}

// The refused players and the set-up are tested separately, so both buttons can show at once. The
// group is worked out once here, so that the rows, the help texts and the buttons all come from
// the same state.
std::vector<View> musicAccessRows(const std::shared_ptr<GeneralSettings>& s)
{
    const MusicAccessGroup g = s->accessGroup();
    std::vector<View> rows;
    if (g.emptyLine) rows.push_back(Text(*g.emptyLine).foregroundColor(Color::secondary()).tag(QStringLiteral("access-empty")));
    for (const auto& [label, value] : g.rows) rows.push_back(LabeledContent(label, value));
    if (!g.refused.empty()) {
        if (g.instructionLine) rows.push_back(Text(*g.instructionLine).foregroundColor(Color::secondary()).fixedSize(false, true));
        rows.push_back(Button(QStringLiteral("Fix\u2026"), [s] { s->fixAccess(); })
                           .accessibilityLabel(QStringLiteral("Fix music app access"))
                           .help(g.fixHelp)
                           .tag(QStringLiteral("fix")));
    }
    if (g.setupHelp) {
        rows.push_back(LabeledContent(QStringLiteral("YouTube Music"),
                                      Button(QStringLiteral("Set up\u2026"), [s] { s->setUpYouTubeMusic(); }).help(*g.setupHelp).tag(QStringLiteral("set-up"))));
        if (g.comeBackLine)
            rows.push_back(Text("Come back once YouTube Music is open in your browser.").foregroundColor(Color::secondary()).fixedSize(false, true));
    }
    return rows;
}

}  // namespace

// Reads the settings while building, so the disabled states, the login label and the failure row
// are as fresh as the last build. The order of the sections here is their order in the window.
View generalSettingsForm(const std::shared_ptr<GeneralSettings>& s)
{
    // Read once for both pickers below, so the minutes and the display are enabled or disabled
    // together.
    const bool saverOn = s->saverEnabled();
    std::vector<std::pair<QString, int>> minutes;
    for (int m : IdleSaver::minuteChoices()) minutes.emplace_back(QStringLiteral("%1 minutes").arg(m), m);
    const LoginItem::Status login = s->loginStatus();

    std::vector<Section> sections;
    // The login status is captured by value, so the label and the switch come from the same
    // reading and cannot disagree. The setter goes to the settings object, and the switch shows
    // the outcome only when the form is built again.
    sections.push_back({{},
                        {Toggle(LoginItemToggle::label(login), Binding<bool>([login] { return LoginItemToggle::isOn(login); },
                                                                             [s](const bool& on) { s->setOpenAtLogin(on); }))
                             .tag(QStringLiteral("open-at-login")),
                         // The desktop has no common reduce-motion setting, so the program keeps its own here.
                         Toggle(QStringLiteral("Reduce motion"), bound(s, &GeneralSettings::reduceMotion, &GeneralSettings::setReduceMotion))
                             .tag(QStringLiteral("reduce-motion"))},
                        {}});
    sections.push_back({QStringLiteral("Widget"),
                        {Toggle(QStringLiteral("Keep spinning in Low Power Mode"),
                                bound(s, &GeneralSettings::spinsInLowPower, &GeneralSettings::setSpinsInLowPower))
                             .tag(QStringLiteral("low-power"))},
                        footer(QStringLiteral("Low Power Mode holds the record still to save battery. A turning record has the desktop "
                                              "redraw the widget all the time it shows."))});
    sections.push_back(
        {QStringLiteral("Full-Screen Turntable"),
         {Toggle(QStringLiteral("Show the turntable when idle"), bound(s, &GeneralSettings::saverEnabled, &GeneralSettings::setSaverEnabled))
              .tag(QStringLiteral("saver")),
          Picker(QStringLiteral("After"), bound(s, &GeneralSettings::saverMinutes, &GeneralSettings::setSaverMinutes), minutes)
              .disabled(!saverOn)
              .tag(QStringLiteral("saver-minutes")),
          Picker(QStringLiteral("Display"), bound(s, &GeneralSettings::saverOnPointerDisplay, &GeneralSettings::setSaverOnPointerDisplay),
                 std::vector<std::pair<QString, bool>>{{QStringLiteral("Main display"), false}, {QStringLiteral("Display with the pointer"), true}})
              .disabled(!saverOn)
              .tag(QStringLiteral("saver-display"))},
         footer(QStringLiteral("Only while music plays. While it shows, the display stays on and your computer won't lock on its own, for up "
                               "to your display-sleep time (an hour if that's set to never). Then it closes, so your computer sleeps and "
                               "locks as usual."))});
    sections.push_back(
        {QStringLiteral("Turntable Wallpaper"),
         {Toggle(QStringLiteral("Use as wallpaper"), bound(s, &GeneralSettings::wallpaperOn, &GeneralSettings::setWallpaperOn))
              .tag(QStringLiteral("wallpaper")),
          Button(QStringLiteral("Choose Scene\u2026"), [s] { s->chooseScene(); }).tag(QStringLiteral("choose-scene"))},
         footer(QStringLiteral("The song playing, behind your windows and desktop icons, on every display. It holds still while windows cover "
                               "the desktop and in Low Power Mode. While it's on, your desktop picture is swapped for a still of the desk; "
                               "yours is put back when it's off or you quit. A folder set to change pictures comes back as the one showing; "
                               "turn changing on again in your desktop's settings."))});
    sections.push_back({QStringLiteral("Setup Counts"),
                        {Toggle(QStringLiteral("Share anonymous setup counts"),
                                bound(s, &GeneralSettings::sharesSetupCounts, &GeneralSettings::setSharesSetupCounts))
                             .tag(QStringLiteral("setup-counts"))},
                        setupCountsCaption()});
    // The button only raises the confirmation flag; the history is cleared from the dialog's Clear
    // button further down.
    std::vector<View> history{caption(QStringLiteral("Rudodor keeps a list of the albums you play, with play counts and first-spun dates, "
                                                     "for Dead Wax etchings and ring wear. It stays on this computer.")),
                              Button(QStringLiteral("Clear Listening History\u2026"), [s] { s->setConfirmsClear(true); })
                                  .tag(QStringLiteral("clear-history"))};
    if (s->clearFailed())
        history.push_back(Text("Couldn't clear the listening history. Please try again.").foregroundColor(Color::red()).tag(QStringLiteral("clear-failed")));
    sections.push_back({QStringLiteral("Listening History"), history, {}});
    sections.push_back({QStringLiteral("Music Players"), musicAccessRows(s), {}});

    // The dialog gets a setter as well as a getter because Cancel has no action of its own:
    // closing that way can lower the flag only through this binding.
    const Binding<bool> confirming([s] { return s->confirmsClear(); }, [s](const bool& shown) { s->setConfirmsClear(shown); });
    return Form(sections).confirmationDialog(
        QStringLiteral("Clear your listening history?"), confirming,
        {AlertButton{QStringLiteral("Clear"), ButtonRole::destructive, [s] { s->clearListeningHistory(); }},
         AlertButton{QStringLiteral("Cancel"), ButtonRole::cancel, {}}},
        QStringLiteral("Play counts, first-spun dates and ring wear start again, and the album details and singles looked up are forgotten. "
                       "This can't be undone."));
}

// The support items are optional, so without them the Help tab holds just the email row.
View helpSettingsForm(const SettingsServices& services)
{
    std::vector<View> rows;
    if (services.supportItems) rows.push_back(*services.supportItems);
    const QString email = services.supportEmail;
    // Our text views cannot be selected, so the address offers its own Copy.
    MenuItem copy;
    copy.title = QStringLiteral("Copy");
    // Captures a copy of the address, because the action can run long after the `services`
    // reference has gone. Qt's clipboard pointer is tested before use.
    copy.action = [email] {
        if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(email);
    };
    // `pointSizeF` is -1 for a font whose size was set in pixels, and then `pixelSize` is used as
    // it is. Otherwise points are converted at 96 to the inch: 10 points become 10 × 96 / 72,
    // about 13.3 pixels.
    const QFont rowFont = controlFont(ControlSize::regular);
    // The control font is sized in typographic points, our text in pixels at 1×.
    const double size = rowFont.pointSizeF() > 0 ? rowFont.pointSizeF() * 96.0 / 72.0 : rowFont.pixelSize();
    rows.push_back(LabeledContent(QStringLiteral("Email"), View(Text(email).font(Font::system(size)).foregroundColor(Color::secondary())).contextMenu({copy}))
                       .tag(QStringLiteral("email")));
    return Form({Section{{}, rows, {}}}).buttonStyle(ButtonStyleKind::link);
}

// Both tabs' forms are built each time, whichever is chosen. The width is fixed and the height
// left open, so that measuring this view gives the height its content wants. The local copy of the
// pointer lets the tab binding own the settings instead of referring to this short-lived view.
View SettingsView::body(const Environment&) const
{
    const std::shared_ptr<GeneralSettings> s = general;
    return TabView({Tab{QStringLiteral("General"), QStringLiteral("gearshape"), generalSettingsForm(general)},
                    Tab{QStringLiteral("Help"), QStringLiteral("questionmark.circle"), helpSettingsForm(general->services())}},
                   Binding<int>([s] { return s->selectedTab(); }, [s](const int& tab) { s->setSelectedTab(tab); }))
        .frame(width, std::nullopt);
}

namespace {

// The access rows are looked at again whenever the window becomes the active one.
class ActivationWatch final : public QObject {
public:
    // Being a child of the window, the watch is deleted with it and needs no other owner.
    ActivationWatch(QWidget* window, std::shared_ptr<GeneralSettings> settings) : QObject(window), settings_(std::move(settings))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Asks for nothing to run afterwards: rows that the refresh changes reach the window
        // through its normal rendering.
        if (event->type() == QEvent::WindowActivate) settings_->refreshAccess();
        // False passes the event on, so the window still handles its own activation.
        return false;
    }

private:
    std::shared_ptr<GeneralSettings> settings_;
};

}  // namespace

// Returns a window without a parent, so the caller decides how long it lives. The settings object
// is shared by the scene's content, the measuring function and the activation watch, and lasts as
// long as the last of them.
QWidget* makeSettingsWindow(SettingsServices services)
{
    auto settings = std::make_shared<GeneralSettings>(std::move(services));
    WindowScene scene;
    scene.id = ShellNames::settingsID();
    scene.title = SettingsNames::windowTitle();
    scene.restoresFrame = false;
    scene.closesOnEscape = true;
    // Each call makes a new view over the same settings, so the chosen tab and an open
    // confirmation survive a rebuild.
    scene.content = [settings] { return View(SettingsView{settings}); };
    // Gives the content height for a window, or for one not made yet when `on` is null; the
    // primary screen then stands in for the window's own.
    const auto fitted = [settings](QWidget* on) {
        // As tall as the chosen tab, up to most of the screen; the form scrolls beyond that.
        // The slack keeps a scroll bar from showing for the width it would itself take from the text.
        const int wanted = idealSize(View(SettingsView{settings}), Environment()).height() + 16;
        const QScreen* screen = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
        // Without a screen, 800 is used as the upper limit.
        const int room = screen ? int(screen->availableGeometry().height() * 0.85) : 800;
        // With 1000 pixels available the limit is 850, so content wanting 1200 gets 850 and
        // content wanting 100 gets 160. The inner `max` matters on a very low screen: `std::clamp`
        // is undefined when its upper bound is below its lower one.
        return std::clamp(wanted, 160, std::max(room, 160));
    };
    // The window does not exist yet, so the first height is measured for the primary screen; the
    // handler below corrects it for the screen the window is really on.
    scene.defaultSize = QSize(int(SettingsView::width), fitted(nullptr));
    scene.resizable = false;
    auto* window = new SceneWindow(scene);
    new ActivationWatch(window, settings);
    // The window follows its content: another tab, rows the access refresh adds, a failure line.
    QObject::connect(window->host(), &WindowHost::rendered, window, [window, fitted] {
        // `fitted` measures the content only, so whatever the window holds besides its host is
        // added back. A window of 540 with a host of 510 and content of 400 becomes 430.
        const int height = fitted(window) + (window->height() - window->host()->height());
        // Resizing can cause another rendering, which comes back here. The comparison ends that
        // round: once the height fits, nothing is set.
        if (height != window->height()) window->setFixedSize(int(SettingsView::width), height);
    });
    return window;
}
