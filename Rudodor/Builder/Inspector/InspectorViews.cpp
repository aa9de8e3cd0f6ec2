/*
 * Draws the inspector: the section of the builder's current item in a vertical scroll, with a
 * divider and a footer below. InspectorColumn reads the item and the pick, inspectorSection
 * chooses the section, and a section is a stack of titled blocks holding a grid, a row of chips, a
 * slider or a picker. Choices go back to the builder through the actions or through bindings that
 * write a whole new pick, and the column is then drawn again from it. Hovered names take a shorter
 * way, from a swatch to its block's header. The closures keep a plain pointer to the builder, so
 * it must outlive the views.
 */
#include "InspectorViews.h"

#include "MatSwatchView.h"
#include "WallpaperArt.h"


#include <Color.h>
#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Input/Gestures.h>
#include <ShapeStyle.h>
#include <State/ViewGraph.h>
#include <TextView.h>

#include <QCoreApplication>
#include <QPointer>

using namespace views;
using LiveWallpaper::BuilderItem;
using Pad = LiveWallpaper::Custom::Pad;
using Desk = LiveWallpaper::Custom::Desk;
using RecordStyle = LiveWallpaper::Custom::RecordStyle;
using ArmFinish = LiveWallpaper::Custom::ArmFinish;
using Pattern = LiveWallpaper::Custom::Pattern;

namespace Inspector {

namespace {

// Larger than a panel can be, so a frame with this as its maximum takes all the room it is
// offered.
constexpr double infinity = 1e9;

// The palette depends on the colour scheme, so this needs the environment of the view being drawn;
// code outside a body gets one through an EnvironmentReader.
Color accentColor(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Highlight)); }
Color windowColor(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Window)); }

// The tour is optional: without the hook the view comes back as it was.
View withTip(const Hooks& hooks, const View& v, TourStep step, TipEdge edge) { return hooks.tourTip ? hooks.tourTip(v, step, edge) : v; }

View fullWidth(const View& v) { return v.frame(FlexFrame().maxWidth(infinity).alignment(Alignment::leading())); }

View sectionTitle(const QString& title) { return Text(title).font(Font::system(15, FontWeight::semibold)).foregroundStyle(Color::primary()); }

// A named picture filling its frame, or nothing.
std::optional<View> artwork(const QString& name)
{
    // A picture that is not there is a normal answer, and each caller has its own fallback: a
    // drawing, a spinner's place or an empty view.
    const auto image = WallpaperArt::image(name);
    if (!image) return std::nullopt;
    return Image(*image).resizable().aspectRatio(std::nullopt, ContentMode::fill);
}

// The header's value: its own component, so that a hovered name draws the value again and nothing else.
struct ShownValue {
    // Kept as a pointer and read in body. Reading the hovered name while the block is being built
    // would tie the whole column to the pointer's movements.
    const WallpaperBuilder::Hovered* hovered;
    QString group;
    QString name;
    struct State {};
    View body(const StateRef<State>&, const Environment&) const
    {
        return Text(WallpaperBuilder::Shown{hovered, group, name}.text())
            .font(Font::system(13))
            .foregroundStyle(Color::secondary())
            .lineLimit(1);
    }
};

// Entering and leaving are both reported with the same name and group. The group must be the title
// of the block, since the header looks for its hovered name under that title.
View hoverNamed(WallpaperBuilder& b, const View& v, const QString& name, const QString& group)
{
    WallpaperBuilder::Hovered* hovered = &b.hovered;
    return v.onHover([hovered, name, group](bool inside) { hovered->set(name, group, inside); });
}

// One name serves as both tooltip and accessibility label. Chips set the two apart, because their
// help says more than their name.
View selectable(const View& v, const QString& name, bool selected)
{
    return v.help(name).accessibilityLabel(name).accessibilityAddTraits(selected ? AccessibilityTraits::isSelected : AccessibilityTraits::none);
}

// A block without a value, such as a slider's, gets a header with the title alone.
View titledBlock(WallpaperBuilder& b, const QString& title, const std::optional<QString>& value, const View& content)
{
    return fullWidth(VStack(HorizontalAlignment::leading(), 10, {sectionHeader(b, title, value), fullWidth(content)}));
}

View grid(int count, std::function<View(int)> cell, std::function<QString(int)> id)
{
    // Columns are at least 52 wide with 10 between them: a width of 300 holds five, as 5 × 52 + 4
    // × 10 = 300, and one point less holds four.
    GridItem column = GridItem::adaptive(52);
    column.spacing = 10;
    LazyGridOptions o;
    o.spacing = 10;
    // Cells are known by their item's key and not by their position, so a cell keeps its identity
    // if the order changes.
    o.id = std::move(id);
    return LazyVGrid({column}, count, std::move(cell), o);
}

View colorRow(const QString& label, std::vector<View> chips)
{
    // Contain gives the row a label of its own while each chip stays a separate element inside it.
    return fullWidth(HStack(VerticalAlignment::center(), 12, std::move(chips))).accessibilityElement(AccessibilityChildBehavior::contain).accessibilityLabel(label);
}

// A round chip button with its name written into the group while the pointer is over it.
View chipButton(WallpaperBuilder& b, const View& fill, const Chip& chip, const QString& group, std::function<void()> action)
{
    // The chip's name goes to the header and to accessibility, its help to the tooltip: the custom
    // finish is named "Custom" and its help reads "Pick a color".
    const View button = Button(std::move(action), chipLabel(fill, chip.selected));
    return hoverNamed(b, button.help(chip.help).accessibilityLabel(chip.name).accessibilityAddTraits(chip.selected ? AccessibilityTraits::isSelected
                                                                                                             : AccessibilityTraits::none),
                      chip.name, group);
}

View sliderRow(WallpaperBuilder& b, const QString& title, Binding<double> value, double minimum, double maximum, Change change,
               const QString& low, const QString& high)
{
    SliderOptions o;
    o.label = title;
    WallpaperBuilder* builder = &b;
    // The press and the release frame the drag as one edit. The same change is given to the
    // binding below, so the values written during the hold and the hold itself belong to the same
    // section.
    o.onEditingChanged = [builder, change](bool editing) { sliderEditingChanged(*builder, editing, change); };
    return VStack(HorizontalAlignment::center(), 4,
                  {fullWidth(Slider(b.customBinding(std::move(value), change), minimum, maximum, o)),
                   sliderEnds(low, high).font(Font::caption2()).foregroundStyle(Color::tertiary()).lineLimit(1).accessibilityHidden(true)});
}

// ---- Looks -----------------------------------------------------------------------------------------

View defaultPictureSwatch(const WallpaperBuilder& b)
{
    // Until the builder has a desktop picture, a plain grey gradient takes its place.
    if (const auto& picture = b.picture()) return Image(picture->image).resizable().aspectRatio(std::nullopt, ContentMode::fill);
    return View(LinearGradient{Gradient::ofColors({Color::white(0.62), Color::white(0.38)}), UnitPoint::top(), UnitPoint::bottom()});
}

View pictureSwatch(const WallpaperBuilder& b, const Hooks& hooks) { return hooks.pictureSwatch ? hooks.pictureSwatch(b) : defaultPictureSwatch(b); }

View thumbnailImage(const WallpaperBuilder& b, const QString& key, const LiveWallpaper::Preset& r, const Hooks& hooks)
{
    // The sources are tried from the most exact to the most general: the drawing in memory, the
    // stored card, then the preset's own artwork. The first two share one key, so a drawing that
    // arrives later replaces the others at the next draw.
    const auto& thumbs = b.thumbnails();
    if (const auto it = thumbs.find(key); it != thumbs.end()) return Image(it->second.image).resizable();
    if (hooks.storedCard) {
        if (const auto card = hooks.storedCard(key)) return Image(*card).resizable();
    }
    // A saved design has no artwork to fall back on, so it shows a spinner until its drawing is
    // there.
    if (r.id.startsWith(QLatin1String("design-"))) {
        return ZStack({Rectangle().fill(Color::black().opacity(0.3)), ProgressView().controlSize(ControlSize::small)});
    }
    return artwork(QStringLiteral("wallpaper-preset-") + r.id).value_or(EmptyView());
}

View lookThumbnail(const WallpaperBuilder& b, const LiveWallpaper::Preset& r, const Hooks& hooks)
{
    // The key is made from the record and the display together, so the display takes part in which
    // drawing is found.
    const View picture = thumbnailImage(b, WallpaperBuilder::drawingKey(r, b.display()), r, hooks);
    // The looks on the desktop picture get that picture behind their drawing, where it shows
    // through the clear parts.
    if (r.look.startsWith(QLatin1String("picture-"))) return picture.background(pictureSwatch(b, hooks));
    return picture;
}

View lookSelectionRing(bool selected)
{
    // The ring is always in the tree and only its opacity changes, so selecting a card does not
    // alter its structure. Its outer edge lies 3 outside the card and the line is 2 wide, which
    // leaves a gap of 1.
    return EnvironmentReader([selected](const Environment& env) {
        return RoundedRectangle(9, RoundedCornerStyle::continuous).strokeBorder(accentColor(env), 2).padding(-3).opacity(selected ? 1 : 0);
    });
}

View lookLabel(const WallpaperBuilder& b, const LiveWallpaper::Preset& r, bool selected, const Hooks& hooks)
{
    // The one shape clips the picture and draws the hairline. The selection ring is laid on after
    // the clip, since it reaches beyond the card and would be cut off by it.
    const auto shape = RoundedRectangle(7, RoundedCornerStyle::continuous);
    // A clear card of the cards' proportions carries the picture, so a card keeps its shape before
    // its picture arrives.
    const View picture = Rectangle()
                             .fill(Color::clear())
                             .aspectRatio(1.6, ContentMode::fit)
                             .overlay(lookThumbnail(b, r, hooks))
                             .frame(FlexFrame().maxWidth(infinity))
                             .clipShape(shape)
                             .overlay(shape.strokeBorder(Color::white().opacity(0.12), 1))
                             .overlay(lookSelectionRing(selected));
    const View name = Text(r.name)
                          .font(Font::system(11.5, selected ? FontWeight::medium : FontWeight::regular))
                          .foregroundStyle(selected ? Color::primary() : Color::secondary())
                          .lineLimit(1);
    // The rectangle as content shape makes the gap between the picture and the name part of the
    // button too.
    return VStack(HorizontalAlignment::center(), 5, {picture, name}).frame(FlexFrame().maxWidth(infinity)).contentShape(Rectangle());
}

View lookCell(WallpaperBuilder& b, const LiveWallpaper::Preset& r, const Hooks& hooks)
{
    // The mark compares ids with the builder's origin and not the pick's settings, so editing a
    // look does not by itself take the mark off its card. With no origin no card is marked.
    const bool selected = b.origin() && b.origin()->id == r.id;
    WallpaperBuilder* builder = &b;
    // The action holds its own copy of the record, because the reference passed in may be gone by
    // the time of the click. For a preset the context menu is empty.
    return selectable(Button([builder, r] { chooseLook(*builder, r); }, lookLabel(b, r, selected, hooks)), r.name, selected)
        .contextMenu(designMenu(b, r.id))
        .tag(QStringLiteral("look-") + r.id);
}

// ---- Background and pattern ----------------------------------------------------------------------

View backgroundSwatch(const WallpaperBuilder& b, const Background& bg, const Hooks& hooks)
{
    // The picture has no desk to dereference, so it must leave here. The flexible frame lets it
    // fill the whole tile.
    if (bg.isPicture()) return pictureSwatch(b, hooks).frame(FlexFrame().maxWidth(infinity).maxHeight(infinity));
    return deskSwatch(*bg.desk);
}

template <typename Item>
View swatchCell(WallpaperBuilder& b, const SwatchRow<Item>& row, const Item& item, const Hooks& hooks)
{
    const bool isSelected = item == row.selected;
    const QString name = row.name(item);
    // Copied out of the row, which is only a reference here, so that the button's action does not
    // depend on the row's lifetime.
    const auto select = row.select;
    View cell = selectable(Button([select, item] { select(item); }, swatchLabel(row.tile(item), isSelected)), name, isSelected);
    cell = hoverNamed(b, cell, name, row.group);
    // At most one swatch in the row carries the tour's tip: the one equal to tipItem, and only if
    // the row names a step.
    if (row.tipStep && row.tipItem == item) cell = withTip(hooks, cell, *row.tipStep, TipEdge::top);
    // The tag joins the group in lower case and the item's key: group "Background" with id
    // "picture" gives "background-picture".
    return cell.tag(row.group.toLower() + u'-' + row.id(item));
}

template <typename Item>
SwatchCells cellsOf(WallpaperBuilder& b, const SwatchRow<Item>& row, const Hooks& hooks)
{
    // The two closures are called after this function has returned, so the row moves into shared
    // ownership: one copy serves both. The index they get must be below the count returned with
    // them.
    auto shared = std::make_shared<SwatchRow<Item>>(row);
    WallpaperBuilder* builder = &b;
    return {int(shared->items.size()), [builder, shared, hooks](int i) { return swatchCell(*builder, *shared, shared->items[std::size_t(i)], hooks); },
            [shared](int i) { return shared->id(shared->items[std::size_t(i)]); }};
}

View grid(const SwatchCells& cells) { return grid(cells.count, cells.cell, cells.id); }

View backgroundBlocks(WallpaperBuilder& b, const Hooks& hooks)
{
    const Background current = currentBackground(b.pick());
    WallpaperBuilder* builder = &b;
    // The tip item is the picture, so the tour's tip stays on the first swatch whichever
    // background is in use.
    SwatchRow<Background> row{backgrounds(),
                              current,
                              [](const Background& x) { return x.name(); },
                              [](const Background& x) { return x.id(); },
                              [builder](const Background& x) { chooseBackground(*builder, x); },
                              [builder, hooks](const Background& x) { return backgroundSwatch(*builder, x, hooks); },
                              QStringLiteral("Background"),
                              TourStep::background,
                              Background::picture()};
    std::vector<View> blocks;
    blocks.push_back(titledBlock(b, QStringLiteral("Background"), current.name(), grid(swatchRow(b, row, hooks))));
    // The second block comes and goes with the ink paper desk, by the same test blockTitles uses;
    // the two must stay in step for hovered names to be dropped correctly.
    if (showsPattern(b.pick())) {
        std::vector<Pattern> patterns;
        for (const auto& [p, raw] : json::EnumTable<Pattern>::cases) patterns.push_back(p);
        const Pattern inUse = currentPattern(b.pick().custom);
        // The list and the pattern in use are captured by value, since the grid asks for its cells
        // later. A new choice reaches them when the column is drawn again and builds a new
        // closure.
        const auto cell = [builder, patterns, inUse](int i) {
            const Pattern p = patterns[std::size_t(i)];
            const QString name = LiveWallpaper::name(p);
            const bool selected = p == inUse;
            View c = selectable(Button([builder, p] { choosePattern(*builder, p); }, swatchLabel(patternImage(p), selected)), name, selected);
            return hoverNamed(*builder, c, name, QStringLiteral("Pattern")).tag(QStringLiteral("pattern-") + json::rawValue(p));
        };
        blocks.push_back(titledBlock(b, QStringLiteral("Pattern"), patternValue(b.pick().custom),
                                     grid(int(patterns.size()), cell, [patterns](int i) { return json::rawValue(patterns[std::size_t(i)]); })
                                         .accessibilityElement(AccessibilityChildBehavior::contain)
                                         .accessibilityLabel(QStringLiteral("Pattern"))));
    }
    return VStack(HorizontalAlignment::leading(), 24, blocks);
}

// ---- Mat -----------------------------------------------------------------------------------------

View noMatSwatch()
{
    return ZStack({Rectangle().fill(Color::white().opacity(0.04)),
                   GeometryReader([](const GeometryProxy& g) -> View {
                       // A thin bar turned 45 degrees, 14 shorter than the tile is wide: 38 long
                       // in a tile of 52. The lower bound of 0 keeps the length from going
                       // negative in a very narrow layout. The outer frame comes after the
                       // rotation and centres the bar in the tile.
                       return Rectangle()
                           .fill(Color::secondary())
                           .frame(std::max(0.0, g.size.width() - 14), 1.5)
                           .rotationEffect(Angle::degrees(-45))
                           .frame(g.size.width(), g.size.height());
                   })});
}

View matBlocks(WallpaperBuilder& b, const Hooks& hooks)
{
    const Pad current = currentPad(b.pick());
    std::vector<Pad> pads;
    for (const auto& [p, raw] : json::EnumTable<Pad>::cases) pads.push_back(p);
    WallpaperBuilder* builder = &b;
    // The tip item is the mat in use, so here the tour's tip follows the choice, unlike in the
    // background row.
    SwatchRow<Pad> row{pads,
                       current,
                       [](const Pad& p) { return LiveWallpaper::name(p); },
                       [](const Pad& p) { return LiveWallpaper::rawValue(p); },
                       [builder](const Pad& p) { chooseMat(*builder, p); },
                       [](const Pad& p) { return matSwatch(p); },
                       QStringLiteral("Mat"),
                       TourStep::mat,
                       current};
    std::vector<View> blocks{titledBlock(b, QStringLiteral("Mat"), LiveWallpaper::name(current), grid(padSwatchRow(b, row, hooks)))};
    // Only mats that take a colour have this block, so changing the mat can remove it while the
    // pointer rests on one of its chips.
    if (showsMatColor(b.pick())) {
        // Two colours are at work: the stored one decides which chip is marked, and the builder's
        // picked one fills and names the custom chip. The custom chip can therefore show a colour
        // while "Its Own" is selected.
        const auto color = b.pick().custom.padColor().value_or(LiveWallpaper::Custom::PadColor::own());
        const auto picked = b.picked();
        const auto chips = matColorChips(color, picked);
        const auto [r, g, bl] = chipComponents(picked);
        const QString group = QStringLiteral("Color");
        // The buttons pair with matColorChips by index, so both lists must keep the order own,
        // album, custom. The mat's own colour is chosen by clearing the setting, not by storing a
        // value for it.
        std::vector<View> row{
            chipButton(b, padImage(current), chips[0], group, [builder] { choosePadColor(*builder, std::nullopt); }),
            chipButton(b, albumDodazFill(), chips[1], group, [builder] { choosePadColor(*builder, LiveWallpaper::Custom::PadColor::album()); }),
            chipButton(b, customColorFill(r, g, bl), chips[2], group, [builder] { pickCustomMatColor(*builder); }),
        };
        blocks.push_back(titledBlock(b, group, padColorValue(b.pick().custom), colorRow(QStringLiteral("Mat color"), row)));
    }
    return VStack(HorizontalAlignment::leading(), 24, blocks);
}

// ---- Record ----------------------------------------------------------------------------------------

// One record style: a round picture with a ring while chosen, a thinner one while the pointer is on it.
struct RecordSwatch {
    RecordStyle choice;
    bool isSelected = false;
    std::function<void(bool)> onHover;
    std::function<void()> onSelect;
    struct State {
        // Kept in the swatch itself, so moving the pointer on or off changes this swatch's state
        // and not the pick.
        bool isHovered = false;
        bool operator==(const State&) const = default;
    };
    View body(const StateRef<State>& state, const Environment& env) const
    {
        const QString name = LiveWallpaper::name(choice);
        std::vector<View> face{Rectangle().fill(Color::clear()), recordImage(choice).clipShape(Circle())};
        // The chosen ring wins over the hover ring. Both leave a gap of 3 around the record: 5.5
        // out less a line of 2.5, and 4 out less a line of 1.
        if (isSelected) face.push_back(Circle().strokeBorder(accentColor(env), 2.5).padding(-5.5));
        else if (state->isHovered) face.push_back(Circle().strokeBorder(Color::secondary(), 1).padding(-4));
        View square = ZStack(face).aspectRatio(1, ContentMode::fit);
        if (isSelected) {
            // The 20 wide disc in the window's colour lies under the 16 wide accent disc, leaving
            // a rim of 2 that sets the badge off from the picture.
            const View badge = ZStack({Circle().fill(windowColor(env)).frame(20, 20), Circle().fill(accentColor(env)).frame(16, 16),
                                       Image::systemName(QStringLiteral("checkmark")).font(Font::system(8, FontWeight::bold)).foregroundColor(Color::white())});
            square = square.overlay(badge.offset(4, 4), Alignment::bottomTrailing());
        }
        // Taken as a copy, so that the handler below captures the function and not this component,
        // which may be gone when the pointer moves.
        const auto hover = onHover;
        return selectable(Button(onSelect, square.contentShape(Circle())), name, isSelected).onHover([state, hover](bool inside) {
            // One movement feeds two places: the swatch's own ring here, and through the callback
            // the name in the block's header.
            state.set(&State::isHovered, inside);
            if (hover) hover(inside);
        });
    }
};

View recordBlocks(WallpaperBuilder& b)
{
    const RecordStyle inUse = currentRecordStyle(b.pick().custom);
    std::vector<RecordStyle> styles;
    for (const auto& [s, raw] : json::EnumTable<RecordStyle>::cases) styles.push_back(s);
    WallpaperBuilder* builder = &b;
    // These cells do not use hoverNamed: the swatch listens to the pointer itself for its ring and
    // passes the news on.
    const auto cell = [builder, styles, inUse](int i) {
        const RecordStyle s = styles[std::size_t(i)];
        const QString name = LiveWallpaper::name(s);
        WallpaperBuilder::Hovered* hovered = &builder->hovered;
        return View(RecordSwatch{s, s == inUse, [hovered, name](bool inside) { hovered->set(name, QStringLiteral("Record"), inside); },
                                 [builder, s] { chooseRecordStyle(*builder, s); }})
            .tag(QStringLiteral("record-") + json::rawValue(s));
    };
    std::vector<View> blocks{titledBlock(b, QStringLiteral("Record"), LiveWallpaper::name(inUse),
                                         grid(int(styles.size()), cell, [styles](int i) { return json::rawValue(styles[std::size_t(i)]); })
                                             .accessibilityElement(AccessibilityChildBehavior::contain)
                                             .accessibilityLabel(QStringLiteral("Record")))};
    // Dodaz and Label leave together when the record style is the picture.
    if (showsRecordExtras(b.pick())) {
        const auto chips = dodazChips(b.pick().custom);
        const auto [r, g, bl] = chipComponents(b.pickedDodaz());
        const QString group = QStringLiteral("Dodaz");
        // In the order of dodazChips: black, album, custom. Black is the default and is chosen by
        // clearing the setting.
        std::vector<View> row{
            chipButton(b, blackDodazFill(), chips[0], group, [builder] { chooseDodaz(*builder, std::nullopt); }),
            chipButton(b, albumDodazFill(), chips[1], group, [builder] { chooseDodaz(*builder, LiveWallpaper::Custom::Dodaz::album()); }),
            chipButton(b, customColorFill(r, g, bl), chips[2], group, [builder] { chooseCustomDodaz(*builder); }),
        };
        blocks.push_back(titledBlock(b, group, dodazValue(b.pick().custom), colorRow(QStringLiteral("Dodaz color"), row)));
        // Both directions go through the label size actions instead of reading and writing the
        // pick here.
        const Binding<double> label([builder] { return labelSizeGet(*builder); }, [builder](const double& v) { labelSizeSet(*builder, v); });
        blocks.push_back(titledBlock(b, QStringLiteral("Label"), std::nullopt,
                                     sliderRow(b, QStringLiteral("Label"), label, LiveWallpaper::Custom::labelSizeMin, LiveWallpaper::Custom::labelSizeMax,
                                               Change::record, QStringLiteral("Smaller"), QStringLiteral("Larger"))));
    }
    return VStack(HorizontalAlignment::leading(), 24, blocks);
}

// ---- Turntable -------------------------------------------------------------------------------------

Binding<double> customDouble(WallpaperBuilder& b, double (LiveWallpaper::Custom::*get)() const, void (LiveWallpaper::Custom::*set)(double))
{
    WallpaperBuilder* builder = &b;
    // The getter reads the builder at each call, so a binding made earlier still gives the present
    // value.
    return Binding<double>([builder, get] { return (builder->pick().custom.*get)(); },
                           [builder, set](const double& v) {
                               // The setter starts from the pick as it is now, changes one field
                               // in a copy and sets the whole copy once. Starting from a pick
                               // captured earlier would undo edits made since. The binding itself
                               // records no history; sliderRow wraps it for that.
                               auto p = builder->pick();
                               (p.custom.*set)(v);
                               builder->pick.set(std::move(p));
                           });
}

View turntableSection(WallpaperBuilder& b, bool hasArmColor, ArmFinish finish)
{
    using Arm = LiveWallpaper::Custom::Arm;
    WallpaperBuilder* builder = &b;
    // The id is what a scroll request names to bring this block to the top, so it must match the
    // group id the builder asks for. Arm and Finish below carry theirs in the same way.
    const View size = titledBlock(b, QStringLiteral("Size"), std::nullopt,
                                  sliderRow(b, QStringLiteral("Size"), customDouble(b, &LiveWallpaper::Custom::size, &LiveWallpaper::Custom::setSize),
                                            LiveWallpaper::Custom::sizeMin, LiveWallpaper::Custom::sizeMax, Change::turntable, QStringLiteral("Smaller"),
                                            QStringLiteral("Larger")))
                          .id(QStringLiteral("group-size"))
                          .tag(QStringLiteral("group-size"));
    const Binding<Arm> arm([builder] { return builder->pick().custom.arm().value_or(Arm::straight); },
                           [builder](const Arm& a) {
                               auto p = builder->pick();
                               // Straight is the default and is stored as unset, which the getter
                               // reads back as straight; choosing Curved and then Straight leaves
                               // no arm setting behind.
                               p.custom.setArm(a == Arm::straight ? std::nullopt : std::optional(a));
                               builder->pick.set(std::move(p));
                           });
    // The picker has no title of its own, since the header shows it, so accessibility gets the
    // label separately. The focus binding ties the picker's keyboard focus to the builder's
    // armFocused.
    const View armPicker = fullWidth(Picker<Arm>(QString(), b.armBinding(arm, Change::arm), {{QStringLiteral("Straight"), Arm::straight}, {QStringLiteral("Curved"), Arm::curved}})
                                         .pickerStyle(PickerStyleKind::segmented)
                                         .tag(QStringLiteral("arm"))
                                         .accessibilityLabel(QStringLiteral("Arm"))
                                         .focused(b.armFocused.binding()));
    const View armBlock = titledBlock(b, QStringLiteral("Arm"), armValue(b.pick().custom), armPicker).id(QStringLiteral("group-arm"))
                          .tag(QStringLiteral("group-arm"));

    // With a custom arm colour no metal finish is marked, whatever `finish` says.
    const auto chips = finishChips(hasArmColor, finish);
    std::vector<View> row;
    const QString group = QStringLiteral("Finish");
    int i = 0;
    // The index runs in step with the table finishChips was built from. Walking another list or
    // order here would put one finish's name and mark on another's button.
    for (const auto& [f, raw] : json::EnumTable<ArmFinish>::cases) {
        const ArmFinish each = f;
        row.push_back(chipButton(b, finishSwatch(each), chips[std::size_t(i++)], group, [builder, each] { chooseFinish(*builder, each); }));
    }
    const auto [r, g, bl] = chipComponents(b.pickedArm());
    // The custom chip is the last one finishChips adds, after every finish, so back() finds it
    // however many finishes there are.
    row.push_back(chipButton(b, customColorFill(r, g, bl), chips.back(), group, [builder] { customArmColorTapped(*builder); }));
    const View finishBlock = titledBlock(b, group, finishValue(b.pick().custom), colorRow(group, row)).id(QStringLiteral("group-finish"))
                          .tag(QStringLiteral("group-finish"));
    return VStack(HorizontalAlignment::leading(), 24, {sectionTitle(QStringLiteral("Turntable")), size, armBlock, finishBlock});
}

// ---- Lamp ------------------------------------------------------------------------------------------

// A binding to one value of the pick's lamp, written in place.
template <typename T>
Binding<T> lampValue(WallpaperBuilder& b, std::function<T(const LiveWallpaper::Custom::Lamp&)> get,
                     std::function<void(LiveWallpaper::Custom::Lamp&, const T&)> set)
{
    WallpaperBuilder* builder = &b;
    // Reads the lamp afresh from the current pick at each call.
    return Binding<T>([builder, get] { return get(builder->pick().custom.lamp()); },
                      [builder, set](const T& v) {
                          // The lamp sits two levels down, so both are copied: the pick, then its
                          // lamp. The lamp gets the one new value, goes back into the pick, and
                          // the pick is set once, so the other lamp values come through unchanged.
                          auto p = builder->pick();
                          auto lamp = p.custom.lamp();
                          set(lamp, v);
                          p.custom.setLamp(lamp);
                          builder->pick.set(std::move(p));
                      });
}

Binding<double> lampDouble(WallpaperBuilder& b, double (LiveWallpaper::Custom::Lamp::*get)() const, void (LiveWallpaper::Custom::Lamp::*set)(double))
{
    // Turns a getter and a setter of the lamp into the functions lampValue takes, so a slider
    // needs only to name its two members.
    return lampValue<double>(b, [get](const LiveWallpaper::Custom::Lamp& l) { return (l.*get)(); },
                             [set](LiveWallpaper::Custom::Lamp& l, const double& v) { (l.*set)(v); });
}

View lampSection(WallpaperBuilder& b)
{
    using Lamp = LiveWallpaper::Custom::Lamp;
    using C = LiveWallpaper::Custom;
    // The title does two jobs, as the block's header and as the slider's own label. Capturing by
    // reference is fine because the helper is used only while this function runs; the bindings it
    // makes hold the builder's pointer.
    const auto slider = [&](const QString& title, double (Lamp::*get)() const, void (Lamp::*set)(double), double lo, double hi, const QString& low,
                            const QString& high) {
        return titledBlock(b, title, std::nullopt, sliderRow(b, title, lampDouble(b, get, set), lo, hi, Change::lamp, low, high));
    };
    const auto direction = lampValue<Lamp::Direction>(b, [](const Lamp& l) { return l.direction(); }, [](Lamp& l, const Lamp::Direction& d) { l.setDirection(d); });
    std::vector<std::pair<QString, Lamp::Direction>> directions;
    // The segments follow the table, so a direction added there appears here with no further
    // change.
    for (const auto& [d, raw] : json::EnumTable<Lamp::Direction>::cases) directions.emplace_back(LiveWallpaper::name(d), d);
    const View directionPicker =
        fullWidth(Picker<Lamp::Direction>(QString(), b.directionBinding(direction, Change::lamp), directions).pickerStyle(PickerStyleKind::segmented).tag(QStringLiteral("direction")))
            .accessibilityLabel(QStringLiteral("Direction"));
    const auto dim = lampValue<bool>(b, [](const Lamp& l) { return l.dimWhenPaused(); }, [](Lamp& l, const bool& on) { l.setDimWhenPaused(on); });
    // The toggle is left without text since the header names it; the accessibility label puts the
    // name back for those who do not see the header beside it.
    const View toggle = fullWidth(Toggle(QString(), b.flagBinding(dim, Change::lamp)).toggleStyle(ToggleStyleKind::switchStyle).fixedSize().tag(QStringLiteral("dim-when-paused")))
                            .accessibilityLabel(QStringLiteral("Dim When Paused"));
    return VStack(HorizontalAlignment::leading(), 24,
                  {sectionTitle(QStringLiteral("Lamp")),
                   slider(QStringLiteral("Warmth"), &Lamp::warmth, &Lamp::setWarmth, C::warmthMin, C::warmthMax, QStringLiteral("Cool"), QStringLiteral("Warm")),
                   slider(QStringLiteral("Brightness"), &Lamp::level, &Lamp::setLevel, C::levelMin, C::levelMax, QStringLiteral("Dimmer"), QStringLiteral("Brighter")),
                   slider(QStringLiteral("Pool"), &Lamp::spread, &Lamp::setSpread, C::spreadMin, C::spreadMax, QStringLiteral("Tight"), QStringLiteral("Wide")),
                   titledBlock(b, QStringLiteral("Direction"), LiveWallpaper::name(b.pick().custom.lamp().direction()), directionPicker),
                   slider(QStringLiteral("Shadow"), &Lamp::shadow, &Lamp::setShadow, C::shadowMin, C::shadowMax, QStringLiteral("Crisp"), QStringLiteral("Soft")),
                   titledBlock(b, QStringLiteral("Dim When Paused"), std::nullopt, toggle)});
}

// ---- The column -------------------------------------------------------------------------------------

// Runs after the update in which the change happened, as a scroll to a group must: the section it
// lies in may only now be laid out.
void afterUpdate(std::function<void()> action)
{
    // A queued call waits for the event loop even when made on the application's own thread, so
    // the action does not run inside the update that asked for it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

void perform(const ScrollViewProxy& proxy, const ScrollRequest& r)
{
    // A section goes to its top within the same update, without animation. A request such as
    // {"group-arm", true} is put off, and the closure copies the proxy and the request because
    // both references end with this call.
    if (!r.animated) {
        proxy.scrollTo(r.id, UnitPoint::top(), false);
        return;
    }
    afterUpdate([proxy, r] { proxy.scrollTo(r.id, UnitPoint::top(), true); });
}

// The column reads the builder in a component of its own, so a change of the pick draws the column
// again and a hovered name only the header values.
struct InspectorColumn {
    // Not owned; the builder must live as long as the column and its handlers.
    WallpaperBuilder* builder;
    Hooks hooks;
    struct State {};
    View body(const StateRef<State>&, const Environment&) const
    {
        WallpaperBuilder* b = builder;
        const Hooks h = hooks;
        // The item and the trigger are read here in body, so that a change of either draws the
        // column again. Their values are then what the two onChange handlers below compare.
        const BuilderItem item = b->item();
        const int trigger = b->scrollTrigger();
        const View scroll = ScrollViewReader([b, h, item, trigger](const ScrollViewProxy& proxy) {
            // The id takes in the padding, so a section brought to the top shows as it does when first opened.
            const View section = inspectorSection(*b, item, h).padding(EdgeInsets{20, 20, 24, 20}).id(sectionID(item));
            // Two watchers cover two cases. A change of item scrolls to the asked-for group or
            // else to the section's top. Asking for a group in the section already shown leaves
            // the item as it is, so only the trigger tells of it.
            return ScrollView(ScrollAxes::vertical, true, fullWidth(section))
                .onChange(item, [b, proxy](const BuilderItem&, const BuilderItem& now) { perform(proxy, scrollToItem(b->scrollToGroupID(), now)); })
                .onChange(trigger, [b, proxy](const int&, const int&) {
                    // The trigger's number means nothing in itself; its change is the signal. The
                    // group is read at that moment, and without one the panel stays where it is.
                    if (const auto r = scrollToGroup(b->scrollToGroupID())) perform(proxy, *r);
                });
        });
        // A block that goes while the pointer rests on one of its swatches hears no leaving; its name
        // must not wait in the header for the block's return.
        const std::vector<QString> shown = blockTitles(item, b->pick());
        // The footer lies outside the scroll and so stays in view. The handler compares the list
        // of titles: going from a mat with a colour to one without turns {"Mat", "Color"} into
        // {"Mat"}, and the name hovered under "Color" is dropped.
        return VStack(HorizontalAlignment::center(), 0, {scroll.frame(FlexFrame().maxWidth(infinity).maxHeight(infinity)), Divider(), inspectorFooter(*b, h)})
            .frame(FlexFrame().maxWidth(infinity).maxHeight(infinity))
            .onChange(shown, [b](const std::vector<QString>&, const std::vector<QString>& now) { forgetHiddenHovers(*b, now); });
    }
};

}  // namespace

// The template behind these two is private to this source, so each kind of row has a plain
// function of its own to call from outside.
SwatchCells swatchRow(WallpaperBuilder& builder, const SwatchRow<Background>& row, const Hooks& hooks) { return cellsOf(builder, row, hooks); }

SwatchCells padSwatchRow(WallpaperBuilder& builder, const SwatchRow<Pad>& row, const Hooks& hooks) { return cellsOf(builder, row, hooks); }

// ---- Pieces ----------------------------------------------------------------------------------------

View pickedMark(const View& content, bool isSelected, const Shape& ring, double reach)
{
    return EnvironmentReader([content, isSelected, ring, reach](const Environment& env) {
        // The ring stays in place and is only made clear when not selected, while the badge is
        // added just for the selected one. Negative padding puts the ring's outer edge 4 outside;
        // its line of 2 leaves a gap of 2.
        View marked = content.overlay(ring.strokeBorder(accentColor(env), 2).padding(-4).opacity(isSelected ? 1 : 0));
        if (!isSelected) return marked;
        const View badge = ZStack({Circle().fill(windowColor(env)).frame(20, 20), Circle().fill(accentColor(env)).frame(16, 16),
                                   Image::systemName(QStringLiteral("checkmark")).font(Font::system(8, FontWeight::bold)).foregroundColor(Color::white())});
        // The offset pushes the badge out over the corner. On a chip of 30 with reach 8 its centre
        // lands 28 across and down, just past the rim, which crosses the diagonal at about 25.6.
        return marked.overlay(badge.offset(reach, reach), Alignment::bottomTrailing());
    });
}

View swatchRing(QSizeF corner, double opacity)
{
    return RoundedRectangle(corner, RoundedCornerStyle::continuous).strokeBorder(Color::white().opacity(opacity), 1);
}

View swatchLabel(const View& content, bool selected)
{
    // The clear square alone sets the tile's size and the content is laid over it, so a picture of
    // other proportions is cropped and cannot stretch the grid.
    const View tile = Rectangle()
                          .fill(Color::clear())
                          .aspectRatio(1, ContentMode::fit)
                          .overlay(content)
                          .clipShape(RoundedRectangle(9, RoundedCornerStyle::continuous))
                          .overlay(swatchRing(QSizeF(9, 9), 0.15))
                          .shadow(Color::black().opacity(0.35), 1, 0, 1);
    // The ring's corner radius is 13 because it lies 4 outside a tile of radius 9, which keeps the
    // two curves parallel.
    return pickedMark(tile, selected, RoundedRectangle(13, RoundedCornerStyle::continuous), 6).contentShape(Rectangle());
}

View chipRing() { return Circle().strokeBorder(Color::white().opacity(0.15), 1); }

View chipLabel(const View& content, bool selected)
{
    // The order matters: the content is sized, cut to a circle and ringed, and only then given its
    // shadow, which the clip would otherwise remove.
    const View chip = content.frame(30, 30).clipShape(Circle()).overlay(chipRing()).shadow(Color::black().opacity(0.35), 1, 0, 1);
    return pickedMark(chip, selected, Circle(), 8).contentShape(Circle());
}

View capsuleRing(double opacity, double width) { return Capsule(RoundedCornerStyle::continuous).strokeBorder(Color::white().opacity(opacity), width); }

// Font and colour are left to the caller, which sets them on the whole row.
View sliderEnds(const QString& low, const QString& high) { return HStack({Text(low), Spacer(), Text(high)}); }

View customColorFill(double red, double green, double blue)
{
    // Red stands at both ends so that the full turn, from -90 to 270 degrees, closes without a
    // seam at the top.
    const AngularGradient wheel{Gradient::ofColors({Color::red(), Color::yellow(), Color::green(), Color::rgb(0, 1, 1), Color::blue(), Color::purple(), Color::red()}),
                                UnitPoint::center(), Angle::degrees(-90), Angle::degrees(270)};
    // The padding leaves the wheel visible as a rim: in a chip of 30 the colour's disc is 22 wide
    // with 4 of wheel around it.
    return ZStack({View(wheel), Circle().fill(Color::rgb(red, green, blue)).padding(4)});
}

View blackDodazFill()
{
    // The light sits up and to the left of the middle, which makes the disc look round. In a chip
    // of 30 the centre is at 10.5, 9 and the far rim about 22.5 away, so beyond the radius of 18
    // the dark end colour runs on flat.
    return View(RadialGradient{Gradient::ofColors({Color::white(0.32), Color::white(0.04)}), UnitPoint{0.35, 0.3}, 0, 18});
}

View albumDodazFill()
{
    // The colours are fixed: the chip stands for the album's colours and does not follow the album
    // that is playing. The mat and the dodaz rows share it.
    return ZStack({View(LinearGradient{Gradient::ofColors({Color::rgb(0.94, 0.64, 0.35), Color::rgb(0.77, 0.34, 0.42), Color::rgb(0.29, 0.23, 0.47)}),
                                       UnitPoint::topLeading(), UnitPoint::bottomTrailing()}),
                   Image::systemName(QStringLiteral("music.note"))
                       .font(Font::system(11, FontWeight::bold))
                       .foregroundColor(Color::white(1, 0.9))
                       .shadow(Color::black().opacity(0.4), 1, 0, 1)});
}

View finishSwatch(ArmFinish finish)
{
    const auto colors = [finish]() -> std::pair<Color, Color> {
        // There is no default case, so a compiler can warn when a finish is added without its
        // colours. The return after the switch serves only a value outside the enum.
        switch (finish) {
        case ArmFinish::silver: return {Color::rgb(0.93, 0.93, 0.94), Color::rgb(0.55, 0.57, 0.59)};
        case ArmFinish::black: return {Color::rgb(0.35, 0.36, 0.38), Color::rgb(0.05, 0.05, 0.05)};
        case ArmFinish::brass: return {Color::rgb(0.96, 0.87, 0.61), Color::rgb(0.43, 0.32, 0.14)};
        }
        return {};
    }();
    return View(RadialGradient{Gradient::ofColors({colors.first, colors.second}), UnitPoint{0.35, 0.3}, 0, 18});
}

View deskSwatch(Desk desk)
{
    // Artwork comes first, then the drawn desk, and an empty view if there is neither.
    if (auto image = artwork(QStringLiteral("wallpaper-desk-") + json::rawValue(desk))) return *image;
    return deskDrawing(desk).value_or(EmptyView());
}

View padImage(Pad pad)
{
    // Without artwork the mat is drawn by its own view, so this always returns something to show.
    if (auto image = artwork(QStringLiteral("wallpaper-pad-") + LiveWallpaper::rawValue(pad))) return *image;
    return View(MatSwatchView{pad});
}

// Bare means no mat, so it gets the tile with the diagonal bar in place of a picture.
View matSwatch(Pad pad) { return pad == Pad::bare ? noMatSwatch() : padImage(pad); }

// The image key is not the stored key for every pattern, so the name must go through
// patternImageKey; tags and grid ids keep the stored key.
View patternImage(Pattern pattern) { return artwork(QStringLiteral("wallpaper-pattern-") + patternImageKey(pattern)).value_or(EmptyView()); }

View recordImage(RecordStyle style) { return artwork(QStringLiteral("wallpaper-record-") + json::rawValue(style)).value_or(EmptyView()); }

View sectionHeader(WallpaperBuilder& b, const QString& title, const std::optional<QString>& value)
{
    std::vector<View> row{Text(title).font(Font::system(13, FontWeight::semibold)).foregroundStyle(Color::primary()), Spacer(0)};
    // The title is passed as the hover group, which ties this header to the swatches that report
    // under the same name. The spacer before it pushes the value to the far end.
    if (value) row.push_back(View(ShownValue{&b.hovered, title, *value}));
    return HStack(VerticalAlignment::firstTextBaseline(), std::nullopt, row)
        .accessibilityElement(AccessibilityChildBehavior::combine)
        .accessibilityAddTraits(AccessibilityTraits::isHeader)
        .tag(QStringLiteral("header-") + title);
}

// ---- Looks -----------------------------------------------------------------------------------------

std::vector<MenuItem> designMenu(WallpaperBuilder& b, const QString& id)
{
    const auto& designs = b.designs();
    const auto it = std::find_if(designs.begin(), designs.end(), [&](const LiveWallpaper::Design& d) { return d.id == id; });
    // Only saved designs can be renamed or deleted. Any other id, such as a preset's, is not found
    // here and gets an empty menu.
    if (it == designs.end()) return {};
    // A copy for the two actions, since the list it came from may change between building the menu
    // and choosing from it.
    const LiveWallpaper::Design design = *it;
    WallpaperBuilder* builder = &b;
    MenuItem rename;
    rename.title = QStringLiteral("Rename…");
    rename.action = [builder, design] {
        // The name is set before the naming state, so whatever reacts to the naming finds the
        // design's present name already in the field.
        builder->name.set(design.name);
        builder->naming.set(WallpaperBuilder::Naming{design});
    };
    MenuItem remove;
    remove.title = QStringLiteral("Delete…");
    remove.role = ButtonRole::destructive;
    // This only notes which design is to go; nothing is removed here.
    remove.action = [builder, design] { builder->deleting.set(design); };
    return {rename, remove};
}

View swatchGrid(WallpaperBuilder& b, const std::vector<LiveWallpaper::Preset>& records, const Hooks& hooks)
{
    // Columns are at least 112 wide with 10 between them: a width of 300 holds two, as 2 × 112 +
    // 10 = 234 and a third would need 356.
    GridItem column = GridItem::adaptive(112);
    column.spacing = 10;
    LazyGridOptions o;
    o.spacing = 12;
    // The cells and ids are asked for later than this call, so the records are copied once and
    // shared by both closures.
    auto shared = std::make_shared<std::vector<LiveWallpaper::Preset>>(records);
    o.id = [shared](int i) { return (*shared)[std::size_t(i)].id; };
    WallpaperBuilder* builder = &b;
    return LazyVGrid({column}, int(shared->size()), [builder, shared, hooks](int i) { return lookCell(*builder, (*shared)[std::size_t(i)], hooks); }, o);
}

View saveLookButton(WallpaperBuilder& b, const Hooks& hooks)
{
    // Read once for this draw, so the disabled state and the faded look cannot disagree.
    const bool can = canSaveLook(b);
    const auto shape = RoundedRectangle(14, RoundedCornerStyle::continuous);
    const View label = HStack(VerticalAlignment::center(), 6,
                              {Image::systemName(QStringLiteral("plus")).font(Font::system(13, FontWeight::semibold)).frame(18, 18),
                               Text(QStringLiteral("Save Look")).font(Font::system(12.5)).lineLimit(1).fixedSize()})
                           .padding(Edges::horizontal, 12)
                           .frame(std::nullopt, 32)
                           .contentShape(Rectangle());
    // The hook may be unset, in which case the click does nothing.
    const auto start = hooks.startNamingDesign;
    const View button = Button([start] { if (start) start(); }, label)
                            .padding(4)
                            .background(MaterialFill(Material::regular).clipShape(shape))
                            .overlay(shape.strokeBorder(Color::white().opacity(0.08), 1))
                            .shadow(Color::black().opacity(0.3), 12, 0, 4)
                            .fixedSize()
                            .keyboardShortcut(KeyboardShortcut::command(Qt::Key_S))
                            .disabled(!can)
                            .opacity(can ? 1 : 0.5)
                            .help(saveLookHelp(b))
                            .accessibilityLabel(QStringLiteral("Save Look"))
                            .tag(QStringLiteral("save-look"));
    // The tip goes on last, outside the button's own opacity, so it is not part of what fades when
    // saving is not possible.
    return withTip(hooks, button, TourStep::save, TipEdge::top);
}

// ---- Footer ----------------------------------------------------------------------------------------

View inUseBadge(const Hooks& hooks)
{
    const View label = HStack(VerticalAlignment::center(), 4,
                              {Image::systemName(QStringLiteral("checkmark")).fontWeight(FontWeight::bold).foregroundColor(Color::green()),
                               Text(QStringLiteral("In Use")).foregroundStyle(Color::secondary())})
                           .lineLimit(1)
                           .padding(Edges::horizontal, 10)
                           .padding(Edges::vertical, 5)
                           .background(Capsule(RoundedCornerStyle::continuous).fill(Color::quaternary().opacity(0.5)))
                           .overlay(capsuleRing(0.08, 1))
                           .help(QStringLiteral("This is your wallpaper now. Change anything to use the change."))
                           .accessibilityElement(AccessibilityChildBehavior::combine)
                           .tag(QStringLiteral("in-use"));
    // Carries the same tour step as the "Use This Look" button, as the two take turns in the same
    // place and the step must find one of them.
    return withTip(hooks, label, TourStep::use, TipEdge::leading);
}

View lookFooter(WallpaperBuilder& b, const FooterInputs& inputs, const Hooks& hooks)
{
    WallpaperBuilder* builder = &b;
    // Disabled while the look is unchanged. The name fills the help: for a look called "Dusk" it
    // reads "Go back to Dusk as it is."
    const View revertButton = Button(QStringLiteral("Revert"), [builder] { revert(*builder); })
                                  .disabled(!inputs.changed)
                                  .help(QStringLiteral("Go back to %1 as it is.").arg(inputs.name))
                                  .tag(QStringLiteral("revert"));
    View right;
    if (inputs.action == LiveWallpaper::BuilderAction::inUse) {
        right = inUseBadge(hooks);
    } else {
        View use = Button(QStringLiteral("Use This Look"), [builder] { builder->useLook(); }).buttonStyle(ButtonStyleKind::borderedProminent).lineLimit(1);
        // An unset hook counts as no tour.
        const bool touring = hooks.tourActive && hooks.tourActive();
        // During the tour the button gives up the default key, so pressing Return does not set the
        // wallpaper.
        if (!touring) use = use.keyboardShortcut(KeyboardShortcut::defaultAction());
        right = withTip(hooks, use.help(QStringLiteral("Makes it your wallpaper.")).tag(QStringLiteral("use-look")), TourStep::use, TipEdge::leading);
    }
    return HStack(VerticalAlignment::center(), 8, {revertButton, Spacer(0), right});
}

View inspectorFooter(WallpaperBuilder& b, const Hooks& hooks)
{
    // The inputs are worked out once and handed over as a value, so the buttons and the badge
    // speak of the same state. The height is fixed to what the content needs, while the width
    // follows the panel.
    return lookFooter(b, footerInputs(b), hooks)
        .fixedSize(false, true)
        .padding(Edges::horizontal, 14)
        .padding(Edges::vertical, 10);
}

// ---- Sections --------------------------------------------------------------------------------------

View inspectorSection(WallpaperBuilder& b, BuilderItem item, const Hooks& hooks)
{
    switch (item) {
    case BuilderItem::looks:
        // The records are gathered at each draw, so a design just saved or removed shows up the
        // next time the column is drawn.
        return VStack(HorizontalAlignment::leading(), 24, {sectionTitle(QStringLiteral("Looks")), swatchGrid(b, lookRecords(b), hooks)});
    case BuilderItem::background: return backgroundBlocks(b, hooks);
    case BuilderItem::mat: return matBlocks(b, hooks);
    case BuilderItem::record: return recordBlocks(b);
    case BuilderItem::turntable: {
        const auto& c = b.pick().custom;
        // An unset finish counts as silver, the same default finishValue uses for the header, so
        // the marked chip and the header's name agree.
        return turntableSection(b, c.armColor().has_value(), c.armFinish().value_or(ArmFinish::silver));
    }
    case BuilderItem::lamp: return lampSection(b);
    }
    // Reached only for a value outside the enum, since each item returns above.
    return EmptyView();
}

// Nothing is read from the builder here. The reading happens in the column's body, so a change
// draws the column again and not the view that holds it.
View inspector(WallpaperBuilder& b, const Hooks& hooks) { return View(InspectorColumn{&b, hooks}); }

}  // namespace Inspector
