/*
 * Builds the scene builder's window from its model: a live preview with presets on the left,
 * scrolling sections of options on the right and a footer below. The functions read the model as
 * they build, and their controls write back through its methods, so no draft state is held here.
 * Closures hold the model by shared pointer and so keep it alive for as long as they exist. The
 * last-played options travel as one value: a control copies the current set, changes its field and
 * sets the whole again. Cancel and Use Scene leave through the same closing function.
 */
#include "SceneBuilderSheet.h"

#include "GalleryCells.h"
#include "SectionHelp.h"
#include "SlipmatSheet.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Presentation/Presentation.h>
#include <Shape.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>

#include <QApplication>
#include <QStyle>

using namespace views;

namespace {

using Shared = std::shared_ptr<SceneBuilderSheet::Model>;
using Control = SceneBuilderSheet::Control;

// Shared by the left column and the preview inside it, so that their edges line up.
constexpr double columnWidth = 356;
// The opacity of what can't be chosen now: option rows with a reason, and the record stack.
constexpr double dimmed = 0.45;

// The height is fixed but the width isn't, so a long text wraps within its column and isn't cut
// short.
View secondaryText(const QString& text, const Font& font)
{
    return Text(text).font(font).foregroundStyle(Color::secondary()).fixedSize(false, true);
}

// ---- The left column ----

View layerMeter(const SceneBuilderSheet::Model& m, const Environment& env)
{
    const int count = m.layerCount();
    const bool full = m.isFull();
    std::vector<View> capsules;
    for (int i = 0; i < RestingScene::maxLayers(); ++i) {
        // Capsules fill from the left: with a count of 2, the ones at 0 and 1 take the accent and
        // the rest stay faint. Once the scene is full, the filled ones turn orange.
        const Color fill = i < count ? (full ? Color::orange() : GalleryCells::accent(env)) : Color::secondary().opacity(0.25);
        capsules.push_back(Capsule(RoundedCornerStyle::continuous).fill(fill).frame(16, 6));
    }
    // The count and the "Full" text are combined into one element for assistive technology.
    // fullText() is empty until the limit is reached, which leaves the right end blank.
    return HStack(VerticalAlignment::center(), 8,
                  {HStack(3, capsules), Text(m.layerCountText()).font(Font::callout().weight(FontWeight::semibold)), Spacer(),
                   Text(m.fullText()).font(Font::caption()).foregroundStyle(Color::secondary())})
        .accessibilityElement(AccessibilityChildBehavior::combine)
        .tag(QStringLiteral("layer-meter"));
}

// One chip, stretched to the width of its grid cell. The content shape makes the whole capsule
// take clicks and not just the text.
View presetChip(const QString& title, bool selected, std::function<void()> action, const Environment& env)
{
    const Color accent = GalleryCells::accent(env);
    const Shape capsule = Capsule(RoundedCornerStyle::continuous);
    const View label = HStack(VerticalAlignment::center(), 3, {Text(title).font(Font::caption()).lineLimit(1)})
                           .padding(Edges::horizontal, 8)
                           .padding(Edges::vertical, 4)
                           .frame(FlexFrame().maxWidth(INFINITY))
                           .background(capsule.fill(selected ? accent.opacity(0.2) : Color::secondary().opacity(0.1)))
                           .overlay(capsule.strokeBorder(selected ? accent : Color::clear(), 1))
                           .contentShape(capsule);
    View chip = Button(std::move(action), label).buttonStyle(ButtonStyleKind::plain).accessibilityLabel(title);
    // The tint and border can't be heard, so the selection is also given as a trait.
    if (selected) chip = chip.accessibilityAddTraits(AccessibilityTraits::isSelected);
    return chip;
}

View presetGrid(const Shared& m, const Environment& env)
{
    // Taken once and copied into both closures below, so an index means the same chip in each even
    // if the model has changed by the time a cell is built.
    const auto chips = m->presetChips();
    LazyGridOptions o;
    o.spacing = 6;
    // The title is the chip's identity, so no two chips may share one. "Custom" can come and go
    // without disturbing the identities of the presets.
    o.id = [chips](int i) { return chips[std::size_t(i)].title; };
    // In a column 356 wide, three chips of at least 104 with gaps of 6 need 324 and fit; a fourth
    // would need 434. So there are three to a row.
    GridItem column = GridItem::adaptive(104);
    column.spacing = 6;
    return LazyVGrid({column}, int(chips.size()), [m, chips, env](int i) {
               const SceneBuilderSheet::Chip& chip = chips[std::size_t(i)];
               // "Custom" only reports that no preset matches. It has no style to apply, hence the
               // empty action and the disabled state.
               if (!chip.style) return presetChip(chip.title, true, {}, env).disabled(true).tag(QStringLiteral("preset-custom"));
               const RestingStyle style = *chip.style;
               // A preset replaces the whole scene, so layers picked before it are dropped unless
               // the preset has them too.
               return presetChip(chip.title, chip.selected, [m, style] { m->apply(RestingScene(style)); }, env)
                   .tag(QStringLiteral("preset-") + json::rawValue(style));
           }, o)
        .tag(QStringLiteral("presets"));
}

View leftColumn(const Shared& m, const SceneBuilderSheet::Preview& preview, const Environment& env)
{
    // The song is looked up at each build and stays empty without a store.
    std::optional<LastPlayed> song;
    if (m->store()) song = m->store()->loadLastPlayed();
    // Uses shownScene(), not scene(), so that hovering a row previews it. Without a preview
    // function a plain rectangle keeps the place.
    View deck = preview ? preview(m->shownScene(), m->platter()) : View(Rectangle().fill(Color::quaternary()));
    // The preview function takes just a scene and a platter. The unsaved last-played options and
    // the song reach the drawing through the environment, which is how a change to them shows
    // before it is saved.
    std::vector<View> rows{deck.environment(lastPlayedOptions, m->lastPlayed())
                               .environment(lastPlayedSong, song)
                               .frame(columnWidth, 170)
                               .clipShape(RoundedRectangle(22, RoundedCornerStyle::continuous))
                               .shadow(Color::black().opacity(0.2), 12, 0, 5)
                               .tag(QStringLiteral("preview")),
                           secondaryText(m->drawOrderCaption(), Font::caption()).tag(QStringLiteral("caption"))};
    if (const auto swap = m->swapNote()) rows.push_back(secondaryText(*swap, Font::caption()).tag(QStringLiteral("swap-note")));
    rows.push_back(layerMeter(*m, env));
    rows.push_back(Text("Presets").font(Font::headline()).padding(Edges::top, 4));
    rows.push_back(presetGrid(m, env));
    // The note left by the last change to the scene. It stands under the presets, as picking one
    // may be what removed the layer.
    if (const auto& note = m->note()) rows.push_back(secondaryText(*note, Font::callout()).tag(QStringLiteral("note")));
    return VStack(HorizontalAlignment::leading(), 12, rows).frame(columnWidth, std::nullopt, Alignment::topLeading());
}

// ---- The sections ----

View section(const QString& title, const QString& subtitle, const std::optional<QString>& help, std::vector<View> content)
{
    // The help button is added just for sections that bring a text. The tag at the end is made
    // from the title, so rewording a title changes the tag as well.
    std::vector<View> heading{Text(title).font(Font::headline())};
    if (help) heading.push_back(View(SectionHelp{title, *help}));
    return VStack(HorizontalAlignment::leading(), 6,
                  {HStack(VerticalAlignment::center(), 4, heading), secondaryText(subtitle, Font::caption()),
                   VStack(HorizontalAlignment::leading(), 4, std::move(content))
                       .padding(10)
                       .frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()))
                       .background(RoundedRectangle(8, RoundedCornerStyle::continuous).fill(Color::quaternary().opacity(0.5)))})
        .tag(QStringLiteral("section-") + title);
}

// Makes either a switch, for the deck's options, or a button with a drawn radio or check mark. The
// look comes from the row as read now, while the actions go to the model when used. The label text
// also forms the tag.
View optionRow(const Shared& m, const SceneOption& option, const QString& title, const Environment& env)
{
    const SceneBuilderSheet::OptionRow row = m->optionRow(option, title);
    View control;
    if (row.control == Control::toggle) {
        // The setter drops the new value and passes on the option alone, so pick() has to tell
        // from the draft whether to add or remove it. The getter asks the draft again, so the
        // switch shows what the model made of the click.
        const Binding<bool> on([m, option] { return m->scene().contains(option); }, [m, option](const bool&) { m->pick(option); });
        control = Toggle(title, on).toggleStyle(ToggleStyleKind::switchStyle).controlSize(ControlSize::small);
    } else {
        const bool check = row.control == Control::check;
        // These symbols are pictures and not real controls, and are hidden from assistive
        // technology. The label, trait and value set below speak for them.
        const QString symbol = check ? (row.selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"))
                                     : (row.selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"));
        std::vector<View> words{Text(title)};
        if (row.detail) words.push_back(Text(*row.detail).font(Font::caption()).foregroundStyle(Color::secondary()));
        const View label = HStack(VerticalAlignment::center(), 6,
                                  {View(Image::systemName(symbol)).foregroundStyle(row.selected ? GalleryCells::accent(env) : Color::secondary()).accessibilityHidden(true),
                                   VStack(HorizontalAlignment::leading(), 1, words)})
                               .contentShape(Rectangle());
        control = Button([m, option] { m->pick(option); }, label).buttonStyle(ButtonStyleKind::plain).accessibilityLabel(title);
        if (row.selected) control = control.accessibilityAddTraits(AccessibilityTraits::isSelected);
        // Check rows say "On" or "Off", because several can be on together. Radio rows rely on the
        // selected trait and get an empty value.
        control = control.accessibilityValue(check ? (row.selected ? QStringLiteral("On") : QStringLiteral("Off")) : QString());
    }
    std::vector<View> items{control};
    if (row.reason) items.push_back(View(Image::systemName(QStringLiteral("info.circle"))).foregroundStyle(Color::secondary()));
    const QString reason = row.reason.value_or(QString());
    // A reason does four things at once: it adds the info symbol, disables and dims the row, and
    // is given as help and hint. Hover is reported for such rows too, which does no harm to the
    // preview because shownScene() passes over unavailable options.
    return HStack(VerticalAlignment::center(), 8, items)
        .disabled(row.reason.has_value())
        .opacity(row.reason ? dimmed : 1)
        .help(reason)
        .accessibilityHint(reason)
        .onHover([m, option](bool over) { m->hover(option, over); })
        .tag(QStringLiteral("option-") + title);
}

std::vector<View> optionRows(const Shared& m, const std::vector<std::pair<SceneOption, QString>>& options, const Environment& env)
{
    std::vector<View> rows;
    for (const auto& [option, title] : options) rows.push_back(optionRow(m, option, title, env));
    return rows;
}

// Pairs of title and value, in that order for the Picker. The option lists from the model hold the
// title second, so the two kinds can't be swapped.
template <typename T>
std::vector<std::pair<QString, T>> menuItems()
{
    std::vector<std::pair<QString, T>> items;
    for (T value : json::allCases<T>()) items.emplace_back(title(value), value);
    return items;
}

// Returns a finished switch, not just a binding. The pointer to member lets one function serve any
// yes-or-no field of the options, such as showsCover or showsStack.
View lastPlayedBinding(const Shared& m, const QString& title, bool LastPlayedOptions::*field)
{
    const Binding<bool> value([m, field] { return m->lastPlayed().*field; }, [m, field](const bool& on) {
        // Starts from the options as they are when the switch is used, not when it was built, so
        // edits made meanwhile with other controls are kept.
        LastPlayedOptions o = m->lastPlayed();
        o.*field = on;
        m->setLastPlayed(o);
    });
    return Toggle(title, value).toggleStyle(ToggleStyleKind::switchStyle).controlSize(ControlSize::small);
}

std::vector<View> onRecordContent(const Shared& m, const Environment& env)
{
    std::vector<View> rows = optionRows(m, SceneBuilderSheet::onRecordOptions(), env);
    // The rest concerns the platter itself, which can be seen only when the record is away on a
    // deck that has one.
    if (!m->showsPlatterRows()) return rows;
    const Binding<PlatterSurface> platter([m] { return m->platter(); }, [m](const PlatterSurface& p) { m->setPlatter(p); });
    rows.push_back(Picker(QStringLiteral("Platter"), platter, menuItems<PlatterSurface>())
                       .pickerStyle(PickerStyleKind::menu)
                       .fixedSize()
                       .padding(Edges::leading, 26)
                       .tag(QStringLiteral("platter")));
    if (m->showsFinish()) {
        // The finish is one of the last-played options, so useScene() saves it to the store,
        // whereas the platter surface above goes back through the caller's callback.
        const Binding<PlatterFinish> finish([m] { return m->lastPlayed().platterFinish; }, [m](const PlatterFinish& f) {
            LastPlayedOptions o = m->lastPlayed();
            o.platterFinish = f;
            m->setLastPlayed(o);
        });
        rows.push_back(HStack(6, {Picker(QStringLiteral("Finish"), finish, menuItems<PlatterFinish>()).pickerStyle(PickerStyleKind::menu).fixedSize()})
                           .help(QStringLiteral("The machined platter\u2019s color: a dark mat, darker metal, the original silver, or tinted to the deck."))
                           .padding(Edges::leading, 26)
                           .tag(QStringLiteral("finish")));
    }
    // Just raises a flag in the model. The editor itself is attached to the whole window in
    // content(), so it doesn't depend on this row staying in view.
    rows.push_back(HStack(6, {Button(QStringLiteral("Photo Slipmat\u2026"), [m] { m->setShowsSlipmat(true); })})
                       .help(QStringLiteral("The felt mat your record sits on. Put a photo on it."))
                       .padding(Edges::leading, 26)
                       .tag(QStringLiteral("photo-slipmat")));
    return rows;
}

std::vector<View> besideContent(const Shared& m, const Environment& env)
{
    std::vector<View> rows = optionRows(m, SceneBuilderSheet::besideOptions(), env);
    // The record stack is a last-played option and not a SceneOption, so it can't go through
    // optionRow() and repeats the dimming and help here. Disabling the switch doesn't change the
    // stored choice, so it is still there when the switch is enabled again.
    const bool available = m->recordStackAvailable();
    rows.push_back(HStack(VerticalAlignment::center(), 8, {lastPlayedBinding(m, QStringLiteral("Record stack"), &LastPlayedOptions::showsStack)})
                       .disabled(!available)
                       .opacity(available ? 1 : dimmed)
                       .help(available ? SceneBuilderSheet::recordStackHelp() : SceneBuilderSheet::recordStackReason())
                       .tag(QStringLiteral("record-stack")));
    return rows;
}

View brightnessRow(const Shared& m)
{
    // The slider runs from 0 to 1 and each new value goes into the draft options at once, so the
    // preview can follow a drag. Nothing is saved until the scene is used.
    const Binding<double> brightness([m] { return m->lastPlayed().brightness; }, [m](const double& b) {
        LastPlayedOptions o = m->lastPlayed();
        o.brightness = b;
        m->setLastPlayed(o);
    });
    SliderOptions o;
    o.label = QStringLiteral("Brightness");
    return HStack(VerticalAlignment::center(), 8,
                  {View(Image::systemName(QStringLiteral("sun.min"))).foregroundStyle(Color::secondary()).accessibilityHidden(true),
                   Slider(brightness, 0, 1, o),
                   View(Image::systemName(QStringLiteral("sun.max"))).foregroundStyle(Color::secondary()).accessibilityHidden(true)})
        .disabled(!m->brightnessEnabled())
        .tag(QStringLiteral("brightness"));
}

View lastPlayedRows(const Shared& m)
{
    // A yes-or-no field shown as a menu, so that "on" can say where the song appears. The two
    // items must cover both false and true, or the current value would have no entry.
    const Binding<bool> song([m] { return m->lastPlayed().showsSong; }, [m](const bool& on) {
        LastPlayedOptions o = m->lastPlayed();
        o.showsSong = on;
        m->setLastPlayed(o);
    });
    return VStack(HorizontalAlignment::leading(), 4,
                  {lastPlayedBinding(m, QStringLiteral("Cover on record"), &LastPlayedOptions::showsCover),
                   Picker(QStringLiteral("Song & artist"), song, std::vector<std::pair<QString, bool>>{{QStringLiteral("Off"), false}, {QStringLiteral("In the song column"), true}})
                       .pickerStyle(PickerStyleKind::menu)
                       .fixedSize()});
}

View lightingGrid(const Shared& m, const Environment& env)
{
    // Captured by value below, since cells may be built after this function has returned.
    const auto options = SceneBuilderSheet::lightingOptions();
    LazyGridOptions o;
    o.spacing = 4;
    // The same column twice gives two of equal width, filled row by row: options 0 and 1 stand in
    // the first row, 2 and 3 in the second. An odd number leaves the last place empty.
    const GridItem column = GridItem::flexible(10);
    return LazyVGrid({column, column}, int(options.size()), [m, options, env](int i) {
               const auto& [option, title] = options[std::size_t(i)];
               return optionRow(m, option, title, env).frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()));
           }, o)
        .frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()));
}

std::vector<View> sections(const Shared& m, const Environment& env)
{
    // Both help texts promise what the widgets draw, so a change to how dimming or the song line
    // works has to be carried over here.
    const QString brightnessHelp = QStringLiteral(
        "How bright the scene rests while nothing\u2019s loaded. The whole widget dims and warms a little, like a room with the lights turned "
        "down; the record, deck and props stay readable. Lights that already dim the room, like Standby or Lights Low, count towards it rather "
        "than going darker still. Not Playing isn\u2019t a scene, so it keeps the paused look.");
    const QString lastPlayedHelp = QStringLiteral(
        "What the widget keeps of the last song you played while nothing\u2019s loaded. Cover on record puts its album cover on the record\u2019s "
        "label; turn it off for a plain label. Song & artist shows \u201cLast played \u00b7 song \u2014 artist\u201d quietly in the song column, "
        "under \u201cNot playing\u201d or on its own in a scene. It stays hidden where a prop stands beside the deck, and on the large widget, "
        "whose liner notes already name it. Neither option counts as one of the scene\u2019s layers.");
    // Sections appear in this order. The first six edit the scene's layers, though two of them
    // also hold platter or last-played controls. The last two edit last-played options alone,
    // don't count as layers and are the ones that bring a help text.
    return {
        section(QStringLiteral("Lighting"), QStringLiteral("Pick one: the time of day and the light in the room."), std::nullopt, {lightingGrid(m, env)}),
        section(QStringLiteral("Atmosphere"), QStringLiteral("Optional. Leaf shadows go under the light, motes over it."), std::nullopt,
                optionRows(m, SceneBuilderSheet::atmosphereOptions(), env)),
        section(QStringLiteral("On the Record"), QStringLiteral("At most one: what the platter holds."), std::nullopt, onRecordContent(m, env)),
        section(QStringLiteral("Beside the Deck"), QStringLiteral("One prop, where the song info sits."), std::nullopt, besideContent(m, env)),
        section(QStringLiteral("Deck"), QStringLiteral("Switches on the deck itself."), std::nullopt, optionRows(m, SceneBuilderSheet::deckOptions(), env)),
        section(QStringLiteral("Photo Grade"), QStringLiteral("Applied last, over everything."), std::nullopt, optionRows(m, SceneBuilderSheet::gradeOptions(), env)),
        section(QStringLiteral("Brightness"), QStringLiteral("Not a layer: how far the room\u2019s lights are down."), brightnessHelp, {brightnessRow(m)}),
        section(QStringLiteral("Last Played"), QStringLiteral("Not a layer: what stays of the last song."), lastPlayedHelp, {lastPlayedRows(m)}),
    };
}

View footer(const Shared& m, const DismissAction& dismiss, const std::function<void()>& onClose)
{
    // Cancel calls this directly, and the draft is dropped simply because useScene() never ran.
    // Use Scene passes it to useScene(), so there the order is: results handed over, window
    // dismissed, then onClose.
    const auto close = [dismiss, onClose] {
        dismiss();
        if (onClose) onClose();
    };
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {Button(QStringLiteral("Reset to Not Playing"), [m] { m->resetToNotPlaying(); }).tag(QStringLiteral("reset")), Spacer(),
                   Text("Saves once, then reloads the widget.").font(Font::callout()).foregroundStyle(Color::secondary()),
                   Button(QStringLiteral("Cancel"), ButtonRole::cancel, close).keyboardShortcut(KeyboardShortcut::cancelAction()).tag(QStringLiteral("cancel")),
                   Button(QStringLiteral("Use Scene"), [m, close] { m->useScene(close); })
                       .keyboardShortcut(KeyboardShortcut::defaultAction())
                       .tag(QStringLiteral("use-scene"))});
}

}  // namespace

// Puts the window together inside an environment reader, because the accent colour and the dismiss
// action come from there. The slipmat editor hangs on the outside: it is up while showsSlipmat()
// is true, and closing it writes false back through the binding.
View SceneBuilderSheet::content(const std::shared_ptr<Model>& model, Preview preview, std::function<void()> onClose)
{
    const Shared m = model;
    return EnvironmentReader([m, preview, onClose](const Environment& env) {
               // The desktop's scroll bar lies over the content instead of beside it: the sections keep
               // clear of it.
               const double bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
               // The room kept free depends on the desktop's style: a bar 14 wide gives a trailing
               // padding of 18.
               const View right = ScrollView(ScrollAxes::vertical, true,
                                             VStack(HorizontalAlignment::leading(), 16, sections(m, env)).padding(Edges::trailing, 4 + bar))
                                      .tag(QStringLiteral("sections"));
               // Of the 860 across, 40 go to padding, 356 to the left column and 20 to the gap,
               // which leaves 444 for the sections.
               return VStack(std::optional<double>(0),
                             {HStack(VerticalAlignment::top(), 20, {leftColumn(m, preview, env), right}).padding(20), Divider(),
                              footer(m, env[dismiss], onClose).padding(16)})
                   .frame(860, 620)
                   .navigationTitle(windowTitle());
           })
        .sheet(Binding<bool>([m] { return m->showsSlipmat(); }, [m](const bool& shown) { m->setShowsSlipmat(shown); }),
               [m] { return SlipmatSheet::make(m->store(), [m] { m->slipmatChanged(); }); });
}

// The model comes from the view's state and not from this function, so a rebuild carries on with
// the same draft. content() takes it as an argument and can therefore show a model made elsewhere.
View SceneBuilderSheet::body(const StateRef<State>& state, const Environment&) const { return content(state->model, preview, onClose); }
