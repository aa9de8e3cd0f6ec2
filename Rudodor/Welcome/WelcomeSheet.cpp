/*
 * Draws the welcome window from a shared WelcomeModel: a page of steps above a footer that moves
 * between the pages. body() fetches the model from the state, and over() lays out the window
 * around page() and footer(), which read the model and hand its methods to the buttons. Appearing
 * starts the model's watch and disappearing stops it, so the ticks on the first page can follow
 * the set-up while the window is open.
 */
#include "WelcomeSheet.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Shape.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>

#include <QPalette>


using namespace views;

namespace {

using Model = std::shared_ptr<WelcomeModel>;

Color accent(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Highlight)); }

View header(const QString& title, const QString& subtitle)
{
    return VStack(HorizontalAlignment::leading(), 4,
                  {View(Text(title).font(Font::largeTitle()).bold()), View(Text(subtitle).font(Font::title3())).foregroundColor(Color::secondary())})
        .fixedSize(false, true);
}

// A step: its symbol beside its title and content, read out as one element.
View step(const QString& symbol, const Color& style, const QString& title, const QString& value, std::vector<View> content)
{
    // The done state is attached to the title because the symbol, which shows it by sight, is
    // hidden from accessibility below.
    std::vector<View> column{View(Text(title).font(Font::headline())).accessibilityValue(value)};
    for (View& v : content) column.push_back(v.foregroundColor(Color::secondary()).fixedSize(false, true));
    // The fixed symbol width of 26 gives the titles of a page one left edge, whichever symbol
    // stands before them.
    return HStack(VerticalAlignment::firstTextBaseline(), 12,
                  {View(Image::systemName(symbol))
                       .font(Font::title2())
                       .foregroundColor(style)
                       .frame(26, std::nullopt)
                       .accessibilityHidden(true)
                       .tag(QStringLiteral("symbol-") + title),
                   VStack(HorizontalAlignment::leading(), 8, std::move(column))})
        .accessibilityElement(AccessibilityChildBehavior::contain);
}

// Symbol, colour and spoken value all come from the one flag, so they can't disagree: done gives
// the filled check mark, the accent colour and "Done".
View tick(bool done, const QString& title, std::vector<View> content, const Environment& env)
{
    return step(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), done ? accent(env) : Color::secondary(), title,
                done ? QStringLiteral("Done") : QStringLiteral("Not done"), std::move(content));
}

View link(const QString& title, std::function<void()> action) { return Button(title, std::move(action)).buttonStyle(ButtonStyleKind::link); }

View alternativesLinks(const Model& m, const MusicAccessStep& s)
{
    std::vector<View> links;
    // p is captured by value, as the click comes after the loop has ended.
    for (MusicPlayer p : s.alternatives) links.push_back(link(MusicAccessStep::alternativeTitle(p), [m, p] { m->choose(p); }));
    return HStack(VerticalAlignment::center(), 8, std::move(links));
}

// The music step's content, as the step row's children.
std::vector<View> musicStep(const Model& m)
{
    // step() queries the system at each call, so one value is taken and the texts below agree with
    // each other. The access, by contrast, is that of the last refresh.
    const MusicAccessStep s = m->step();
    std::vector<View> out;
    // A refusal shows no Ask button: the ways on are the fix link and the other players, and the
    // content ends here.
    if (m->access() == AutomationAccess::refused) {
        for (const QString& text : s.explanation(AutomationAccess::refused)) out.push_back(Text(text));
        out.push_back(HStack(VerticalAlignment::center(), 4,
                             {View(Text(MusicAccessStep::notAllowedText())),
                              link(s.fixTitle(), [m] { m->openFix(); }).accessibilityLabel(s.fixAccessibilityLabel())}));
        out.push_back(alternativesLinks(m, s));
        return out;
    }
    out.push_back(Text(s.explanation(m->access()).front()));
    if (s.offersBrowserPicker()) {
        std::vector<std::pair<QString, std::optional<Browser>>> items;
        for (Browser b : s.runningBrowsers) items.emplace_back(displayName(b), b);
        // The getter returns the browser that was asked when this content was built; a pick goes
        // to the model, whose next step() carries it. The type is optional because askedBrowser
        // may be empty, and a pick of nothing is ignored.
        const std::optional<Browser> asked = s.askedBrowser;
        out.push_back(Picker<std::optional<Browser>>(MusicAccessStep::browserPickerTitle(),
                                                     Binding<std::optional<Browser>>([asked] { return asked; },
                                                                                     [m](const std::optional<Browser>& b) {
                                                                                         if (b) m->pickBrowser(*b);
                                                                                     }),
                                                     std::move(items))
                          .fixedSize());
    }
    // Asking disables the button, adds the spinner and leaves out the links to other players, so
    // the player isn't switched from here while its answer is awaited.
    const bool asking = m->isAsking();
    std::vector<View> group{Button(s.askTitle(), [m] { m->ask(); }).disabled(asking)};
    if (asking) group.push_back(ProgressView().controlSize(ControlSize::small).accessibilityLabel(s.askingLabel()));
    std::vector<View> parts{HStack(VerticalAlignment::center(), 8, group)};
    if (!asking) parts.push_back(alternativesLinks(m, s));
    // The same parts are given twice, side by side and stacked, for the first arrangement that
    // fits. They are copied, since moving them into the first would leave the second empty.
    out.push_back(ViewThatFits({HStack(VerticalAlignment::center(), 8, parts), VStack(HorizontalAlignment::leading(), 8, parts)}));
    // couldNotReach() keeps the last result until the next answer, so the text is held back while
    // a new attempt runs.
    if (m->couldNotReach() && !asking) out.push_back(Text(s.couldNotReachText()));
    return out;
}

View page(const Model& m, const Environment& env)
{
    // Any number past 1 gets the last page. A page added here also needs WelcomeModel::pageCount
    // raised and the test for Next in footer() moved.
    switch (m->page()) {
    case 0:
        return VStack(HorizontalAlignment::leading(), 22,
                      {header(WelcomeSheet::windowTitle(), QStringLiteral("Two steps and the record starts turning.")),
                       tick(m->progress().widgetPlaced, QStringLiteral("Add the widget"),
                            {Text(QStringLiteral("Open the widget gallery and click Add Widget under the one you like; the medium one, named "
                                                 "Rudodor, is a good start. Drag it into place on your desktop.")),
                             Button(QStringLiteral("Open Widget Gallery"), [m] { m->openWidgetGallery(); }), View(WidgetGalleryHint{})},
                            env),
                       tick(m->progress().playerConnected, QStringLiteral("Let Rudodor see your music"), musicStep(m), env)});
    case 1:
        // These steps have no done state, hence step() with an empty value. All three buttons end
        // in finish(): Customize and the resting look make their own call first, while Open Theme
        // Gallery just closes the window.
        return VStack(HorizontalAlignment::leading(), 22,
                      {header(QStringLiteral("Make it yours"), QStringLiteral("Pick a deck and how it looks at rest.")),
                       step(QStringLiteral("paintpalette"), Color::secondary(), QStringLiteral("Pick your deck"), QString(),
                            {Text(QStringLiteral("Choose a turntable in the Theme Gallery. Customize sets its spin speed, finish, lights and layouts.")),
                             HStack(VerticalAlignment::center(), 8,
                                    {Button(QStringLiteral("Open Theme Gallery"), [m] { m->finish(); }),
                                     Button(QStringLiteral("Customize\u2026"), [m] { m->customize(); })})}),
                       step(QStringLiteral("moon.zzz"), Color::secondary(), QStringLiteral("Choose how it rests"), QString(),
                            {Text(QStringLiteral("Pick what the deck shows when nothing is loaded, and how bright it stays.")),
                             Button(QStringLiteral("Choose a Resting Look"), [m] { m->chooseRestingLook(); })})});
    default:
        // One step only: widget windows here are drawn as they are, never tinted, so there is
        // nothing to set for full colour.
        return VStack(HorizontalAlignment::leading(), 22,
                      {header(QStringLiteral("Good to know"), QStringLiteral("Where to find it when this window is gone.")),
                       step(QStringLiteral("opticaldisc"), Color::secondary(), QStringLiteral("Find it in the tray"), QString(),
                            {Text(QStringLiteral("Rudodor keeps no window open. Click the record in the system tray and choose Theme "
                                                 "Gallery\u2026 to come back here. On a desktop without a tray, start Rudodor again to "
                                                 "open the Theme Gallery.")),
                             Text(QStringLiteral("It opens at login so the widget keeps working. Turn that off with Open at Login in the "
                                                 "same menu."))})});
    }
}

View footer(const Model& m)
{
    // page() counts from zero, so page 1 is shown as number 2.
    const int number = m->page() + 1;
    const QString counter = QString::asprintf("%lld", qlonglong(number)) + QStringLiteral(" of ") +
                            QString::asprintf("%lld", qlonglong(WelcomeModel::pageCount));
    // Both addresses go into one arg() call, so percent signs in the first aren't taken for
    // placeholders when the second is put in.
    std::vector<View> row{
        View(MarkdownText(QStringLiteral("[Terms](%1) and [Privacy](%2)").arg(m->termsURL().toString(), m->privacyURL().toString())))
            .font(Font::caption())
            .foregroundColor(Color::secondary()),
        Spacer(),
        View(Text(counter)).font(Font::callout()).foregroundColor(Color::secondary()).accessibilityLabel(QStringLiteral("Page ") + counter).tag(QStringLiteral("welcome-counter")),
    };
    if (m->page() >= 1) row.push_back(Button(QStringLiteral("Back"), [m] { m->back(); }));
    // Page 0 shows Next, page 1 Back and Next, a later page Back and Done. Next and Done are never
    // there together, so the default key has one button to act on.
    if (m->page() <= 1) row.push_back(Button(QStringLiteral("Next"), [m] { m->next(); }).keyboardShortcut(KeyboardShortcut::defaultAction()));
    else row.push_back(Button(QStringLiteral("Done"), [m] { m->finish(); }).keyboardShortcut(KeyboardShortcut::defaultAction()));
    // Only there for Escape: it takes no room in the row.
    row.push_back(Button(QStringLiteral("Close"), [m] { m->finish(); })
                      .keyboardShortcut(KeyboardShortcut::cancelAction())
                      .frame(0, 0)
                      .clipped()
                      .opacity(0)
                      .accessibilityHidden(true));
    return HStack(VerticalAlignment::center(), std::nullopt, std::move(row));
}

}  // namespace

// Without services the model gets an empty set. The state holds the model and shares it with the
// views' closures, and onClose serves as its dismiss until body() finds one in the environment.
WelcomeSheet::State WelcomeSheet::makeState() const
{
    return {std::make_shared<WelcomeModel>(services ? services() : WelcomeServices{}, onCustomize, onClose)};
}

QString WelcomeSheet::windowTitle() { return QStringLiteral("Welcome to Rudodor"); }

View WelcomeSheet::over(std::shared_ptr<WelcomeModel> m)
{
    const Model model = std::move(m);
    return EnvironmentReader([model](const Environment& env) {
        // The page is built once and offered plain and scrolled; the plain one comes first, so
        // scrolling is used only when the page doesn't fit.
        const View content = page(model, env);
        // Scrolled, the text keeps clear of the scroll bar.
        const View scrolled = ScrollView(ScrollAxes::vertical, true, content.padding(Edges::trailing, 16));
        // The footer stands outside the scrolled part, so its buttons stay in view on a long page.
        return VStack(HorizontalAlignment::leading(), 22,
                      {ViewThatFits({content, scrolled}).tag(QStringLiteral("welcome-page")), footer(model).tag(QStringLiteral("welcome-footer"))})
            .padding(32)
            .frame(520, std::nullopt)
            .tag(QStringLiteral("welcome-sheet"))
            .navigationTitle(windowTitle())
            // The sheet's window shows what its host draws, nothing of its own.
            .background(MaterialFill(Material::thick))
            .onAppear([model] { model->startWatching(); })
            .onDisappear([model] {
                model->stopWatching();
                // However the window goes, the welcome counts as seen, even when no button called
                // finish().
                model->markSeen();
            });
    });
}

View WelcomeSheet::body(const StateRef<State>& state, const Environment& env) const
{
    const Model m = state->model;
    // The environment's dismiss replaces onClose, and the closure keeps its own copy because it
    // runs after this call has returned.
    if (const DismissAction close = env[dismiss]) m->setDismiss([close] { close(); });
    return over(m);
}

// A picture of the gallery and not a control: its Add Widget is just a coloured row. The whole is
// hidden from accessibility, and the step's text already tells what to do.
View WidgetGalleryHint::body(const Environment& env) const
{
    // The gallery's medium widget: a dark card holding a record.
    const View record = ZStack({Circle().fill(Color::rgb(0.07, 0.07, 0.08)), Circle().fill(Color::orange()).frame(14, 14), Circle().fill(Color::white()).frame(3, 3)})
                            .frame(40, 40);
    // The card fills its row: a width of 200, less 5 of outer padding and 10 of row padding on
    // both sides, leaves 170.
    const View widget = HStack(VerticalAlignment::center(), 8,
                               {record, VStack(HorizontalAlignment::leading(), 4,
                                               {Capsule().fill(Color::white().opacity(0.7)).frame(52, 5),
                                                Capsule().fill(Color::white().opacity(0.4)).frame(34, 5)}),
                                Spacer()})
                            .padding(8)
                            .frame(FlexFrame().maxWidth(INFINITY))
                            .background(RoundedRectangle(8, RoundedCornerStyle::continuous).fill(Color::rgb(0.2, 0.2, 0.23)));
    // The padding comes before the stretching frame, so a background put on the finished row, as
    // for Add Widget, covers the padding too.
    const auto row = [](View v) {
        return v.padding(Edges::horizontal, 10).padding(Edges::vertical, 3).frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()));
    };
    // Padding and width are set before the background and border so that these enclose the full
    // 200; both use a radius of 10 and so meet at the corners.
    return VStack(HorizontalAlignment::leading(), 1,
                  {row(View(Text(QStringLiteral("Widget Gallery"))).font(Font::caption()).foregroundColor(Color::secondary())),
                   row(View(Text(QStringLiteral("Rudodor")).bold())), row(widget),
                   row(View(Text(QStringLiteral("Add Widget"))).foregroundColor(Color::white()).frame(FlexFrame().maxWidth(INFINITY)))
                       .background(RoundedRectangle(5, RoundedCornerStyle::continuous).fill(accent(env)))})
        .padding(5)
        .frame(200, std::nullopt)
        .tag(QStringLiteral("widget-gallery-hint"))
        .background(MaterialFill(Material::regular).clipShape(RoundedRectangle(10, RoundedCornerStyle::continuous)))
        .overlay(RoundedRectangle(10, RoundedCornerStyle::continuous).strokeBorder(Color::primary().opacity(0.15), 1))
        .shadow(Color::black().opacity(0.15), 6, 0, 3)
        .accessibilityHidden(true);
}
