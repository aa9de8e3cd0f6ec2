/*
 * Builds the form sections of the Customize Deck sheet and the Context they share. Context::of
 * takes a snapshot of the option sets for drawing and makes a binding that goes back to the
 * sheet's state for writing. A section draws its rows from the snapshot, and a control's change
 * passes through the binding into CustomizeScope, which picks the set to replace. The Apply to and
 * Etching rows go to the scope itself, since their changes can move it or drop a set. Rows that do
 * not apply are disabled, replaced by a note or left out, and their stored values stay.
 */
#include "CustomizeParts.h"

#include "GalleryCells.h"
#include "Log/Etching.h"
#include "Record/DeckEnvironment.h"
#include "Record/RingWear.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

#include "SectionHelp.h"

using namespace views;
using Options = DeckCustomization::Options;
using State = CustomizeSheet::State;

namespace CustomizeParts {

namespace {

// A binding to one computed value of the scope's set, written as a whole set.
template <typename T>
Binding<T> field(const Binding<Options>& options, std::function<T(const Options&)> read, std::function<void(Options&, const T&)> write)
{
    // For options that are not a plain member, which project() cannot reach. The set is read
    // afresh at the write, so the change lands on the current values and not on those of the
    // render that made the row. An unchanged result is not written, because in the Only scope a
    // write would give the pick a set of its own.
    return Binding<T>([options, read] { return read(options.get()); }, [options, write](const T& value) {
        Options o = options.get();
        write(o, value);
        if (o != options.get()) options.set(o);
    });
}

View switchRow(const QString& title, const Binding<bool>& isOn) { return Toggle(title, isOn).toggleStyle(ToggleStyleKind::switchStyle); }

template <typename T>
View segmented(const QString& title, const Binding<T>& selection, std::vector<std::pair<QString, T>> items)
{
    return Picker(title, selection, std::move(items)).pickerStyle(PickerStyleKind::segmented);
}

template <typename T>
View menu(const QString& title, const Binding<T>& selection, std::vector<std::pair<QString, T>> items)
{
    return Picker(title, selection, std::move(items)).pickerStyle(PickerStyleKind::menu);
}

View slipmatIcon(const Environment& env)
{
    const Color accent = GalleryCells::accent(env);
    // In the 22-point frame the insets leave circles 22, 16 and 10 across, with a 3-point dot in
    // the middle. The row's text already names the mat, so the drawing is hidden from
    // accessibility.
    return ZStack({Circle().fill(ShapeStyle(Color::quaternary())), Circle().inset(3).fill(ShapeStyle(accent.opacity(0.55))),
                   Circle().inset(6).stroke(ShapeStyle(Color::white(1, 0.25)), 0.5), Circle().fill(ShapeStyle(Color::secondary())).frame(3, 3)})
        .frame(22, 22)
        .accessibilityHidden(true);
}

View slipmatRow(const Context& c, bool turntable)
{
    // The mat is read from the sheet's state and not from the options, so it is the same in both
    // scopes.
    const State& s = *c.state;
    const View label = HStack(VerticalAlignment::center(), 8,
                              {slipmatIcon(c.env), VStack(HorizontalAlignment::leading(), 2,
                                                          {Text(QStringLiteral("Slipmat")),
                                                           caption(QStringLiteral("The felt mat your record sits on. Put a photo on it."))})});
    std::vector<View> content{caption(CustomizeRules::slipmatCaption(turntable, s.slipmat))};
    // On a deck that is no turntable the thumbnail is left out, while the button below stays in
    // view but disabled, next to a caption that gives the reason.
    if (turntable && s.slipmatThumbnail) {
        content.push_back(Image(*s.slipmatThumbnail).resizable(ImageResizingMode::stretch).frame(28, 28).clipShape(Circle()).tag(QStringLiteral("slipmat-thumbnail")));
    }
    // The editor comes from elsewhere; until it is given there is nothing to open.
    if (c.sheet.slipmatEditor) {
        // The callback runs after this function has returned, when c may be gone, so it holds its
        // own copy of the state reference. Pressing the button just raises showsSlipmat; the
        // editor is not called here.
        const StateRef<State> state = c.state;
        content.push_back(Button(CustomizeRules::slipmatButtonTitle(s.slipmat), [state] { state.set(&State::showsSlipmat, true); })
                              .disabled(!turntable)
                              .tag(QStringLiteral("slipmat-button")));
    }
    // The state and the button keep their own width; the title and its line take the room they leave.
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {label.layoutPriority(1), Spacer(), HStack(VerticalAlignment::center(), 8, content).fixedSize()});
}

View songFontChip(const Context& c, SongFont font, const QString& text)
{
    const bool selected = c.scope.songFont == font;
    const Color accent = GalleryCells::accent(c.env);
    // The leading :: is needed because the parameter font hides the function of that name. A
    // choice for which the function gives no face is set in the system font at the same size and
    // weight, so the chip can still be drawn.
    const Font face = ::font(font, 12, FontWeight::medium).value_or(Font::system(12, FontWeight::medium));
    const auto shape = RoundedRectangle(5, RoundedCornerStyle::continuous);
    // The outline is drawn in a clear colour when the chip is not selected, so both states are
    // built from the same views and differ in colour alone.
    const View label = Text(text)
                           .font(face)
                           .lineLimit(1)
                           .fixedSize()
                           .padding(EdgeInsets{3, 7, 3, 7})
                           .background(shape.fill(ShapeStyle(selected ? accent.opacity(0.22) : Color::primary().opacity(0.06))))
                           .overlay(shape.stroke(ShapeStyle(selected ? accent : Color::clear()), 1));
    return choiceButton(c.options, &Options::songFont, font, label, text, selected).tag(QStringLiteral("song-font-") + json::rawValue(font));
}

// The two ends of the speed range named here, 30 seconds and 45 RPM, are the first and last
// entries of spinPresets(), and Calm is its 18-second entry. A change to that list needs a change
// here too.
const QString recordHelp = QStringLiteral(
    "How the record looks and turns. Spin speed goes from one slow turn every 30 seconds up to a real 45 RPM; Calm is the usual pace. Label "
    "size makes the paper label in the middle smaller or bigger. Finish picks the dodaz: the theme’s own pressing (black, except on the "
    "Colored Dodaz decks), classic black, clear, colored dodaz in your album cover’s colors, or a picture disc with the cover printed across "
    "the whole record. Slipmat is the felt mat the record sits on: put a photo of yours on it, on turntables.");
// The limit of 24 characters is written out in this text, while the field and its counter take
// theirs from Etching::maxLength. The two have to be kept in step by hand.
const QString deadWaxHelp = QStringLiteral(
    "The smooth ring between the grooves and the label, where real records have writing cut in. Etching picks how it’s cut: Scratched by "
    "hand, Stamped in capitals, Gold or Silver script, Faint, or Off for none. Etch picks what it says: the album’s serial and the day you "
    "first played it, like “TN-0012 · first spun 26 X 2026”, or your name or a message of up to 24 characters, with the serial after it if "
    "you keep it. An album’s serial is kept for good the first time you play half a song from it (or 4 minutes); until then you see the "
    "number it’s about to get.");
const QString tonearmHelp = QStringLiteral(
    "Arm follows the song moves the tonearm slowly toward the center as the song plays, like a real record. Turn it off and Arm position "
    "parks it where you like. Arm swaps the deck’s own tonearm for a straight or curved one; a linear-tracking arm keeps its rail. Singles "
    "as 7-inch plays songs from singles on smaller records that spin faster, like a 45; to tell which those are, each new song is looked "
    "up on Apple’s iTunes search, so it stays off until you turn it on.");
// The background names repeat the items of the menu in deckSection, and the paragraph on track
// text and controls describes the case in which showsProgressSwitch() removes the Progress bar
// row.
const QString deckHelp = QStringLiteral(
    "What the deck shows besides the record. On the Sleeve look, Background picks what it sits on: the classic background, or Graphite, "
    "Navy, Forest, Oxblood or Paper. (Color Field is the Sleeve on your album cover’s color, changing with each song.) Track text shows the "
    "song’s title and artist, just the title, or nothing. Song font sets them in the deck’s own type or one of five others. "
    "Controls shows all five buttons (shuffle, back, play/pause, next and repeat), play/pause on its own, or none. Progress bar shows "
    "how far into the song you are. With no track text and no controls, the album’s sleeve takes their place.");
const QString hardwareHelp = QStringLiteral(
    "The little parts on the deck itself. Deck lights turns its lamps and speed light on or off while it plays. Below it, each switch takes "
    "a part off the deck or puts it back: the speed keys, a knob, a switch, the badge plate and so on, with a few alike sharing one switch. "
    "The record clamp starts off, as it covers the album art. Only the parts drawn live are listed; the rest are painted into the deck’s "
    "picture. The arm rest stays, since the arm parks on it.");
// The play counts 25, 100 and 250 appear again in the footer of ringWearSection, so the two texts
// have to change together.
const QString ringWearHelp = QStringLiteral(
    "Albums you play a lot wear a pale ring into their sleeve, like a well-loved LP. It shows on the large widget’s sleeve after 25 plays "
    "and deepens at 100 and 250. Texture picks a scuffed, uneven Realistic ring or a clean Subtle one. Soften the label also fades the "
    "label’s colors a little as the record wears.");
const QString largeWidgetHelp = QStringLiteral(
    "How Player lays out the large and extra-large widgets: the cover centered over the song, across the full width with the song below "
    "it, or behind everything as the backdrop.");

}  // namespace

// The part of choiceButton that does not depend on the option's type. Keeping it here lets the
// template in the header work without including GalleryCells.
View detail::choice(std::function<void()> choose, const View& label, const QString& name, bool selected)
{
    return GalleryCells::tappable(label, choose, name, QString(), selected);
}

View caption(const QString& text)
{
    // Fixed in height but not in width: a long note wraps to the room it is given and takes as
    // many lines as it needs instead of being cut short.
    return Text(text).font(Font::caption()).foregroundStyle(ShapeStyle(Color::secondary())).multilineTextAlignment(TextAlignment::leading).fixedSize(false, true);
}

Context Context::of(const CustomizeSheet& sheet, const StateRef<State>& state, const Environment& env)
{
    // Both halves go through the state at the time of the call, so a control that fires later
    // still meets the scope then in force. If the user has switched from All Themes to Only in
    // between, the write goes to the pick's own set.
    const Binding<Options> options([state] { return state->scope.options(); }, [state](const Options& o) {
        state.update([&](State& s) { s.scope.setOptions(o); });
    });
    const CustomizeScope& scope = state->scope;
    const Options resolved = scope.resolvedOptions();
    // The values follow the order in which Context declares its fields. scope and resolved have
    // the same type, so swapping them would still compile, but rows would then show the pick's
    // values while writing to the scope's. The etching is worked out from the resolved options
    // because it stands for what the pick shows.
    return Context{sheet, state, options, scope.options(), resolved, Theme::named(sheet.themeID),
                   CustomizeRules::previewEtching(sheet.etchRecord, resolved), env};
}

Section applyToSection(const Context& c)
{
    Section s;
    const QString name = c.sheet.themeName;
    s.headerView = sectionHeader(QStringLiteral("Apply to"),
                                 QStringLiteral("Where these settings go. All Themes covers every deck that hasn’t been set on its own. Only ") + name +
                                     QStringLiteral(" gives this deck its own settings, starting as a copy of All Themes the first time you change "
                                                    "something. Use All Themes, or Reset, puts it back; Reset on All Themes puts every option back "
                                                    "to its default, on every deck."));
    const StateRef<State> state = c.state;
    // Switching changes the flag alone. A pick without its own set shows the shared options in
    // either scope, and looking at Only and going back leaves the customisation as it was.
    const Binding<bool> only([state] { return state->scope.isThemeOnly; }, [state](const bool& v) {
        state.update([&](State& st) { st.scope.isThemeOnly = v; });
    });
    // The picker has no visible title, as the section header already carries the words; the
    // accessibility label supplies them to a screen reader.
    s.rows.push_back(segmented<bool>(QString(), only, {{QStringLiteral("All Themes"), false}, {QStringLiteral("Only ") + name, true}})
                         .accessibilityLabel(QStringLiteral("Apply to"))
                         .fixedSize()
                         .tag(QStringLiteral("apply-to")));
    // In this state the rows edit the shared options while the preview keeps showing the pick's
    // own set, so edits would seem to do nothing. The button erases that set, after which the
    // condition is false and the row goes away at the next render.
    if (c.state->scope.showsOwnSetNote()) {
        s.rows.push_back(HStack({caption(name + QStringLiteral(" has its own settings, so changes here don’t show on it.")), Spacer(),
                                 Button(QStringLiteral("Use All Themes"), [state] { state.update([](State& st) { st.scope.useAllThemes(); }); })
                                     .tag(QStringLiteral("use-all-themes"))}));
    }
    return s;
}

Section largeWidgetSection(const Context& c)
{
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Large Widget"), largeWidgetHelp);
    std::vector<View> cards;
    // The order here is the order of the cards from left to right. Each card writes its layout
    // through choiceButton, so this section needs no binding of its own.
    for (PlayerLayout layout : {PlayerLayout::centred, PlayerLayout::fullWidth, PlayerLayout::backdrop}) cards.push_back(layoutCard(c, layout));
    s.rows.push_back(HStack(VerticalAlignment::center(), 16, cards).frame(FlexFrame().maxWidth(INFINITY)));
    return s;
}

Section recordSection(const Context& c)
{
    using namespace CustomizeRules;
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Record"), recordHelp);
    const Binding<Options> options = c.options;

    std::vector<std::pair<QString, double>> presets;
    for (const SpinPreset& p : spinPresets()) presets.emplace_back(p.title, p.period);
    // A period that matches no preset selects customTag, and the menu needs an item with that tag
    // to show it. At 12 seconds the menu has six items with Custom selected; choosing Calm stores
    // 18 and Custom is gone at the next render.
    if (spinPresetSelection(c.scope.spinPeriod) == customTag) presets.emplace_back(QStringLiteral("Custom"), customTag);
    const Binding<double> preset([options] { return spinPresetSelection(options.get().spinPeriod); }, [options](const double& tag) {
        // customTag is -1, a marker and not a period. Choosing Custom therefore leaves the speed
        // as it is instead of storing a negative time.
        if (tag <= 0) return;
        Options o = options.get();
        o.spinPeriod = tag;
        if (o != options.get()) options.set(o);
    });
    s.rows.push_back(menu(QStringLiteral("Spin speed"), preset, presets).tag(QStringLiteral("spin-speed")));

    SliderOptions slider;
    slider.minimumValueLabel = QStringLiteral("Slower");
    slider.maximumValueLabel = QStringLiteral("Faster");
    slider.label = QStringLiteral("Spin speed");
    // The menu above and this slider edit the same spinPeriod. A position within 0.022 of Lively's
    // is stored as exactly 6, so the menu moves to Lively by itself; farther from a preset the
    // curve's own period is stored and the menu can turn to Custom.
    const Binding<double> position = field<double>(options, [](const Options& o) { return sliderPosition(o.spinPeriod); },
                                                   [](Options& o, const double& at) { o.spinPeriod = spinPeriodAtSlider(at); });
    s.rows.push_back(VStack(HorizontalAlignment::leading(), 4,
                            {Slider(position, 0, 1, slider).tag(QStringLiteral("spin-slider")),
                             caption(sliderCaption(c.scope.spinPeriod)).tag(QStringLiteral("spin-caption"))}));

    // Judged from the set being edited, like the Finish row below, so choosing another finish
    // enables the label sizes again at once. The size picked earlier is not touched and comes back
    // with them.
    const bool pictureDisc = c.scope.finish == RecordFinish::pictureDisc;
    s.rows.push_back(segmented<LabelSize>(QStringLiteral("Label size"), options.project(&Options::labelSize),
                                          {{QStringLiteral("Small"), LabelSize::small},
                                           {QStringLiteral("Standard"), LabelSize::standard},
                                           {QStringLiteral("Large"), LabelSize::large}})
                         .disabled(pictureDisc)
                         .tag(QStringLiteral("label-size")));
    if (pictureDisc) s.rows.push_back(caption(QStringLiteral("Picture discs have no label")));
    s.rows.push_back(menu<RecordFinish>(QStringLiteral("Finish"), options.project(&Options::finish),
                                        {{QStringLiteral("Theme’s pressing"), RecordFinish::pressing},
                                         {QStringLiteral("Classic black"), RecordFinish::classicBlack},
                                         {QStringLiteral("Clear"), RecordFinish::clear},
                                         {QStringLiteral("From album art"), RecordFinish::albumArt},
                                         {QStringLiteral("Picture disc"), RecordFinish::pictureDisc}})
                         .tag(QStringLiteral("finish")));
    // Comes from the finish in the edited set, so the note goes as soon as something other than
    // the theme's own pressing is chosen.
    if (const auto note = ownDodazNote(c.theme, c.sheet.themeName, c.scope.finish)) s.rows.push_back(caption(*note));
    s.rows.push_back(slipmatRow(c, isTurntable(c.theme)));
    return s;
}

Section deadWaxSection(const Context& c)
{
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Dead Wax"), deadWaxHelp);
    const StateRef<State> state = c.state;
    const Binding<Options> options = c.options;
    // Bypasses c.options. etchStyle() reads what the pick shows, and setEtchStyle() may create a
    // set for the Picture Disc look and move the scope to it, which a plain write to the current
    // set could not do.
    const Binding<EtchStyle> style([state] { return state->scope.etchStyle(); }, [state](const EtchStyle& v) {
        state.update([&](State& st) { st.scope.setEtchStyle(v); });
    });
    s.rows.push_back(segmented<EtchStyle>(QStringLiteral("Etching"), style,
                                          {{QStringLiteral("Scratched"), EtchStyle::scratched},
                                           {QStringLiteral("Stamped"), EtchStyle::stamped},
                                           {QStringLiteral("Gold"), EtchStyle::gold},
                                           {QStringLiteral("Silver"), EtchStyle::silver},
                                           {QStringLiteral("Faint"), EtchStyle::faint},
                                           {QStringLiteral("Off"), EtchStyle::off}})
                         .tag(QStringLiteral("etching")));

    // Uses the resolved style, the same value the picker above shows. The rows below are disabled
    // by it and not removed, so the text and its settings stay in view while etching is off.
    const bool off = c.state->scope.etchStyle() == EtchStyle::off;
    s.rows.push_back(menu<EtchContent>(QStringLiteral("Etch"), options.project(&Options::etchContent),
                                       {{QStringLiteral("Serial & first-spun date"), EtchContent::serialDate},
                                        {QStringLiteral("Your name or initials"), EtchContent::name},
                                        {QStringLiteral("A short message"), EtchContent::message}})
                         .disabled(off)
                         .tag(QStringLiteral("etch")));
    if (c.scope.etchContent != EtchContent::serialDate) {
        // One field serves both kinds of text, but each has its own option. Switching Etch from a
        // name to a message and back therefore keeps both.
        const bool isName = c.scope.etchContent == EtchContent::name;
        const auto stored = [isName](const Options& o) { return (isName ? o.etchName : o.etchMessage).value_or(QString()); };
        // The draft holds at most the limit; what it holds is the stored text (absent when empty).
        const Binding<QString> draft([state] { return state->etchDraft; }, [state, isName](const QString& typed) {
            // Clamps here as well as in the field's filter, so the limit holds for whatever
            // reaches this setter. The draft and the option get the same clamped text in one
            // update and cannot drift apart.
            const QString text = CustomizeRules::clampedToGraphemes(typed, Etching::maxLength);
            state.update([&](State& st) {
                st.etchDraft = text;
                Options o = st.scope.options();
                (isName ? o.etchName : o.etchMessage) = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                // Showing the stored text again is no change, and must not give the pick a set of its own.
                if (o != st.scope.options()) st.scope.setOptions(o);
            });
        });
        TextFieldOptions clamp;
        clamp.filter = [](const QString& typed) { return CustomizeRules::clampedToGraphemes(typed, Etching::maxLength); };
        // When the stored text changes by another route, such as Reset, a switch of scope or Etch
        // going from name to message, the draft is loaded from it. Without this the field would
        // keep the old text, and the next key press would store that under the new choice.
        const View field = TextField(isName ? QStringLiteral("Your name or initials") : QStringLiteral("A few words"), draft, clamp)
                               .accessibilityLabel(QStringLiteral("Text to etch"))
                               .tag(QStringLiteral("etch-text"))
                               .onChange(stored(c.scope), [state](const QString&, const QString& now) {
                                   state.update([&](State& st) { st.etchDraft = now; });
                               }, true);
        // The counter counts the draft in the same user-perceived characters as the clamp, so it
        // reaches its limit exactly when the field stops taking more.
        s.rows.push_back(HStack(VerticalAlignment::center(), std::nullopt,
                                {field, Text(CustomizeRules::etchCounter(c.state->etchDraft))
                                            .font(Font::caption())
                                            .monospacedDigit()
                                            .foregroundStyle(ShapeStyle(Color::secondary()))
                                            .tag(QStringLiteral("etch-counter"))})
                             .disabled(off));
        s.rows.push_back(switchRow(QStringLiteral("Keep the serial number"), options.project(&Options::etchKeepsSerial))
                             .disabled(off)
                             .tag(QStringLiteral("keep-serial")));
    }
    // Built from the etching of the resolved options, so the quoted text matches the preview even
    // when the rows are editing a set the pick does not follow.
    s.footerView = caption(CustomizeRules::etchFooter(c.etching)).tag(QStringLiteral("dead-wax-footer"));
    return s;
}

Section tonearmSection(const Context& c)
{
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Tonearm"), tonearmHelp);
    const Binding<Options> options = c.options;
    // This option and the next are reached through a pair of methods, not a member, so they use
    // field() where the other switches use project().
    s.rows.push_back(switchRow(QStringLiteral("Arm follows the song"),
                               field<bool>(options, [](const Options& o) { return o.followsSong(); }, [](Options& o, const bool& v) { o.setFollowsSong(v); }))
                         .tag(QStringLiteral("arm-follows")));
    s.rows.push_back(switchRow(QStringLiteral("Singles as 7-inch"),
                               field<bool>(options, [](const Options& o) { return o.singlesAs7Inch(); }, [](Options& o, const bool& v) { o.setSinglesAs7Inch(v); }))
                         .tag(QStringLiteral("singles")));
    SliderOptions slider;
    slider.minimumValueLabel = QStringLiteral("Outer");
    slider.maximumValueLabel = QStringLiteral("Inner");
    slider.valueLabelFont = Font::caption();
    slider.label = QStringLiteral("Arm position");
    // While no spot is stored the handle stands at armDefaultSpot(). The first write stores a
    // number, and from then on the handle keeps to it, even if a change of label size would have
    // moved the default.
    const Binding<double> spot = field<double>(options, [](const Options& o) { return CustomizeRules::armSliderValue(o); },
                                               [](Options& o, const double& v) { o.armPosition = v; });
    // The slider is locked while the arm follows the song, but a stored spot is kept and applies
    // again when the switch above is turned off.
    s.rows.push_back(LabeledContent(QStringLiteral("Arm position"), Slider(spot, 0, 1, slider).tag(QStringLiteral("arm-position")))
                         .disabled(c.scope.followsSong()));
    // Disabled for a linear-tracking arm. The choice stays stored, which matters in All Themes,
    // where the same set also serves decks whose arm can be swapped.
    s.rows.push_back(segmented<ArmShape>(QStringLiteral("Arm"), options.project(&Options::armShape),
                                         {{title(ArmShape::deck), ArmShape::deck},
                                          {title(ArmShape::straight), ArmShape::straight},
                                          {title(ArmShape::curved), ArmShape::curved}})
                         .disabled(!CustomizeRules::armShapeSelectable(c.theme))
                         .tag(QStringLiteral("arm-shape")));
    s.footerView = caption(CustomizeRules::tonearmFooter(c.scope.followsSong())).tag(QStringLiteral("tonearm-footer"));
    return s;
}

Section deckSection(const Context& c)
{
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Deck"), deckHelp);
    const Binding<Options> options = c.options;
    const QString& id = c.sheet.themeID;
    // The Background menu belongs to the Sleeve look. Two other looks get a line that tells where
    // their background comes from, and the remaining picks start straight at Track text.
    if (id == QStringLiteral("sleeve")) {
        s.rows.push_back(menu<SleeveBackground>(QStringLiteral("Background"), options.project(&Options::sleeveBackground),
                                                {{title(SleeveBackground::classic), SleeveBackground::classic},
                                                 {title(SleeveBackground::graphite), SleeveBackground::graphite},
                                                 {title(SleeveBackground::navy), SleeveBackground::navy},
                                                 {title(SleeveBackground::forest), SleeveBackground::forest},
                                                 {title(SleeveBackground::oxblood), SleeveBackground::oxblood},
                                                 {title(SleeveBackground::paper), SleeveBackground::paper}})
                             .tag(QStringLiteral("background")));
    } else if (id == QStringLiteral("colourField")) {
        s.rows.push_back(caption(QStringLiteral("Color Field sits on your album cover’s color and changes with each song. Sleeve picks a tone of its own.")));
    } else if (id == QStringLiteral("player")) {
        s.rows.push_back(caption(QStringLiteral("Player shows the album cover on its own blurred art, like a music app’s mini player.")));
    }
    s.rows.push_back(segmented<TrackTextStyle>(QStringLiteral("Track text"), options.project(&Options::trackText),
                                               {{QStringLiteral("Title & Artist"), TrackTextStyle::titleAndArtist},
                                                {QStringLiteral("Title"), TrackTextStyle::title},
                                                {QStringLiteral("None"), TrackTextStyle::none}})
                         .tag(QStringLiteral("track-text")));
    std::vector<View> row;
    // The order of this list is the order of the chips. The deck's own type comes first, and the
    // words on a chip come from title(), set in the font that the chip selects.
    for (SongFont font : {SongFont::deck, SongFont::own, SongFont::serif, SongFont::rounded, SongFont::grotesk, SongFont::condensed,
                          SongFont::mono})
        row.push_back(songFontChip(c, font, title(font)));
    // With no track text there is nothing to set in a font, so the whole row is disabled; the
    // chosen font is kept for when text returns.
    s.rows.push_back(LabeledContent(QStringLiteral("Song font"), HStack(VerticalAlignment::center(), 4, row))
                         .disabled(c.scope.trackText == TrackTextStyle::none)
                         .tag(QStringLiteral("song-font")));
    s.rows.push_back(segmented<ControlsStyle>(QStringLiteral("Controls"), options.project(&Options::controls),
                                              {{QStringLiteral("All Five"), ControlsStyle::all},
                                               {QStringLiteral("Play/Pause"), ControlsStyle::playPause},
                                               {QStringLiteral("Off"), ControlsStyle::off}})
                         .tag(QStringLiteral("controls")));
    // The row is left out, not disabled, and showsProgress keeps its value. Choosing Off for
    // Controls with Track text at None removes it, and undoing either choice brings it back as it
    // was.
    if (CustomizeRules::showsProgressSwitch(c.scope))
        s.rows.push_back(switchRow(QStringLiteral("Progress bar"), options.project(&Options::showsProgress)).tag(QStringLiteral("progress")));
    return s;
}

Section hardwareSection(const Context& c)
{
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Hardware"), hardwareHelp);
    const Binding<Options> options = c.options;
    s.rows.push_back(switchRow(QStringLiteral("Deck lights"), options.project(&Options::showsLights)).tag(QStringLiteral("deck-lights")));
    // The classic looks have no theme and so no list of parts; for them the section is the lights
    // switch alone.
    if (c.theme) {
        for (DeckPart part : c.theme->parts()) {
            // part is captured by value, because the binding is used after the loop has moved on.
            // setPartShown() sorts out which parts are stored as hidden and which as shown, so the
            // clamp needs no row of its own here.
            s.rows.push_back(switchRow(title(part), field<bool>(options, [part](const Options& o) { return CustomizeRules::partShown(o, part); },
                                                                [part](Options& o, const bool& v) { CustomizeRules::setPartShown(o, part, v); }))
                                 .tag(QStringLiteral("part-") + json::rawValue(part)));
        }
    }
    return s;
}

Section ringWearSection(const Context& c)
{
    Section s;
    s.headerView = sectionHeader(QStringLiteral("Ring Wear"), ringWearHelp);
    const Binding<Options> options = c.options;
    // Texture and the label switch have an effect just while wear is on, so they follow the switch
    // of the edited set and are disabled without it. Their values are kept.
    const bool worn = c.scope.ringWear;
    s.rows.push_back(switchRow(QStringLiteral("Ring wear"), options.project(&Options::ringWear)).tag(QStringLiteral("ring-wear")));
    s.rows.push_back(segmented<WearTexture>(QStringLiteral("Texture"), options.project(&Options::wearTexture),
                                            {{QStringLiteral("Realistic"), WearTexture::realistic}, {QStringLiteral("Subtle"), WearTexture::subtle}})
                         .disabled(!worn)
                         .tag(QStringLiteral("texture")));
    s.rows.push_back(switchRow(QStringLiteral("Soften the label"), options.project(&Options::wearSoftensLabel)).disabled(!worn).tag(QStringLiteral("soften")));
    View footer = caption(QStringLiteral("On the large widget’s sleeve, albums you’ve played 25, 100 and 250 times wear a deeper ring."));
    // The help text is attached when playCountNote() gives one for the song's album record. An
    // album without a record in the log comes here with the default pressing and its 0 plays.
    if (const auto note = playCountNote(c.sheet.etchRecord)) footer = footer.help(*note);
    s.footerView = footer.tag(QStringLiteral("ring-wear-footer"));
    return s;
}

}  // namespace CustomizeParts
