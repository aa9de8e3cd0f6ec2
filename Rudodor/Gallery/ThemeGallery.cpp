/*
 * Builds the gallery window: sidebar, toolbar, detail column, sheets and the feedback alert. One
 * GalleryWindowModel is shared by all the closures; body() reads it, copies what the drawing needs
 * into plain values, and user actions go back through model(). The model's change handler and the
 * settings signal both lead to changed(). Sizes flow the other way, from geometry readers into the
 * model, which supplies the column count and cell scale. scene() creates the window model and has
 * to call observe() on it before handing out the view.
 */
#include "ThemeGallery.h"

#include "GalleryCells.h"
#include "GalleryLayout.h"

#include "Display/FullScreenPayload.h"
#include "NotificationCenter.h"
#include "Record/RecordLabel.h"
#include "ShellNames.h"
#include "UserDefaults.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Input/FocusSection.h>
#include <ImageView.h>
#include <Presentation/Presentation.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QWindow>

using namespace views;
using GalleryCells::CellLook;

namespace {

using Shared = std::shared_ptr<GalleryWindowModel>;

// Shared by the banner, the filter row and the shelf column, so their left and right edges line
// up.
constexpr double gutter = 28;
// The ring and the shadow reach this far beyond a cell.
constexpr double cellOverflow = 20;

const std::vector<std::pair<QString, PlatterSurface>>& platterItems()
{
    // Built on first use and kept, in the order of the enum's cases; each entry pairs the menu
    // text with the value that the picker's binding stores.
    static const std::vector<std::pair<QString, PlatterSurface>> items = [] {
        std::vector<std::pair<QString, PlatterSurface>> out;
        for (const auto& [surface, raw] : json::EnumTable<PlatterSurface>::cases) out.emplace_back(title(surface), surface);
        return out;
    }();
    return items;
}

// What a cell's drawing depends on beyond its pick: the song, its cover and the options, so a
// cached drawing is used only while they stand.
QString songKey(const GalleryModel& m)
{
    const PlayerState& s = m.state();
    // The current cover goes before the last one, and 0 stands for neither. Qt's cacheKey names
    // the image data without reading pixels, and copies that share the data share the key.
    const qint64 art = m.artwork() ? m.artwork()->cacheKey() : m.lastArtwork() ? m.lastArtwork()->cacheKey() : 0;
    // A playing track t1 with cover key 42 gives "t1|Song|Artist|1|42"; without a track id the
    // first field is empty.
    return s.trackID.value_or(QString()) + u'|' + s.title + u'|' + s.artist + u'|' + QString::number(s.isPlaying) + u'|' + QString::number(art);
}

QString optionsKey(const GalleryModel& m)
{
    // The options are written as compact JSON and hashed, which keeps the cell keys short however
    // many options there are. Options that cannot be written as JSON give an empty string.
    const auto json = m.customization().toJson();
    return json ? QString::number(qHash(QJsonDocument(*json).toJson(QJsonDocument::Compact))) : QString();
}

View cellStack(const View& button, const View& caption, const QString& tooltip, std::vector<MenuItem> menu)
{
    // The tooltip and the menu are set on the whole stack, so they also answer over the caption,
    // while the click that applies a pick belongs to the preview button alone.
    return VStack(HorizontalAlignment::leading(), 10, {button, caption.font(Font::system(13))}).help(tooltip).contextMenu(std::move(menu));
}

View cellButton(std::function<void()> action, const View& cell, const QString& label, const QString& value, bool inUse)
{
    return GalleryCells::tappable(cell, std::move(action), label, value, inUse);
}

// Builds the scrolling filter chips with an arrow at each end. The arrows depend on w->chipEdges,
// which the strip itself fills as it reports its scroll position, so what one pass records decides
// the arrows of a later one.
View chipStrip(const Shared& w, GalleryModel& m)
{
    std::vector<View> chips;
    const QLocale locale;
    for (const GalleryPicks::Chip& c : m.chips()) {
        const View label = HStack(VerticalAlignment::center(), 5,
                                  {Text(c.title).font(Font::system(13, c.selected ? FontWeight::medium : FontWeight::regular)),
                                   Text(locale.toString(c.count)).font(Font::system(12)).monospacedDigit().foregroundStyle(Color::tertiary())})
                               .foregroundStyle(c.selected ? Color::primary() : Color::secondary())
                               .frame(std::nullopt, 56);
        // The label is 56 points high, the same as filterRow, so the 2-point bar sits at the row's
        // lower edge, where the divider runs.
        const View underlined = c.selected
                                    ? label.overlay(RoundedRectangle(1, RoundedCornerStyle::continuous).fill(Color::primary()).frame(std::nullopt, 2),
                                                    Alignment::bottom())
                                    : label;
        // Copied because the click closure outlives the loop and the chip it refers to.
        const QString value = c.value;
        View chip = GalleryCells::tappable(underlined, [w, value] { w->model().setShelf(value); }, c.accessibilityLabel(), QString(), c.selected)
                        .tag(QStringLiteral("chip-") + c.value);
        chips.push_back(chip);
    }
    // The id belongs to the whole row and not to a chip: scrolling to it with a trailing or
    // leading anchor goes right to that end in one click. The 36 points of padding after the last
    // chip let it move partly clear of the 56-point fade.
    const QString row = QStringLiteral("chip-row");
    // Dragged, wheeled, or moved to an end by the arrow at that end.
    const View strip = ScrollView(ScrollAxes::horizontal, false, focusSection(HStack(VerticalAlignment::center(), 22, chips)).padding(Edges::trailing, 36).id(row));
    // The last 56 points fade out, so a strip that runs on shows that it does.
    const View fade = HStack(0, {Rectangle().fill(Color::black()),
                                 View(LinearGradient{Gradient{Color::black(), Color::clear()}, UnitPoint::leading(), UnitPoint::trailing()}).frame(56, std::nullopt)});
    // The mask goes on before the arrows are laid over, so the fade does not dim the forward
    // arrow.
    const View masked = onScrollEdgesChange(strip.mask(fade), [w](ScrollEdges edges) { w->chipEdges.set(edges); });
    const ScrollEdges edges = w->chipEdges();
    return ScrollViewReader([masked, edges, row](const ScrollViewProxy& proxy) {
        const auto arrow = [&](bool forward) -> View {
            // No arrow is drawn towards a side with nothing more to show, so a strip that fits its
            // space has none.
            if (!(forward ? edges.after : edges.before)) return EmptyView();
            const View face = Image::systemName(forward ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left"))
                                  .font(Font::system(11, FontWeight::semibold))
                                  .foregroundStyle(Color::secondary())
                                  .frame(24, 24)
                                  .background(MaterialFill(Material::thick).clipShape(Circle()))
                                  .overlay(Circle().strokeBorder(Color::primary().opacity(0.14), 1))
                                  .shadow(Color::black().opacity(0.15), 3, 0, 1)
                                  .contentShape(Circle());
            // The proxy is captured by value, since the click comes long after this builder has
            // returned.
            return Button([proxy, row, forward] { proxy.scrollTo(row, forward ? UnitPoint::trailing() : UnitPoint::leading(), true); }, face)
                .buttonStyle(ButtonStyleKind::plain)
                .help(forward ? QStringLiteral("More categories") : QStringLiteral("Back to the first categories"))
                .accessibilityLabel(forward ? QStringLiteral("Scroll Right") : QStringLiteral("Scroll Left"))
                .tag(forward ? QStringLiteral("chips-forward") : QStringLiteral("chips-back"));
        };
        return masked.overlay(arrow(false), Alignment::leading()).overlay(arrow(true), Alignment::trailing());
    });
}

View suitsToggle(const Shared& w, GalleryModel& m, const Environment& env)
{
    const bool on = m.suitsWallpaper();
    // The title names what a click leads to, not the present state: while the matching order is
    // on, it offers "Gallery Order". The present state is given apart from it, as the value "On"
    // or "Off". The shorter wording leaves room for the chips in a narrow window.
    const QString title = on ? QStringLiteral("Gallery Order")
                             : (m.windowWidth() < GalleryLayout::narrowWidth ? QStringLiteral("Suits Wallpaper") : QStringLiteral("Suits My Wallpaper"));
    const QString symbol = on ? QStringLiteral("square.grid.2x2") : QStringLiteral("circle.lefthalf.filled");
    const View label = Label(title, symbol)
                           .font(Font::system(13))
                           .padding(Edges::horizontal, 12)
                           .frame(std::nullopt, 28)
                           .overlay(Capsule().strokeBorder(Color::primary().opacity(0.14), 1))
                           .foregroundColor(on ? GalleryCells::accent(env) : Color::secondary())
                           .contentShape(Capsule());
    // Without a wallpaper there is nothing to compare with, so the button is both dimmed and
    // disabled. Its fixed size makes a narrow window take space from the scrolling chips and not
    // from this title.
    return GalleryCells::tappable(label.opacity(m.wallpaper() ? 1 : 0.45), [w] { w->model().toggleSuitsWallpaper(); }, title, on ? QStringLiteral("On") : QStringLiteral("Off"),
                                  false)
        .fixedSize()
        .disabled(!m.wallpaper())
        .help(QStringLiteral("Put the decks that suit your desktop picture first, and show them over it."))
        .tag(QStringLiteral("suits-wallpaper"));
}

View filterRow(const Shared& w, GalleryModel& m, const Environment& env)
{
    return HStack(VerticalAlignment::center(), 14, {chipStrip(w, m), suitsToggle(w, m, env)})
        .frame(std::nullopt, 56)
        .overlay(Divider(), Alignment::bottom())
        .padding(Edges::horizontal, gutter);
}

std::vector<GridItem> gridColumns(int n)
{
    GridItem column = GridItem::flexible();
    column.spacing = GalleryLayout::columnGap;
    // n must not be negative, because the cast would turn -1 into a huge count. The columns are
    // equal and flexible, so they share the width that the gaps leave.
    return std::vector<GridItem>(std::size_t(n), column);
}

View deckGrid(const Shared& w, GalleryModel& m, const GalleryHooks& hooks, const std::shared_ptr<CellImageCache>& cache)
{
    // One list serves the id, key and cell closures, so index i means the same pick in all three
    // even if the model's order changes before a cell is built.
    auto ids = std::make_shared<QStringList>(m.deckIDs());
    const double scale = m.cellScale();
    // The picture is drawn behind the decks just while the wallpaper order is active; having a
    // wallpaper is not enough.
    const std::optional<QImage> backdrop = m.activeRanking() && m.wallpaper() ? std::optional<QImage>(m.wallpaper()->crop) : std::nullopt;
    const QString selected = m.selectedID();
    // The part of the key that is equal for all cells, put together once. A change of song, cover,
    // options or backdrop therefore makes each cached deck drawing stale; 0 stands for no
    // backdrop.
    const QString common = songKey(m) + u'|' + optionsKey(m) + u'|' + QString::number(backdrop ? backdrop->cacheKey() : 0);
    // The empty first field is the pick id, which each cell fills in on its own copy.
    GalleryCells::DeckCellInput base{QString(), m.state(), m.artwork(), m.lastArtwork(), m.customization(), m.artworkColors()};
    const bool canCustomize = bool(hooks.customizeSheet);
    LazyGridOptions o;
    o.spacing = GalleryLayout::rowGap;
    // Identity goes by pick and not by position, so a deck keeps its identity when the wallpaper
    // order moves it.
    o.id = [ids](int i) { return (*ids)[i]; };
    o.cache = cache;
    o.cacheOverflow = cellOverflow;
    // With walnutBare in use at scale 0.8 the key begins "walnutBare|1|0.8|". The 1 or 0 is there
    // because the in-use look is part of the drawing. Anything new that alters a deck's drawing
    // has to enter this key, or the cache goes on showing the old image.
    o.contentKey = [ids, selected, common, scale](int i) {
        return (*ids)[i] + u'|' + QString::number((*ids)[i] == selected) + u'|' + QString::number(scale) + u'|' + common;
    };
    // Works from the values captured in this pass, while the click closures go to the live model.
    // The two sources must not be mixed up: reading the selection live here could disagree with
    // the key above.
    const auto cell = [w, ids, base, backdrop, scale, selected, canCustomize](int i) {
        const QString id = (*ids)[i];
        const QString title = w->model().title(id);
        const bool inUse = id == selected;
        GalleryCells::DeckCellInput input = base;
        input.pickID = id;
        // Stays empty when there is no sheet to open. The caption receives it as it is, but the
        // menu item gets a function that does nothing in its place.
        std::function<void()> customize;
        if (canCustomize) customize = [w, id] { w->model().customize(id); };
        const View preview = GalleryCells::cell(CellLook{GalleryCells::deckCellPreview(input), GalleryLayout::designWidth, GalleryLayout::deckHeight,
                                                         GalleryLayout::deckRadius, backdrop, inUse, scale});
        return cellStack(cellButton([w, id] { w->model().apply(id); }, preview, title, inUse ? QStringLiteral("In Use") : QString(), inUse),
                         GalleryCells::caption(title, inUse, customize), title,
                         // The item stays even before the sheet is there to open.
                         GalleryCells::customizeMenuItem(customize ? customize : std::function<void()>([] {})))
            .tag(QStringLiteral("deck-") + id);
    };
    return focusSection(LazyVGrid(gridColumns(m.columns()), int(ids->size()), cell, o));
}

// Shows one cell for each resting style, in the order of the enum's cases. Unlike the decks these
// are not filtered or sorted, and a style that is not fully available is still listed with a note.
View idleGrid(const Shared& w, GalleryModel& m, const std::shared_ptr<CellImageCache>& cache)
{
    std::vector<RestingStyle> styles;
    for (const auto& [style, raw] : json::EnumTable<RestingStyle>::cases) styles.push_back(style);
    const double scale = m.cellScale();
    // The plain style is a filler that each cell replaces with its own; the other fields are the
    // same for the whole grid.
    GalleryCells::IdleCellInput base{RestingStyle::plain, m.selectedID(), m.lastArtwork(), m.albumGlow(), m.recentCovers(), m.platter(), m.customization()};
    // inUse and notes run parallel to styles and are read by the same index, so the three must be
    // filled in the same order and to the same length.
    std::vector<bool> inUse;
    std::vector<std::optional<QString>> notes;
    for (RestingStyle s : styles) {
        inUse.push_back(m.isInUse(s));
        notes.push_back(m.availabilityNote(s));
    }
    // The idle previews are built from the selected deck, the platter and the options, so a change
    // to one of these gives all the idle cells new keys.
    const QString common = m.selectedID() + u'|' + QString::number(int(m.platter())) + u'|' + optionsKey(m) + u'|' +
                           QString::number(m.lastArtwork() ? m.lastArtwork()->cacheKey() : 0) + u'|' + QString::number(m.recentCovers().size());
    LazyGridOptions o;
    o.spacing = GalleryLayout::rowGap;
    o.id = [styles](int i) { return json::rawValue(styles[std::size_t(i)]); };
    o.cache = cache;
    o.cacheOverflow = cellOverflow;
    o.contentKey = [styles, inUse, scale, common](int i) {
        // The prefix keeps these keys apart from the deck keys, as both grids are handed the same
        // cache.
        return QStringLiteral("idle|") + json::rawValue(styles[std::size_t(i)]) + u'|' + QString::number(inUse[std::size_t(i)]) + u'|' +
               QString::number(scale) + u'|' + common;
    };
    const auto cell = [w, styles, base, inUse, notes, scale](int i) {
        const RestingStyle style = styles[std::size_t(i)];
        // The leading :: is needed because the new variable is already in scope in its own
        // initializer and hides the function of the same name.
        const QString title = ::title(style);
        const bool used = inUse[std::size_t(i)];
        const std::optional<QString>& note = notes[std::size_t(i)];
        // Holds nothing, one part or both: a style in use that also has a note reads "In Use, "
        // followed by the note.
        QStringList value;
        if (used) value << QStringLiteral("In Use");
        if (note) value << *note;
        GalleryCells::IdleCellInput input = base;
        input.style = style;
        const View preview = GalleryCells::cell(CellLook{GalleryCells::idleCellPreview(input), GalleryLayout::designWidth, GalleryLayout::deckHeight,
                                                         GalleryLayout::deckRadius, std::nullopt, used, scale});
        // A style the deck cannot show as it is can still be chosen.
        return cellStack(cellButton([w, style] { w->model().saveRestingScene(RestingScene(style)); }, preview, title, value.join(QStringLiteral(", ")), used),
                         GalleryCells::caption(title, used, {}), note.value_or(title), {})
            .tag(QStringLiteral("idle-") + json::rawValue(style));
    };
    return focusSection(LazyVGrid(gridColumns(m.columns()), int(styles.size()), cell, o));
}

// Shows the full-screen scenes as picture cards. No cache or content key is set here, because the
// cards come from the model as images.
View sceneGrid(const Shared& w, GalleryModel& m)
{
    // The closures below keep a reference to this list, so it has to outlive the grid they are
    // passed to.
    const auto& scenes = FullScreenPayload::sceneNames();
    const double scale = m.cellScale();
    const double height = m.sceneCardHeight();
    const QString used = m.sceneInUse();
    // Fetched for all scenes now, in list order, so a cell can take its card by index. A card the
    // model does not have stays empty and is passed on as such to the preview.
    std::vector<std::optional<QImage>> cards;
    for (const auto& [id, name] : scenes) cards.push_back(m.sceneCard(id));
    LazyGridOptions o;
    o.spacing = GalleryLayout::rowGap;
    o.id = [&scenes](int i) { return scenes[std::size_t(i)].first; };
    const auto cell = [w, &scenes, cards, scale, height, used](int i) {
        const auto& [id, name] = scenes[std::size_t(i)];
        const bool inUse = id == used;
        const View preview = GalleryCells::cell(CellLook{GalleryCells::sceneCardPreview(cards[std::size_t(i)]), GalleryLayout::designWidth, height,
                                                         GalleryLayout::sceneRadius, std::nullopt, inUse, scale});
        // A copy of its own for the click closure; id is just a name for a field inside the list.
        const QString scene = id;
        return cellStack(cellButton([w, scene] { w->model().setFullScreenScene(scene); }, preview, name, inUse ? QStringLiteral("In Use") : QString(), inUse),
                         GalleryCells::caption(name, inUse, {}), name, {})
            .tag(QStringLiteral("scene-") + id);
    };
    return focusSection(LazyVGrid(gridColumns(m.columns()), int(scenes.size()), cell, o));
}

View measured(const View& grid, const Shared& w)
{
    // A reader in the background takes the size of the grid without taking part in its layout. The
    // width it reports is thus the grid's own, with the gutters already taken off.
    return grid.background(GeometryReader([w](const GeometryProxy& proxy) {
        return Color::clear().onChange(proxy.size.width(), [w](const double&, const double& width) { w->model().setGridWidth(width); }, true);
    }));
}

// Fills the scrolling part of each shelf but the wallpaper one. "resting" and "fullscreen" have
// their own content; any other value, be it "all" or a category, ends at the deck grid, where
// m.deckIDs() decides what is listed.
View shelfContent(const Shared& w, GalleryModel& m, const GalleryHooks& hooks, const std::shared_ptr<CellImageCache>& cache)
{
    const QString shelf = m.shelf();
    std::vector<View> items;
    // Both tests are needed: the model says whether the card is due, and calling an empty hook
    // would throw.
    if (m.showsFeedbackCard() && hooks.feedbackCard) items.push_back(hooks.feedbackCard());
    if (shelf == QLatin1StringView("resting")) {
        // Disabled without the hook, because body() then attaches no sheet that could answer the
        // flag this sets.
        items.push_back(Button(QStringLiteral("Build Scene…"), QStringLiteral("square.3.layers.3d"), [w] { w->model().setShowsSceneBuilder(true); })
                            .disabled(!hooks.sceneBuilderSheet)
                            .tag(QStringLiteral("build-scene")));
        // A scene the user built matches no preset cell by name, so this line tells what is in use
        // and how to change it.
        if (m.ownSceneInUse()) {
            items.push_back(Label(QStringLiteral("Your own scene is in use. Build Scene… changes it; a preset replaces it."), QStringLiteral("square.3.layers.3d"))
                                .foregroundStyle(Color::secondary())
                                .tag(QStringLiteral("own-scene")));
        }
        items.push_back(measured(idleGrid(w, m, cache), w));
        if (m.showsPlatterPicker()) {
            // The picker keeps no value of its own: it reads the platter from the model and saves
            // a choice at once, with no confirming step.
            const Binding<PlatterSurface> platter([w] { return w->model().platter(); }, [w](const PlatterSurface& p) { w->model().savePlatter(p); });
            items.push_back(Picker(QStringLiteral("Platter"), platter, platterItems())
                                .pickerStyle(PickerStyleKind::menu)
                                .fixedSize()
                                .help(QStringLiteral("What the bare platter shows with the record put away."))
                                .tag(QStringLiteral("platter")));
        }
    } else if (shelf == QLatin1StringView("fullscreen")) {
        items.push_back(Button(QStringLiteral("Open Full Screen"), QStringLiteral("arrow.up.left.and.arrow.down.right"), [w] { w->model().openFullScreen(); })
                            .disabled(!m.canOpenFullScreen())
                            .tag(QStringLiteral("open-full-screen")));
        items.push_back(measured(sceneGrid(w, m), w));
    } else {
        // The measuring wraps the grid alone and not the column, so the padding added below is
        // left out of the width.
        items.push_back(measured(deckGrid(w, m, hooks, cache), w));
    }
    // Filling the width with a top-leading alignment keeps a short shelf at the left edge instead
    // of centred.
    const View column = VStack(HorizontalAlignment::leading(), 24, items)
                            .padding(Edges::horizontal, gutter)
                            .padding(Edges::vertical, 22)
                            .frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::topLeading()));
    // A new shelf or filter starts at the top.
    return ScrollView(ScrollAxes::vertical, true, column).id(shelf).tag(QStringLiteral("shelf-scroll"));
}

View detailColumn(const Shared& w, GalleryModel& m, const GalleryHooks& hooks, const Environment& env, const std::shared_ptr<CellImageCache>& cache)
{
    std::vector<View> rows;
    // Stands above the content of all shelves, the wallpaper one included, and does not scroll
    // with it.
    if (hooks.automationBanner) rows.push_back(hooks.automationBanner(m.store()).padding(Edges::horizontal, gutter));
    // This shelf takes the whole column, with neither filter row nor shared scroll view. The
    // sidebar lists it only when the hook is set, but the shelf value can name it without one, and
    // then the plain text is shown.
    if (m.shelf() == QLatin1StringView("wallpaper")) {
        if (hooks.wallpaperShelf) rows.push_back(hooks.wallpaperShelf(m.store()).frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY)));
        else rows.push_back(Text(QStringLiteral("Nothing is here yet.")).foregroundStyle(Color::secondary()).frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY)));
    } else {
        // Placed outside the scroll view, so the chips stay in sight while the decks scroll.
        if (m.showsTurntables()) rows.push_back(filterRow(w, m, env));
        rows.push_back(shelfContent(w, m, hooks, cache));
    }
    // The 420 points and the narrowest sidebar of 216 make 636, which fits the least window width
    // of 640 set in scene().
    return VStack(0, rows).frame(FlexFrame().minWidth(420).minHeight(420).maxWidth(INFINITY).maxHeight(INFINITY)).navigationTitle(m.shelfTitle());
}

View sidebar(const Shared& w, GalleryModel& m, const GalleryHooks& hooks, const Environment& env)
{
    // The row tags are shelf values, so a tag changed here must also change where shelves are
    // compared in shelfContent() and detailColumn().
    std::vector<ListRow> rows{{QStringLiteral("all"), Label(QStringLiteral("Turntables"), QStringLiteral("opticaldisc"))},
                              {QStringLiteral("resting"), Label(QStringLiteral("When Idle"), QStringLiteral("moon.zzz"))},
                              {QStringLiteral("fullscreen"), Label(QStringLiteral("Full Screen"), QStringLiteral("display"))}};
    if (hooks.wallpaperShelf) rows.push_back({QStringLiteral("wallpaper"), Label(QStringLiteral("Wallpaper"), QStringLiteral("photo"))});
    // Bound to shelfSelection() and not to shelf(), because a category picked by a chip is a shelf
    // value without a row in this list.
    const Binding<QString> selection([w] { return w->model().shelfSelection(); }, [w](const QString& tag) { w->model().chooseShelfRow(tag); });
    View list = VStack(0, {List(selection, rows).accessibilityLabel(ThemeGalleryScene::title())}).tag(QStringLiteral("sidebar"));
    // With reduced motion the sidebar also fades over a quarter of a second as it is hidden or
    // shown.
    if (env[accessibilityReduceMotion]) {
        const bool hidden = m.columnVisibility() == ColumnVisibility::detailOnly;
        list = list.opacity(hidden ? 0 : 1).animation(Animation::easeInOut(0.25), AnimationValue(hidden));
    }
    return list;
}

std::vector<ToolbarItem> toolbar(const Shared& w, GalleryModel& m, const GalleryHooks& hooks)
{
    std::vector<ToolbarItem> items;
    // The one way back to the shelves once the sidebar is hidden, at any width.
    const bool shown = m.columnVisibility() == ColumnVisibility::all;
    // The title comes from the state at drawing time, but the click asks the model again, so it
    // flips whatever state holds at that moment.
    ToolbarItem sidebar = ToolbarItem::button(shown ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"), QStringLiteral("sidebar.left"), [w] {
        GalleryModel& model = w->model();
        model.setColumnVisibility(model.columnVisibility() == ColumnVisibility::all ? ColumnVisibility::detailOnly : ColumnVisibility::all);
    });
    sidebar.help = QStringLiteral("Show or hide the sidebar (Ctrl+Alt+S)");
    items.push_back(sidebar);
    // The button is left out on the wallpaper shelf itself; elsewhere it stays visible and is
    // disabled when the model cannot switch.
    if (m.shelf() != QLatin1StringView("wallpaper")) {
        ToolbarItem wallpaper = ToolbarItem::button(m.wallpaperButtonTitle(), QStringLiteral("photo.on.rectangle"), [w] { w->model().toggleWallpaper(); });
        wallpaper.help = QStringLiteral("Show the song playing behind your windows and desktop icons, in the scene picked here.");
        wallpaper.enabled = m.canToggleWallpaper();
        items.push_back(wallpaper);
    }
    items.push_back(ToolbarItem::spacer());
    // The hook replaces the whole menu. The fallback has one item, which shows its state by a tick
    // in the title and flips the model's current value when clicked.
    if (hooks.moreMenu) {
        items.push_back(hooks.moreMenu(m));
    } else {
        ToolbarItem more;
        more.kind = ToolbarItem::Kind::menu;
        more.title = QStringLiteral("More");
        more.systemImage = QStringLiteral("ellipsis");
        MenuItem song;
        song.title = m.showsSong() ? QStringLiteral("Show Current Song ✓") : QStringLiteral("Show Current Song");
        song.action = [w] { w->model().setShowsSong(!w->model().showsSong()); };
        more.menu = {song};
        items.push_back(more);
    }
    return items;
}

}  // namespace

GalleryWindowModel::GalleryWindowModel(GalleryServices services) : model_(std::move(services))
{
    // The handler captures this, so the object must stay at one address; scene() sees to that by
    // creating it inside a shared_ptr.
    model_.setChangeHandler([this] { changed(); });
}

// Joins the model to events from outside the window. The notification tokens are kept in members,
// and the Qt connections use guard_ as their context, so Qt cuts them when guard_ is destroyed and
// no callback reaches a dead object through them. Calling this twice would connect the signals
// twice.
void GalleryWindowModel::observe(NotificationCenter& center)
{
    playerChanged_ = center.addObserver(ShellNames::playerStateChanged(), [this](const Notification&) { model_.reload(); });
    welcome_ = center.addObserver(ShellNames::showWelcome(), [this](const Notification&) { model_.showWelcomeRequested(); });
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &guard_, [this](QWindow* window) {
        // Qt reports a null window when focus leaves the app, which is ignored. Any window of the
        // app that gains focus counts, not just the gallery.
        if (window) model_.windowBecameKey();
    });
    // The scene in use, the wallpaper switch and the shelf are settings that full screen, the tray
    // and Settings change too; they are read as the window draws.
    if (UserDefaults* defaults = model_.defaults())
        QObject::connect(defaults->changes(), &UserDefaultsChanges::changed, &guard_, [this] { changed(); });
}

View ThemeGallery::body(const Environment& env) const
{
    // The closures below capture this shared pointer and not the view, so the model stays alive as
    // long as one of them can still be called.
    const Shared w = window;
    GalleryModel& m = w->read();
    const auto cache = w->cells();

    // Translates between the view library's enum and the model's own. Any value other than all is
    // stored as detailOnly.
    const Binding<SplitVisibility> visibility(
        [w] { return w->model().columnVisibility() == ColumnVisibility::all ? SplitVisibility::all : SplitVisibility::detailOnly; },
        [w](const SplitVisibility& v) { w->model().setColumnVisibility(v == SplitVisibility::all ? ColumnVisibility::all : ColumnVisibility::detailOnly); });
    // Between the fixed 216 and 240 the middle width depends on the window: 240 from wideWidth
    // upwards, 216 below it.
    const SidebarWidth widths{216, m.windowWidth() >= GalleryLayout::wideWidth ? 240.0 : 216.0, 240};

    View split = NavigationSplitView(visibility, widths, sidebar(w, m, hooks, env), detailColumn(w, m, hooks, env, cache))
                     .toolbar(toolbar(w, m, hooks));

    // Copied for the same reason as the window pointer: sheets are built later, when this view may
    // be gone.
    const GalleryHooks h = hooks;
    if (h.customizeSheet) {
        split = split.sheet(
            Binding<bool>([w] { return w->model().customizing().has_value(); }, [w](const bool& shown) {
                // The sheet is open while a pick is being customized, so closing it means clearing
                // that pick; there is no separate flag to keep in step.
                if (!shown) w->model().endCustomizing();
            }),
            [w, h] {
                // The content may be asked for when the pick is already cleared, and then an empty
                // pick is passed on.
                const ThemePick pick = w->model().customizing().value_or(ThemePick{});
                return h.customizeSheet(w->model(), pick, [w](std::optional<DeckCustomization> result) {
                    // No result means the sheet was left without saving. A result is saved before
                    // the pick is cleared, so the model still knows which pick it belongs to.
                    if (result) w->model().saveCustomization(*result);
                    w->model().endCustomizing();
                });
            });
    }
    if (h.sceneBuilderSheet) {
        split = split.sheet(Binding<bool>([w] { return w->model().showsSceneBuilder(); }, [w](const bool& shown) { w->model().setShowsSceneBuilder(shown); }),
                            [w, h] {
                                // Using a scene and closing the sheet are two separate callbacks;
                                // the first does not touch the flag here.
                                return h.sceneBuilderSheet(
                                    w->model(), [w](std::optional<RestingScene> scene, PlatterSurface platter) { w->model().useBuiltScene(scene, platter); },
                                    [w] { w->model().setShowsSceneBuilder(false); });
                            });
    }
    if (h.welcomeSheet) {
        split = split.sheet(
            Binding<bool>([w] { return w->model().showsWelcome(); }, [w](const bool& shown) {
                // Leaving the sheet and the sheet's own done callback both go to
                // welcomeDismissed(), so what follows the welcome is the same either way.
                if (!shown) w->model().welcomeDismissed();
            }),
            [w, h] { return h.welcomeSheet(w->model(), [w] { w->model().setCustomizesAfterWelcome(); }, [w] { w->model().welcomeDismissed(); }); });
    }
    // "Not Now" needs no action of its own, since closing the alert writes false through the
    // binding.
    split = split.alert(QStringLiteral("How's Rudodor working for you?"),
                        Binding<bool>([w] { return w->model().asksFeedback(); }, [w](const bool& shown) { w->model().setAsksFeedback(shown); }),
                        {AlertButton{QStringLiteral("Share Feedback…"), ButtonRole::none, [w] { w->model().shareFeedback(); }},
                         AlertButton{QStringLiteral("Not Now"), ButtonRole::cancel, {}}},
                        m.feedbackMessage());

    const View content = split.onAppear([w] { w->model().appeared(); })
                             .onDisappear([w] { w->model().disappeared(); })
                             .environment(emptyLabelStyle, EmptyLabelStyle::glass)
                             .background(MaterialFill(Material::thick));
    // The outermost reader sees the full content width, sidebar included. That is the width behind
    // the sidebar measure above and the short title in suitsToggle(), whereas the grid's width is
    // reported apart by measured().
    return GeometryReader([w, content](const GeometryProxy& proxy) {
        return content.onChange(proxy.size.width(), [w](const double&, const double& width) { w->model().setWindowWidth(width); }, true);
    });
}

namespace ThemeGalleryScene {

// Takes a function for the services, not a finished set, so that they are made when the content is
// and not when the scene is declared.
WindowScene scene(std::function<GalleryServices()> services, GalleryHooks hooks)
{
    WindowScene s;
    s.id = id();
    s.title = title();
    s.defaultSize = defaultSize();
    // The detail column's least size beside the narrowest sidebar.
    s.minimumSize = QSize(640, 480);
    s.content = [services = std::move(services), hooks = std::move(hooks)] {
        // Each call of the content closure makes a new window model with services of its own, so
        // two windows would not share a selection or cell cache held there.
        auto window = std::make_shared<GalleryWindowModel>(services());
        // The constructor does not do this itself; without the call the window would miss player
        // changes, welcome requests and settings changed elsewhere.
        window->observe(NotificationCenter::defaultCenter());
        return View(ThemeGallery{window, hooks});
    };
    return s;
}

}  // namespace ThemeGalleryScene
