// The windows' faces as a person sees them, drawn at 1× and 2× in the light and dark schemes and
// written to the build's sheets: the General and Help tabs, the what's-new card, the feedback card
// and a tour tip. Each is checked for what matters on it (the red failure line, the accented
// buttons, the card's own fill). Then the confirmation before clearing, clicked through.

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "FeedbackAsk.h"
#include "SettingsView.h"
#include "TourTip.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"
#include "WhatsNewCard.h"

#include <Controls/Controls.h>
#include <Accessibility.h>
#include <State/LiveView.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

using namespace views;

namespace {

// The picture next to the layout it was drawn from. Both are held by value, so a test can still
// look up a tagged frame after the view that drew them is gone. Frames are in points and the image
// is in pixels, so a frame must be multiplied by the scale before it is used on the image.
struct Drawn {
    QImage image;
    ViewLayout layout;
};

// Draws a view without a window. Size is in points and scale says how many pixels a point gets, so
// 460 × 200 at 2× is a picture of 920 × 400. The scheme goes into both the environment and the
// background, since the background colour is set separately from the view's own colours.
Drawn draw(const View& view, QSizeF size, double scale, bool dark)
{
    LiveView live;
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    live.setEnvironment(Environment().setting(colorScheme, scheme));
    live.setBackground(controlPalette(scheme).color(QPalette::Window));
    live.setSize(size, scale);
    live.setView(view);
    // Both passes are done before anything is read, so the image and the layout returned below
    // describe the same state.
    live.update();
    live.update();
    return {live.image(), *live.layout()};
}

// Joins the sheet's name, scale and scheme: "settings-help", 2.0 and dark give
// "settings-help-2x-dark.png", and 1.0 is written as "1". The four combinations a test loops over
// therefore land in four files and do not overwrite one another.
QString sheetName(const QString& what, double scale, bool dark)
{
    return QStringLiteral("%1-%2x-%3.png").arg(what).arg(scale).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// Pixels of the region (in points) that satisfy `test`.
int count(const Drawn& d, QRectF region, double scale, const std::function<bool(QColor)>& test)
{
    int n = 0;
    // Rounds outward to whole pixels, so a partly covered edge pixel is counted too: a region from
    // x 10.2, 20 wide, at 2× spans 20.4 to 60.4 and becomes pixels 20 to 60. Cutting it to the
    // image keeps pixelColor() inside its range; a region wholly outside counts as 0.
    const QRect px = QRectF(region.topLeft() * scale, region.size() * scale).toAlignedRect().intersected(d.image.rect());
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= and
    // not <.
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (test(d.image.pixelColor(x, y))) ++n;
    return n;
}

// Red must be strong while green and blue stay low: (220, 50, 47) passes, but white fails on green
// and blue although its red is 255.
bool reddish(QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
// Compares by hue, so lighter and darker shades of the accent count as well. The saturation test
// drops greys, which have no hue worth comparing.
bool accented(QColor c, QColor accent)
{
    // Hue is a circle of 360 degrees, so the shorter way round counts: 350 against 5 differs by
    // 345 one way and 15 the other, and passes the limit of 20.
    const int dh = std::abs(c.hslHue() - accent.hslHue());
    return c.hslSaturation() > 80 && std::min(dh, 360 - dh) < 20;
}

// Settings on a temporary folder, with canned answers for the services the sheets need. The order
// of the members matters: defaults takes its path from dir, so dir must come first. The settings
// keep a pointer to defaults, so the fixture has to outlive them.
struct SheetFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};

    // With withStore false the store service gives nothing, which is how a test makes clearing the
    // history fail.
    std::shared_ptr<GeneralSettings> settings(bool withStore)
    {
        SettingsServices s;
        s.defaults = &defaults;
        QDir(dir.path()).mkpath(QStringLiteral("group"));
        const QString group = dir.filePath(QStringLiteral("group"));
        // Captures copies, because the settings call this after settings() has returned and its
        // locals are gone.
        s.store = [withStore, group]() -> std::optional<SharedStore> {
            if (!withStore) return std::nullopt;
            return SharedStore(group);
        };
        s.loginStatus = [] { return LoginItem::Status::enabled; };
        s.supportItems = views::Button(QStringLiteral("Help & FAQ\u2026"), [] {});
        s.supportEmail = QStringLiteral("rudodor@brovik.com");
        // Calls done at once, so a refresh is complete when refreshAccess() returns. Apple Music
        // refused here and Spotify allowed below give the tab one row of each kind.
        s.access.fixAccess = [](std::function<void(std::set<MusicPlayer>)> done) { done({MusicPlayer::appleMusic}); };
        s.access.allowedPlayers = [] { return std::set<MusicPlayer>{MusicPlayer::spotify}; };
        s.access.isRunning = [](MusicPlayer) { return true; };
        s.access.youTubeMusicSetup = [](const auto&, const auto&) -> std::optional<YouTubeMusicSetup> { return YouTubeMusicSetup::openSite(); };
        s.access.askYouTubeMusicAccess = [](const YouTubeMusicSetup&, std::function<void()> done) { done(); };
        return std::make_shared<GeneralSettings>(std::move(s));
    }
};

}  // namespace

TEST(SettingsSheets, GeneralTabWithAFailedClearAndThePlayersAccess)
{
    SheetFixture f;
    auto s = f.settings(false);
    // The refresh goes first: it brings the refused player behind the Fix… button and the setup
    // step that the next call carries out.
    s->refreshAccess();
    s->setUpYouTubeMusic();  // the site opened: the come-back line shows
    s->clearListeningHistory();  // no shared folder: the red line
    ASSERT_TRUE(s->clearFailed());
    for (bool dark : {false, true}) {
        for (double scale : {1.0, 2.0}) {
            const Drawn d = draw(View(SettingsView{s}), QSizeF(460, 1500), scale, dark);
            ASSERT_TRUE(d.image.save(testsupport::sheetPath(sheetName(QStringLiteral("settings-general"), scale, dark))));
            const auto failed = d.layout.frame(QStringLiteral("clear-failed"));
            ASSERT_TRUE(failed);
            // The limit is in pixels and the same at both scales, so 1×, where the line covers
            // about a quarter as many pixels, is the stricter case.
            EXPECT_GT(count(d, *failed, scale, reddish), 20) << "the failure reads in red";
            // The pickers are greyed while the idle turntable is off; the Fix… button is there.
            ASSERT_TRUE(d.layout.frame(QStringLiteral("fix")));
            ASSERT_TRUE(d.layout.frame(QStringLiteral("set-up")));
            EXPECT_FALSE(d.layout.frame(QStringLiteral("access-empty"))) << "rows replace the empty line";
            // Everything sits inside the window's width.
            EXPECT_LE(d.layout.frame(QStringLiteral("choose-scene"))->right(), 460);
        }
    }
}

TEST(SettingsSheets, HelpTab)
{
    SheetFixture f;
    auto s = f.settings(true);
    for (bool dark : {false, true})
        for (double scale : {1.0, 2.0}) {
            // The width is fixed at 460 and the height is left open, so the form takes the height
            // it needs within the 200 points drawn.
            const Drawn d = draw(helpSettingsForm(s->services()).frame(460, std::nullopt), QSizeF(460, 200), scale, dark);
            ASSERT_TRUE(d.image.save(testsupport::sheetPath(sheetName(QStringLiteral("settings-help"), scale, dark))));
            ASSERT_TRUE(d.layout.frame(QStringLiteral("email")));
        }
}

TEST(SettingsSheets, WhatsNewCardFeedbackCardAndTip)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    // The tour is not started for these sheets. The tip further down is handed its step and text
    // directly, so it can be drawn without a running guide.
    NewFeaturesTourGuide guide({&defaults, {}, {}, std::make_shared<ManualTaskClock>()});
    TestUserNotificationCenter notifications;
    FeedbackAsk::Services feedback;
    feedback.defaults = &defaults;
    feedback.notifications = &notifications;
    for (bool dark : {false, true}) {
        for (double scale : {1.0, 2.0}) {
            // Both colours come from the palette of the scheme being drawn, the same source draw()
            // takes its background from, so the comparisons hold in light and dark.
            const QColor accent = controlPalette(dark ? ColorScheme::dark : ColorScheme::light).color(QPalette::Highlight);
            const QColor window = controlPalette(dark ? ColorScheme::dark : ColorScheme::light).color(QPalette::Window);

            const View card(WhatsNewCard{&guide});
            // The card is drawn at exactly the size it asks for, so the sheet has no empty margin
            // around it.
            const QSize ideal = idealSize(card, Environment());
            EXPECT_EQ(ideal.width(), 380);
            const Drawn w = draw(card, ideal, scale, dark);
            ASSERT_TRUE(w.image.save(testsupport::sheetPath(sheetName(QStringLiteral("whats-new"), scale, dark))));
            const QRectF showMe = *w.layout.frame(QStringLiteral("show-me"));
            EXPECT_GT(showMe.width(), 300) << "Show Me spans the card";
            // The frame is drawn in by 4 points on each side to leave out the rounded corners and
            // the edge. A button 340 points wide needs more than 3400 accented pixels, which a
            // coloured label alone would hardly reach but a filled button does.
            EXPECT_GT(count(w, showMe.adjusted(4, 4, -4, -4), scale, [&](QColor c) { return accented(c, accent); }), showMe.width() * 10)
                << "Show Me is the prominent button";

            // The padding puts the card's corner at (20, 20). Of the two samples below, (28, 24)
            // therefore falls within the card and (5, 5) on the window around it; both are
            // multiplied by the scale to find their pixel.
            const Drawn fb = draw(View(FeedbackCard{feedback}).padding(20), QSizeF(640, 110), scale, dark);
            ASSERT_TRUE(fb.image.save(testsupport::sheetPath(sheetName(QStringLiteral("feedback-card"), scale, dark))));
            // The card's own fill sets it off from the window around it.
            const QColor inside = fb.image.pixelColor(int(28 * scale), int(24 * scale));
            EXPECT_NE(inside.rgb(), window.rgb());
            EXPECT_EQ(fb.image.pixelColor(int(5 * scale), int(5 * scale)).rgb(), window.rgb());

            const Drawn tip = draw(View(BuilderTip{NewFeaturesTourGuide::Step::drag, NewFeaturesTourGuide::defaultText(NewFeaturesTourGuide::Step::drag), &guide}),
                                   QSizeF(300, 140), scale, dark);
            ASSERT_TRUE(tip.image.save(testsupport::sheetPath(sheetName(QStringLiteral("tour-tip"), scale, dark))));
            const QRectF next = *tip.layout.frame(QStringLiteral("tour-next"));
            // A few pixels are enough here, unlike for Show Me above, which has to be filled with
            // the accent.
            EXPECT_GT(count(tip, next, scale, [&](QColor c) { return accented(c, accent); }), 8) << "Next is in the tint";
            EXPECT_TRUE(tip.layout.frame(QStringLiteral("tour-close")));
        }
    }
}

TEST(SettingsWindowRules, ClearAsksFirstAndCancelChangesNothing)
{
    SheetFixture f;
    auto s = f.settings(true);
    auto host = hosttest::shown(View(SettingsView{s}).frame(460, 1500), QSize(460, 1500));
    // Clicks Clear and returns the dialog that is then visible, or null if none came up. Checking
    // visibility matters on the second call: a dialog closed by Cancel must not be mistaken for
    // the new one if it is still listed.
    const auto confirm = [&] {
        hosttest::click(*host, hosttest::centerOf(*host, QStringLiteral("clear-history")));
        QDialog* dialog = nullptr;
        for (QWidget* w : host->presenter().windows())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog;
    };
    // Finds the button by its exact text and says whether there was one. It returns straight after
    // the click, so the loop does not go on through the buttons of a dialog that the click may
    // have closed.
    const auto press = [](QDialog* dialog, const QString& title) {
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == title) {
                b->click();
                return true;
            }
        return false;
    };
    // One of the files that clearing deletes. Its content does not matter, so it is left empty:
    // whether it still exists tells if the clear ran.
    const QString notes = QDir(f.dir.filePath(QStringLiteral("group"))).filePath(QStringLiteral("album-notes.json"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QDialog* dialog = confirm();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(s->confirmsClear());
    ASSERT_TRUE(press(dialog, QStringLiteral("Cancel")));
    host->updateNow();
    EXPECT_FALSE(s->confirmsClear());
    EXPECT_TRUE(QFile::exists(notes)) << "Cancel only closes the dialog";

    // Asks a second time in the same window, which also shows that Cancel left the button and the
    // question usable.
    dialog = confirm();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(press(dialog, QStringLiteral("Clear")));
    host->updateNow();
    EXPECT_FALSE(QFile::exists(notes));
    EXPECT_FALSE(s->clearFailed());
}

// The idle turntable's pickers are greyed while it is off and keep their values; turning it on
// lets them be used.
TEST(SettingsSheets, IdlePickersFollowTheSwitch)
{
    SheetFixture f;
    auto s = f.settings(true);
    ASSERT_TRUE(f.defaults.set(10, QStringLiteral("saverMinutes")));
    // Draws the tab afresh on each call, so the answer reflects the settings at that moment. It
    // maps each picker's label to whether it is enabled and the value it reads out.
    const auto pickers = [&] {
        const Drawn d = draw(View(SettingsView{s}), QSizeF(460, 1500), 1, false);
        std::map<QString, std::pair<bool, QString>> found;
        // A std::function and not a plain lambda, because it has to call itself to reach nodes
        // nested at any depth.
        std::function<void(const std::vector<AccessibilityNode>&)> walk = [&](const auto& nodes) {
            for (const auto& n : nodes) {
                if (n.label == QStringLiteral("After") || n.label == QStringLiteral("Display")) found[n.label] = {n.enabled, n.value};
                walk(n.children);
            }
        };
        walk(d.layout.accessibilityElements());
        return found;
    };
    auto off = pickers();
    // Checked before the lookups, since operator[] on a map adds a missing label as disabled and
    // empty, and a picker that was not found would then pass for a greyed one.
    ASSERT_EQ(off.size(), 2u);
    EXPECT_FALSE(off[QStringLiteral("After")].first);
    EXPECT_FALSE(off[QStringLiteral("Display")].first);
    EXPECT_EQ(off[QStringLiteral("After")].second, QStringLiteral("10 minutes")) << "a greyed picker keeps its value";
    s->setSaverEnabled(true);
    auto on = pickers();
    EXPECT_TRUE(on[QStringLiteral("After")].first);
    EXPECT_TRUE(on[QStringLiteral("Display")].first);
    EXPECT_EQ(on[QStringLiteral("Display")].second, QStringLiteral("Main display"));
}
