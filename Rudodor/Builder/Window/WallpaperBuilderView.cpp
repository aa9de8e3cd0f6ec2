/*
 * Builds the builder window from one shared context, which owns the builder, the display reader,
 * the picture loader and the colour wells. body() reads the builder's state to compose the layout,
 * and the handlers around it write back into the builder, whose changes lead to the next build.
 * Closures that run later hold the context by shared pointer, so it lives as long as they do. A
 * wide window has the inspector as a column beside the preview; a narrow one floats it over the
 * preview when asked. The preview itself is a stack of layers in a fixed order, with gestures and
 * keys on the whole stack.
 */
#include "WallpaperBuilderView.h"

#include "BuilderCapsules.h"
#include "BuilderSections.h"
#include "DisplayChrome.h"
#include "Preview/WallpaperPartOverlay.h"
#include "Preview/WallpaperPartPopover.h"

#include "Display/DesktopItemsPreview.h"
#include "Display/LiveWallpaperLooks.h"
#include "Display/LiveWallpaperPlacement.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Input/Gestures.h>
#include <Input/Interactive.h>
#include <Presentation/Presentation.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <State/UndoManager.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>

#include <QGuiApplication>

#include <cmath>

using Item = LiveWallpaper::BuilderItem;
using Shared = std::shared_ptr<WallpaperBuilderView::Context>;

// The builder window's pieces; a named namespace keeps the view layer's names out of the files built with this one.
namespace BuilderWindowParts {

using namespace views;

// The part the first-visit hint outlines, as the preview names it.
WallpaperParts::Part previewPart(BuilderPart part)
{
    switch (part) {
    case BuilderPart::background: return WallpaperParts::Part::background;
    case BuilderPart::mat: return WallpaperParts::Part::mat;
    case BuilderPart::record: return WallpaperParts::Part::record;
    case BuilderPart::turntable: return WallpaperParts::Part::turntable;
    case BuilderPart::arm: return WallpaperParts::Part::arm;
    }
    // Every part needs a case above: getting here is undefined behaviour in a release build, so a
    // new BuilderPart has to be added to the switch.
    Q_UNREACHABLE();
}

// ---- Section bar ----------------------------------------------------------------------------------

View sectionButton(const Shared& ctx, Item item, bool wide, bool titled)
{
    WallpaperBuilder& b = *ctx->builder;
    const bool current = b.item() == item;
    // A reason means the section can't be chosen with the present look: it dims and disables the
    // button and takes the name's place as the help text. Without one the help is the name, which
    // the bar of symbols doesn't show.
    const auto reason = LiveWallpaper::unavailableReason(item, b.pick().look, b.pick().custom);
    const QString name = BuilderSections::name(item);
    std::vector<View> parts{Image::systemName(BuilderSections::symbol(item)).font(Font::system(14)).frame(18, 18)};
    if (titled) parts.push_back(Text(name).font(Font::system(12.5)).lineLimit(1).fixedSize());
    // The content shape makes the whole rounded area take the click, also when the background is
    // clear because the section isn't the current one.
    const View label = HStack(VerticalAlignment::center(), 6, parts)
                           .padding(Edges::horizontal, titled ? 12 : 9)
                           .frame(std::nullopt, 32)
                           .background(RoundedRectangle(10, RoundedCornerStyle::continuous).fill(current ? Color::primary().opacity(0.14) : Color::clear()))
                           .contentShape(RoundedRectangle(10, RoundedCornerStyle::continuous));
    return Button([ctx, item, wide] { ctx->builder->selectSection(item, wide); }, label)
        .buttonStyle(ButtonStyleKind::plain)
        .foregroundStyle(current ? Color::primary() : Color::secondary())
        .opacity(reason ? 0.35 : 1)
        .help(reason.value_or(name))
        .accessibilityLabel(name)
        .accessibilityValue(BuilderSections::summary(item, b.pick(), b.origin()))
        .accessibilityAddTraits(current ? AccessibilityTraits::isButton | AccessibilityTraits::isSelected : AccessibilityTraits::isButton)
        .disabled(reason.has_value())
        .tag(QStringLiteral("section-") + name + (titled ? QString() : QStringLiteral("-icon")));
}

View sectionBar(const Shared& ctx, bool wide, bool titled)
{
    std::vector<View> buttons;
    for (Item item : BuilderSections::all()) buttons.push_back(sectionButton(ctx, item, wide, titled));
    const Shape shape = RoundedRectangle(14, RoundedCornerStyle::continuous);
    // The fixed size keeps the bar from being squeezed, so the titled bar either fits whole or
    // gives way to the symbols in sectionBars().
    return HStack(VerticalAlignment::center(), 2, buttons)
        .padding(4)
        .background(MaterialFill(Material::regular).clipShape(shape))
        .overlay(shape.strokeBorder(Color::white().opacity(0.08), 1))
        .shadow(Color::black().opacity(0.3), 12, 0, 4)
        .accessibilityElement(AccessibilityChildBehavior::contain)
        .accessibilityLabel(QStringLiteral("Sections"))
        .fixedSize();
}

// The titled bar where it fits, else the bar of symbols.
View sectionBars(const Shared& ctx, bool wide) { return ViewThatFits({sectionBar(ctx, wide, true), sectionBar(ctx, wide, false)}); }

// Ctrl+1 … Ctrl+6: buttons with no size and no voice, there only for their keys.
View sectionShortcuts(const Shared& ctx, bool wide)
{
    WallpaperBuilder& b = *ctx->builder;
    std::vector<View> keys;
    int i = 0;
    for (Item item : BuilderSections::all()) {
        const bool unavailable = LiveWallpaper::unavailableReason(item, b.pick().look, b.pick().custom).has_value();
        // The key follows from the place in BuilderSections::all(): the first section gets
        // Qt::Key_1, the third Qt::Key_1 + 2. Reordering that list therefore changes the shortcuts
        // too.
        keys.push_back(Button(QString(), [ctx, item, wide] { ctx->builder->selectSection(item, wide); })
                           .keyboardShortcut(KeyboardShortcut::command(Qt::Key_1 + i))
                           .disabled(unavailable)
                           .tag(QStringLiteral("section-key-") + QString::number(i + 1)));
        // Counted for an unavailable section as well, so the keys of the others stay the same
        // whatever the look.
        ++i;
    }
    return ZStack(keys).frame(0, 0).clipped().opacity(0).accessibilityHidden(true).focusable(false);
}

// ---- Preview --------------------------------------------------------------------------------------

View pictureSwatch(const WallpaperBuilder& b)
{
    // Until the desktop picture has come, or when there is none, a grey gradient takes its place.
    if (const auto& picture = b.picture()) return Image(picture->image, 1).resizable().scaledToFill().accessibilityHidden(true);
    return View(LinearGradient{Gradient{Color::white(0.62), Color::white(0.38)}, UnitPoint::top(), UnitPoint::bottom()});
}

// The deck as the pick places it now, and as the drawing on show has it, on a preview of `size`.
std::optional<QRectF> currentDeckRect(const WallpaperBuilder& b, QSizeF size)
{
    const auto& d = b.display();
    // Written as !(x > 0) rather than x <= 0 so that a size that is not a number is turned away
    // too, along with zero and negative ones.
    if (!(d.size.width() > 0) || !(d.size.height() > 0)) return std::nullopt;
    return WallpaperBuilder::onPreview(LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds, d.size, size);
}
std::optional<QRectF> drawnDeckRect(const WallpaperBuilder& b, QSizeF size)
{
    // Uses the screen and insets the drawing was made for, not the display's present ones: after a
    // change of display the old drawing still shows the old placement. With nothing drawn yet,
    // standIn() supplies them.
    const WallpaperBuilder::Drawn shown = b.drawn().value_or(b.standIn());
    if (!(shown.screen.width() > 0) || !(shown.screen.height() > 0)) return std::nullopt;
    return WallpaperBuilder::onPreview(LiveWallpaper::placement(shown.pick.look, shown.pick.custom, shown.screen, shown.insets).bounds, shown.screen, size);
}

// Where the turntable is on the preview: its part when the drawing reported it, else where the pick places it.
std::optional<QRectF> turntableRect(const WallpaperBuilder& b, QSizeF size)
{
    // The reported part comes first because it is what the user sees; the placement is only the
    // fallback. The result can still be empty, when the display has no size, and the callers have
    // to allow for that.
    if (const auto& parts = b.drawingParts()) {
        if (auto r = WallpaperPartGeometry::partRect(WallpaperParts::Part::turntable, *parts, size)) return r;
    }
    return currentDeckRect(b, size);
}

// Keys on the focused preview: arrows nudge a picked turntable, Ctrl with "=", "+" or "-" resizes it,
// Tab walks the parts, Escape lets go, Return opens the part's choices.
bool previewKey(WallpaperBuilder& b, const KeyPress& key, bool inspectorShown)
{
    // Shift does two things here: with an arrow it is handed on to moveCommand(), with Tab it
    // turns the direction of the walk round.
    const bool shift = key.modifiers & Qt::ShiftModifier;
    switch (key.key) {
    case Qt::Key_Up: return b.moveCommand(WallpaperBuilder::MoveDirection::up, shift);
    case Qt::Key_Down: return b.moveCommand(WallpaperBuilder::MoveDirection::down, shift);
    case Qt::Key_Left: return b.moveCommand(WallpaperBuilder::MoveDirection::left, shift);
    case Qt::Key_Right: return b.moveCommand(WallpaperBuilder::MoveDirection::right, shift);
    case Qt::Key_Tab: return b.cyclePart(shift);
    // Qt reports Shift+Tab as a key of its own, so going backwards is fixed here rather than read
    // from the modifier.
    case Qt::Key_Backtab: return b.cyclePart(true);
    case Qt::Key_Escape: return b.clearPartSelection();
    case Qt::Key_Return:
    case Qt::Key_Enter: return b.openSelectedPart(inspectorShown);
    default: break;
    }
    // Goes by the characters typed, not the key code, so "+" counts wherever the keyboard layout
    // has it. As in the cases above, the returned bool says whether the key was used up; false
    // lets it go on.
    return b.resizeKey(key.characters, key.modifiers & Qt::ControlModifier);
}

// Where a picked part's card points: its region in the drawing; without one, the turntable and the
// arm point at the deck, and the rest have nowhere to point.
std::optional<QRectF> popoverRect(const WallpaperBuilder& b, WallpaperParts::Part part, QSizeF size, const std::optional<QRectF>& deck)
{
    if (const auto& parts = b.drawingParts()) {
        if (auto r = WallpaperPartGeometry::partRect(part, *parts, size)) return r;
    }
    // The deck handed in may itself be empty, and then these two parts have no card either.
    if (part == WallpaperParts::Part::turntable || part == WallpaperParts::Part::arm) return deck;
    return std::nullopt;
}

// The card with a picked part's choices, while the inspector is hidden.
std::optional<View> partPopover(const Shared& ctx, const WallpaperBuilderHooks& hooks, QSizeF size, bool inspectorShown, const std::optional<QRectF>& deck)
{
    WallpaperBuilder& b = *ctx->builder;
    const auto part = b.previewParts.selectedPart();
    // A card needs a part that was picked in the preview while the inspector is hidden; with the
    // inspector on show the choices are there already. The sleeve and the lamp get no card at all.
    if (inspectorShown || !b.selectedFromPreview() || !part || *part == WallpaperParts::Part::sleeve || *part == WallpaperParts::Part::lamp) return std::nullopt;
    const std::optional<QRectF> at = popoverRect(b, *part, size, deck);
    if (!at) return std::nullopt;
    std::function<View()> content;
    // The item is asked for when the content is built, not captured here, so the card follows the
    // builder if its section changes while the card is open. Without the hook, the card is made by
    // the constructor that takes no content.
    if (hooks.partSection) content = [ctx, section = hooks.partSection] { return section(*ctx->builder, ctx->builder->item()); };
    const QRectF bounds(QPointF(), size);
    auto dismiss = [ctx] { ctx->builder->dismissPartPopover(); };
    // The condition is evaluated before either branch, so moving from content inside the first one
    // doesn't upset the test.
    return content ? View(WallpaperPartPopover(*part, *at, bounds, dismiss, std::move(content))) : View(WallpaperPartPopover(*part, *at, bounds, dismiss));
}

// The preview as a screen reader names it: the part picked in it, else the preview itself.
QString previewName(const WallpaperBuilder& b)
{
    const auto part = b.previewParts.selectedPart();
    return part ? displayName(*part) : QStringLiteral("Preview");
}
QString previewValue(const WallpaperBuilder& b)
{
    const auto part = b.previewParts.selectedPart();
    return part ? b.partValue(*part) : QString();
}

// Builds sixteen layers, bottom to top, in every case: a branch with nothing to show pushes an
// EmptyView for each layer the other branch has. A new conditional layer must do the same, or the
// ones above it shift by one place. Two decks are kept apart throughout: where the pick puts it
// now, and where the drawing on show still has it.
View previewCanvas(const Shared& ctx, const WallpaperBuilderHooks& hooks, QSizeF size, bool inspectorShown)
{
    WallpaperBuilder& b = *ctx->builder;
    const double w = size.width(), h = size.height();
    const auto& d = b.display();
    // The pick behind the drawing on show, which can lag behind the builder's own. The backdrop
    // goes by this one, so it changes together with the drawing and not before it.
    const WallpaperBuilder::Drawn shown = b.drawn().value_or(b.standIn());

    std::vector<View> layers;
    if (LiveWallpaper::isSeeThrough(shown.pick.look)) layers.push_back(pictureSwatch(b).frame(w, h).clipped().tag(QStringLiteral("preview-backdrop")));
    else layers.push_back(Color::black().frame(w, h).tag(QStringLiteral("preview-backdrop")));

    const std::optional<QRectF> deckNow = currentDeckRect(b, size);
    const std::optional<QRectF> deckDrawn = drawnDeckRect(b, size);
    // True while the drawing lags behind the pick. Qt compares these rectangles approximately, so
    // rounding noise between two equal placements doesn't count as a move.
    const bool deckMoved = deckNow && deckDrawn && *deckNow != *deckDrawn;
    const bool interacting = b.dragStart() || b.pinchStart();
    if (const auto& drawing = b.drawing()) {
        layers.push_back(Image(drawing->image, 1).resizable().frame(w, h).accessibilityHidden(true).tag(QStringLiteral("preview-drawing")));
        // The old deck already at its new place and size, cut out of the old drawing, the rest of that
        // drawing dimmed behind it until the new one comes. (Placeholders keep the layers' places.)
        const bool cutOut = deckMoved && deckDrawn->width() > 0 && deckDrawn->height() > 0;
        // How much the deck has grown since the old drawing. With an old deck 200 wide at x = 100
        // and a new one 300 wide, rx is 1.5. cutOut has already ruled out a zero width or height,
        // which would divide by zero here.
        const double rx = cutOut ? deckNow->width() / deckDrawn->width() : 1, ry = cutOut ? deckNow->height() / deckDrawn->height() : 1;
        layers.push_back(cutOut ? Color::black().opacity(0.35).frame(w, h).allowsHitTesting(false) : EmptyView());
        // The order of the steps matters: scale the whole drawing, shift it so the old deck's
        // corner lands at 0, crop to the new deck, then pad it into place. With rx = 1.5 and the
        // old deck at x = 100, its left edge lies at 150 in the scaled drawing and the offset of
        // -150 brings it to 0; for a new deck at x = 250 the padding then moves the crop there.
        // Cropping after the padding would cut the wrong area.
        layers.push_back(cutOut ? Image(drawing->image, 1)
                                      .resizable()
                                      .frame(w * rx, h * ry)
                                      .offset(-rx * deckDrawn->x(), -ry * deckDrawn->y())
                                      .frame(deckNow->width(), deckNow->height(), Alignment::topLeading())
                                      .clipShape(RoundedRectangle(6, RoundedCornerStyle::continuous))
                                      .tag(QStringLiteral("preview-moved-deck"))
                                      .padding(EdgeInsets{deckNow->y(), deckNow->x(), 0, 0})
                                      .accessibilityHidden(true)
                                      .allowsHitTesting(false)
                                : EmptyView());
    } else {
        // Stands for the drawing until the first one is there; the two empty views after it match
        // the dimming and the cut-out deck of the other branch.
        layers.push_back(ProgressView()
                             .controlSize(ControlSize::small)
                             .frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY))
                             .background(Color::quaternary())
                             // Seen over the dark backdrop, as on a display.
                             .environment(colorScheme, ColorScheme::dark)
                             .tag(QStringLiteral("preview-waiting")));
        layers.push_back(EmptyView());
        layers.push_back(EmptyView());
    }
    // A preview 960 points wide of a display 1920 wide gives a scale of 0.5; a display with no
    // width gets 1 rather than a division by zero. The clock's time and locale are left at their
    // defaults, so the time is taken afresh at each build.
    layers.push_back(DisplayChrome{size, d.insets, d.size.width() > 0 ? w / d.size.width() : 1}.body());
    // The user's own desktop icons, as captured, where they lie on the display.
    {
        View iconsLayer = EmptyView();
        const auto& icons = b.desktopItems().image();
        // Asks for the geometry only when there is an image; without either, the layer stays
        // empty.
        if (const auto g = icons ? DesktopItemsGeometry::make(d.size, QRectF(QPointF(), size), d.insets) : std::nullopt) {
            iconsLayer = Image(*icons, d.scale)
                             .resizable()
                             .frame(g->imageRect.width(), g->imageRect.height())
                             .tag(QStringLiteral("preview-desktop-icons"))
                             .padding(EdgeInsets{g->imageRect.y(), g->imageRect.x(), 0, 0})
                             .accessibilityHidden(true)
                             .allowsHitTesting(false);
        }
        layers.push_back(iconsLayer);
    }
    // Where the deck is, and how to move it, while it moves or the pointer is on it, and while the
    // tour's step is about dragging it.
    const bool tourDrags = hooks.tour.step && hooks.tour.step() == QLatin1StringView("drag");
    // The outline and the hint go by the pick's deck, not the drawn one, so they follow the drag
    // at once instead of waiting for a new drawing.
    if (deckNow && (deckMoved || interacting || b.isOverGroup() || tourDrags)) {
        const Shape corner = RoundedRectangle(6, RoundedCornerStyle::continuous);
        layers.push_back(corner.strokeBorder(Color::white().opacity(0.9), 1.5)
                             .shadow(Color::black().opacity(0.5), 1, 0, 0)
                             .frame(deckNow->width(), deckNow->height())
                             .tag(QStringLiteral("preview-deck-outline"))
                             .padding(EdgeInsets{deckNow->y(), deckNow->x(), 0, 0})
                             .allowsHitTesting(false));
        const View hint = Text(QStringLiteral("Drag to move \u00b7 ") + magnifyWords() + QStringLiteral(" to resize"))
                              .font(Font::caption())
                              .fontWeight(FontWeight::medium)
                              .foregroundStyle(Color::white())
                              .padding(EdgeInsets{3, 9, 3, 9})
                              .background(Capsule(RoundedCornerStyle::continuous).fill(Color::white(0.08).opacity(0.78)))
                              .overlay(Capsule(RoundedCornerStyle::continuous).strokeBorder(Color::white().opacity(0.16), 1))
                              .fixedSize();
        // 14 points above the deck, but no closer than 12 to the preview's top: a deck whose top
        // is at 20 would give 6, which is raised to 12.
        const QPointF at(deckNow->center().x(), std::max(deckNow->top() - 14, 12.0));
        layers.push_back(hint.position(at).frame(w, h).allowsHitTesting(false).tag(QStringLiteral("preview-deck-hint")));
    } else {
        layers.push_back(EmptyView());
        layers.push_back(EmptyView());
    }

    const std::optional<QRectF> avoid = turntableRect(b, size);
    // This call takes a plain rectangle, so "nowhere" becomes a null one; the undo note and the
    // first-visit hint below are given the optional itself.
    layers.push_back(b.partElements(inspectorShown, size, avoid.value_or(QRectF())));
    layers.push_back(View(WallpaperPartOverlay::of(b, size)));
    // The part's card lies under the notes: the undo note of a change made in it stays in sight.
    // Layers that come and go keep their places, so the ones above keep their state.
    layers.push_back(partPopover(ctx, hooks, size, inspectorShown, deckNow).value_or(EmptyView()));
    if (b.undoNoteMessage().isEmpty()) {
        layers.push_back(EmptyView());
    } else {
        // The change count is the note's identity: a second change with the very same message
        // still makes a new note rather than going on with the old one.
        layers.push_back(View(BuilderUndoNote{b.undoNoteMessage(), avoid,
                                              [ctx] {
                                                  // Looked up when the button is pressed, since the
                                                  // window's undo manager can be set anew by a later
                                                  // build, and there may be none.
                                                  if (auto* undo = ctx->builder->undoManager()) undo->undo();
                                              },
                                              4, b.clock(), std::nullopt})
                             .id(qint64(b.undoNoteChangeCount())));
    }
    layers.push_back(View(BuilderFirstVisitHint{[ctx](std::optional<BuilderPart> part) {
                                                    ctx->builder->firstVisitHighlightedPart.set(part ? std::optional(previewPart(*part)) : std::nullopt);
                                                },
                                                avoid, &b.firstVisitCoordinator()}));
    // A drawing on show that is no longer what is wanted carries a small spinner until the new one comes.
    if (b.drawing() && b.wantedDrawn() && b.wantedDrawn() != b.drawn()) {
        // Needs a drawing to sit on: with none, the waiting layer further down is already showing
        // progress.
        layers.push_back(ProgressView()
                             .controlSize(ControlSize::small)
                             .padding(8)
                             .background(MaterialFill(Material::thin).clipShape(Circle()))
                             .padding(8)
                             .tag(QStringLiteral("preview-redrawing")));
    } else {
        layers.push_back(EmptyView());
    }
    // Over everything on the display, taking their own clicks.
    layers.push_back(b.desktopStatus().frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::top())));
    layers.push_back(b.desktopToggle().frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::bottomTrailing())));
    const Shape shape = RoundedRectangle(10, RoundedCornerStyle::continuous);
    // Pointing, pressing, dragging and pinching on the preview; a press under 4 points picks the part.
    const DragGesture drag = DragGesture{0}
                                 .onChanged([ctx, size](const DragValue& v) {
                                     WallpaperBuilder& b = *ctx->builder;
                                     b.dragging.set(true);
                                     // Hands over the press's starting point and the whole way
                                     // since then, not the step since the last event, so a missed
                                     // event costs nothing. Shift is read from each event and can
                                     // be pressed or let go in the middle of a drag.
                                     b.dragChanged(v.startLocation, QSizeF(v.translation.x(), v.translation.y()), size,
                                                   v.modifiers & Qt::ShiftModifier);
                                 })
                                 .onEnded([ctx, inspectorShown](const DragValue& v) {
                                     WallpaperBuilder& b = *ctx->builder;
                                     // With a minimum distance of 0 a bare press is a drag too, so
                                     // this is also how a plain click reaches the builder. The
                                     // dragging flag drops only after dragEnded() has run.
                                     b.dragEnded(QSizeF(v.translation.x(), v.translation.y()), inspectorShown);
                                     b.dragging.set(false);
                                 })
                                 // A drag the system takes away still ends its press and its step.
                                 .onCancelled([ctx] { ctx->builder->draggingReset(); });
    const MagnifyGesture pinch = MagnifyGesture{}
                                     .onChanged([ctx](double magnification) {
                                         ctx->builder->pinching.set(true);
                                         ctx->builder->pinchChanged(magnification);
                                     })
                                     .onEnded([ctx](double) {
                                         ctx->builder->pinching.set(false);
                                         ctx->builder->pinchEnded();
                                     })
                                     // A pinch taken away, or one whose end never comes, still ends its step.
                                     .onCancelled([ctx] { ctx->builder->pinchingReset(); });
    // The top leading alignment is what lets the layers above use padding as a position: an inset
    // of (y, x) puts them at that point. With a centred stack the deck, its outline and the
    // desktop icons would all be out of place.
    View canvas = ZStack(Alignment::topLeading(), layers)
                      .onContinuousHover([ctx, size](std::optional<QPointF> at) { ctx->builder->trackPointer(at, size); })
                      // The part under a still pointer changes with a new drawing, a new pick or a new size.
                      .onChange(b.drawingParts(), [ctx, size] { ctx->builder->updateHover(size); })
                      .onChange(b.pick(), [ctx, size] { ctx->builder->updateHover(size); })
                      .onChange(size, [ctx, size] { ctx->builder->updateHover(size); })
                      .gesture(drag)
                      .gesture(pinch)
                      // Focused, the preview is spoken as the part Tab picked in it.
                      .accessibilityElement(AccessibilityChildBehavior::contain)
                      .accessibilityLabel(previewName(b))
                      .accessibilityValue(previewValue(b))
                      .focusable()
                      .onKeyPress([ctx, inspectorShown](const KeyPress& key) { return previewKey(*ctx->builder, key, inspectorShown); });
    if (b.pointsAtPickablePart()) canvas = canvas.pointerStyle(Qt::PointingHandCursor);
    // Tied to the selected part alone, so a new drawing or a deck under the pointer is not eased
    // by this animation and keeps up with the hand.
    canvas = canvas.frame(w, h).animation(Animation::easeInOut(0.15), AnimationValue(b.previewParts.selectedPart()));
    // The tour's "drag" tip points at the deck from a little above it, never above the display.
    if (hooks.tour.place && deckNow) {
        // A line as wide as the deck and 26 points above it: a deck with its top at 100 gives 74,
        // one at 10 gives 0. Having a width, it is not a null rectangle to Qt, so united() counts
        // it and stretches the target up to that line.
        const QRectF above(deckNow->x(), std::max(deckNow->top() - 26, 0.0), deckNow->width(), 0);
        canvas = hooks.tour.place(canvas, QStringLiteral("drag"), deckNow->united(above));
    }
    // Clipping comes before the shadow, which falls outside the shape and would otherwise be cut
    // off with the corners.
    return canvas
        .clipShape(shape)
        .overlay(shape.strokeBorder(Color::white().opacity(0.14), 1))
        .shadow(Color::black().opacity(0.4), 20, 0, 8)
        .contentShape(shape)
        .tag(QStringLiteral("preview"));
}

View previewArea(const Shared& ctx, const WallpaperBuilderHooks& hooks, bool wide)
{
    return GeometryReader([ctx, hooks, wide](const GeometryProxy& proxy) {
        WallpaperBuilder& b = *ctx->builder;
        // The 48 points that mockDisplaySize() takes off the width are the two side paddings of 24
        // below. Change one and the other has to follow, or the preview no longer fits its column.
        const QSizeF size = WallpaperBuilderView::mockDisplaySize(proxy.size);
        std::vector<View> row{sectionBars(ctx, wide)};
        if (hooks.saveLookButton) row.push_back(hooks.saveLookButton(b));
        // A wide window has the inspector's column whatever showsInspector says; the flag counts
        // in a narrow one only. The canvas uses this to choose between the inspector and a card at
        // the part.
        const bool inspectorShown = wide || b.showsInspector();
        // The builder is told the preview's width from a change handler rather than during the
        // build; the trailing true has it called for the first width as well, not just for later
        // changes.
        return VStack(HorizontalAlignment::center(), 14, {previewCanvas(ctx, hooks, size, inspectorShown), HStack(VerticalAlignment::center(), 10, row), Spacer(0)})
            .onChange(size.width(), [ctx](const double&, const double& width) { ctx->builder->previewPoints.set(width); }, true)
            .padding(EdgeInsets{24, 24, 0, 24})
            .frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::top()));
    });
}

// ---- Inspector ------------------------------------------------------------------------------------

View inspectorContent(const Shared& ctx, const WallpaperBuilderHooks& hooks, bool wide)
{
    // The inspector's content comes from the host. Without it a clear view fills the place, so the
    // layout around it stays the same.
    if (hooks.inspector) return hooks.inspector(*ctx->builder, wide);
    return Color::clear();
}

View resizeHandle(const Shared& ctx)
{
    WallpaperBuilder& b = *ctx->builder;
    // Measured in global coordinates because the handle moves with the width it changes: in its
    // own space the distance would shrink as it followed the pointer, and the panel would jitter.
    const DragGesture drag = DragGesture{1, CoordinateSpace::global, {}, {}}
                                 .onChanged([ctx](const DragValue& v) {
                                     WallpaperBuilder& b = *ctx->builder;
                                     // From the width on show: a stored width out of range is shown clamped.
                                     const double start = b.panelDragStart().value_or(BuilderSections::clampedPanelWidth(b.panelWidth()));
                                     // Kept from the first change to the end of the drag, because
                                     // a translation is counted from the press. Moves reported as
                                     // 10 and then 20 points both apply to this one width; applied
                                     // to the current width they would add up to 30.
                                     b.panelDragStart.set(start);
                                     b.setPanelWidth(BuilderSections::draggedPanelWidth(start, v.translation.x()));
                                 })
                                 .onEnded([ctx](const DragValue&) { ctx->builder->panelDragStart.set(std::nullopt); });
    // Clear colour draws nothing, so the content shape is what gives the 9-point strip an area for
    // the pointer. A double click brings back the default width, and the tap and the drag can be
    // recognised side by side.
    return Color::clear()
        .frame(9, std::nullopt)
        .frame(FlexFrame().maxHeight(INFINITY))
        .contentShape(Rectangle())
        .pointerStyle(Qt::SplitHCursor)
        .onTapGesture(2, [ctx] { ctx->builder->setPanelWidth(BuilderSections::defaultPanelWidth); })
        .simultaneousGesture(drag)
        .accessibilityElement(AccessibilityChildBehavior::ignore)
        .accessibilityLabel(QStringLiteral("Panel width"))
        .accessibilityValue(BuilderSections::panelWidthValue(b.panelWidth()))
        .accessibilityAdjustableAction([ctx](bool increment) {
            WallpaperBuilder& b = *ctx->builder;
            // The way to change the width without a pointer: a screen reader's adjustment moves it
            // up or down through adjustedPanelWidth().
            b.setPanelWidth(BuilderSections::adjustedPanelWidth(b.panelWidth(), increment));
        })
        .tag(QStringLiteral("panel-handle"));
}

View floatingInspector(const Shared& ctx, const WallpaperBuilderHooks& hooks)
{
    const Shape shape = RoundedRectangle(14, RoundedCornerStyle::continuous);
    // The last padding lies outside the shadow and keeps the card 12 points from the window's
    // edges; put before the background, it would widen the card instead.
    return inspectorContent(ctx, hooks, false)
        .frame(BuilderSections::floatingWidth, std::nullopt)
        .frame(FlexFrame().maxHeight(INFINITY))
        .background(MaterialFill(Material::regular))
        .clipShape(shape)
        .overlay(shape.strokeBorder(Color::white().opacity(0.12), 1))
        .shadow(Color::black().opacity(0.45), 24, 0, 9)
        .padding(12)
        .tag(QStringLiteral("floating-inspector"));
}

std::vector<ToolbarItem> toolbar(const Shared& ctx, bool wide)
{
    // In a wide window the column is there for good, so there is nothing to switch.
    if (wide) return {};
    const bool shows = ctx->builder->showsInspector();
    ToolbarItem toggle = ToolbarItem::button(QStringLiteral("Inspector"), QStringLiteral("sidebar.right"), [ctx] {
        WallpaperBuilder& b = *ctx->builder;
        b.showsInspector.set(!b.showsInspector());
    });
    toggle.help = shows ? QStringLiteral("Hide the wallpaper's choices.") : QStringLiteral("Show the wallpaper's choices.");
    return {toggle};
}

View layout(const Shared& ctx, const WallpaperBuilderHooks& hooks, bool wide)
{
    WallpaperBuilder& b = *ctx->builder;
    View content;
    if (wide) {
        // Clamped for showing only: the stored width isn't written back here.
        const double panel = BuilderSections::clampedPanelWidth(b.panelWidth());
        // Puts the middle of the 9-point handle half a point outside the column, on the divider.
        // For a panel of 300 the trailing padding is 296, so the handle reaches from 296 to 305
        // points off the right edge, with its middle at 300.5.
        content = HStack(0, {previewArea(ctx, hooks, true), Divider(Axis::vertical),
                             inspectorContent(ctx, hooks, true).frame(panel, std::nullopt).frame(FlexFrame().maxHeight(INFINITY)).tag(QStringLiteral("inspector-column"))})
                      // Over the divider and half into its neighbours, above both.
                      .overlay(resizeHandle(ctx).padding(Edges::trailing, panel + 0.5 - 4.5), Alignment::trailing());
    } else {
        content = previewArea(ctx, hooks, false);
        // An overlay and not a column, so showing the inspector in a narrow window takes no room
        // from the preview.
        if (b.showsInspector()) content = content.overlay(floatingInspector(ctx, hooks), Alignment::topTrailing());
    }
    // The shortcuts hang on the common result, so they work in both layouts and also with the
    // inspector hidden.
    return content.background(sectionShortcuts(ctx, wide)).toolbar(toolbar(ctx, wide));
}

// ---- Handlers -------------------------------------------------------------------------------------

// What the builder follows while it shows: its window's display, that display's desktop picture, the
// colour panel's host, the desktop items and the program becoming active.
View lifecycle(const View& content, const Shared& ctx, const Environment& env)
{
    WallpaperBuilder& b = *ctx->builder;
    // A guarded pointer, because the handlers run later: if the widget has gone by then they see
    // null and not a dangling address.
    const QPointer<QWidget> host = env[hostWidget];
    const bool needsPermission = b.desktopItems().permission().state == DesktopItemsPreview::State::needsPermission;
    return content
        .onAppear([ctx, host] {
            ctx->reader->attach(host);
            ctx->colorWells = std::make_unique<ColorWellHost>(ctx->builder->colorPanel());
            WallpaperBuilder& b = *ctx->builder;
            // Reads the display's id and scale only after the reader is attached above, so a
            // screen reported while attaching is already counted.
            b.desktopItems().open(b.showsDesktop(), b.display().id, b.display().scale);
            // The closure holds the context, and the context holds the connection's receiver. Left
            // connected, the application object would keep both alive for as long as the program
            // runs, so onDisappear has to disconnect.
            QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &ctx->activation, [ctx](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) return;
                DesktopItemsSnapshot& items = ctx->builder->desktopItems();
                if (items.phase().kind == DesktopItemsSnapshot::Phase::Kind::ready) items.recheck();
                else items.recheckIfGranted();
            });
        })
        .onChange(b.display(), [ctx](const WallpaperBuilder::Display&, const WallpaperBuilder::Display& d) {
            // Has no first call, unlike the handler after it: open() in onAppear has already
            // passed on the display at hand, and a second report of it isn't needed.
            ctx->builder->desktopItems().displayChanged(d.id, d.scale);
        })
        .onChange(b.display(), [ctx](const WallpaperBuilder::Display&, const WallpaperBuilder::Display& d) {
            WallpaperBuilder& b = *ctx->builder;
            // Dropped at once, before the new one is loaded, so that the last display's picture is
            // never shown as the new one's. Meanwhile pictureSwatch() draws its gradient, and goes
            // on doing so if the load brings no image.
            b.picture.set(std::nullopt);
            ctx->pictures->load(d.id, [ctx](std::optional<QImage> image) {
                ctx->builder->picture.set(image ? std::optional(BuilderImage{*image}) : std::nullopt);
            });
        }, true)
        .onChange(b.showsDesktop(), [ctx](const bool&, const bool& on) { ctx->builder->desktopItems().setEnabled(on); })
        .onChange(needsPermission, [ctx](const bool&, const bool& needs) { ctx->builder->explainsDesktop.set(needs); })
        .onDisappear([ctx] {
            // Undoes what onAppear set up, so the builder can be shown again without a second
            // connection answering each change of state. Cancelling the loader goes with it, as
            // nobody is looking at the picture any more.
            QObject::disconnect(qGuiApp, nullptr, &ctx->activation, nullptr);
            ctx->pictures->cancel();
            ctx->colorWells.reset();
        });
}

// Where the new-features tour leads the inspector.
std::optional<Item> itemForTourStep(const QString& step, const WallpaperBuilder& b)
{
    if (step == QLatin1StringView("background")) return Item::background;
    // When the pick shows ink paper, the mat's step leads to the background section instead.
    if (step == QLatin1StringView("mat")) return BuilderSections::showsInkPaper(b.pick()) ? Item::background : Item::mat;
    if (step == QLatin1StringView("save")) return Item::looks;
    // Other steps, "drag" among them, leave the inspector at the section it is on.
    return std::nullopt;
}

View tourHooks(const View& content, const Shared& ctx, const BuilderTourLink& tour)
{
    WallpaperBuilder& b = *ctx->builder;
    View v = content;
    const std::optional<QString> step = tour.step ? tour.step() : std::nullopt;
    if (tour.isActive) {
        v = v.onChange(tour.isActive(), [ctx, step](const bool&, const bool& active) {
            // The second argument is true only when there is a step and it isn't "background",
            // that is, when the tour stands at a later point. The step is the one read at this
            // build.
            ctx->builder->tourBecameActive(active, step && *step != QLatin1StringView("background"));
        }, true);
    }
    v = v.onChange(b.pick(), [ctx](const WallpaperBuilder::Pick&, const WallpaperBuilder::Pick&) { ctx->builder->pickChanged(); });
    v = v.onChange(step, [ctx](const std::optional<QString>&, const std::optional<QString>& now) {
        if (!now) return;
        // Sets the item directly rather than through selectSection(); the change handler in body()
        // still passes it on to itemChanged(). When the tour ends there is no step, and the
        // section stays where it was.
        if (const auto item = itemForTourStep(*now, *ctx->builder)) ctx->builder->item.set(*item);
    });
    // Copied out, as is advance below, because the tour is only a reference here and the closures
    // are called after this function has returned.
    const auto end = tour.end;
    v = v.onChange(b.showsInspector(), [end](const bool&, const bool& shows) {
        // The steps point into the inspector, so hiding it ends the tour, if the host gave a way
        // to end it.
        if (!shows && end) end();
    });
    const auto advance = tour.advance;
    return v.onKeyPress(Qt::Key_Return, [step, advance] {
        // With no step on show the key goes on to the focused control.
        if (!step || !advance) return false;
        advance();
        return true;
    });
}

View namingAlert(const View& content, const Shared& ctx)
{
    WallpaperBuilder& b = *ctx->builder;
    // A copy, which the Save button carries along: closing the alert clears the builder's naming,
    // and the button must still know which design was meant whichever of the two happens first. A
    // naming with a design is a rename, one without is a new save.
    const std::optional<WallpaperBuilder::Naming> presented = b.naming();
    const bool renaming = presented && presented->design;
    // Open or not is read off the naming itself, so there is no second flag to keep in step.
    // Writing false clears it; writing true does nothing, since the alert can't know what to name.
    const Binding<bool> shown([ctx] { return ctx->builder->naming().has_value(); }, [ctx](const bool& on) {
        if (!on) ctx->builder->naming.set(std::nullopt);
    });
    return content.alert(renaming ? QStringLiteral("Rename Design") : QStringLiteral("Save Design"), shown,
                         {AlertButton{renaming ? QStringLiteral("Rename") : QStringLiteral("Save"), ButtonRole::none,
                                      [ctx, presented] { ctx->builder->saveNamedDesign(presented.value_or(WallpaperBuilder::Naming{})); }},
                          AlertButton{QStringLiteral("Cancel"), ButtonRole::cancel, {}}},
                         renaming ? QString() : QStringLiteral("It's listed under Your Designs, to start from again."),
                         AlertTextField{QStringLiteral("Name"), b.name.binding()});
}

View deleteConfirmation(const View& content, const Shared& ctx)
{
    WallpaperBuilder& b = *ctx->builder;
    // Copied for the same reason as in namingAlert(): closing the dialog clears the builder's
    // value, while the Delete button still needs the design.
    const std::optional<LiveWallpaper::Design> presented = b.deleting();
    const Binding<bool> shown([ctx] { return ctx->builder->deleting().has_value(); }, [ctx](const bool& on) {
        if (!on) ctx->builder->deleting.set(std::nullopt);
    });
    const QString name = presented ? presented->name : QString();
    return content.confirmationDialog(QStringLiteral("Delete \u201c") + name + QStringLiteral("\u201d?"), shown,
                                      {AlertButton{QStringLiteral("Delete"), ButtonRole::destructive,
                                                   [ctx, presented] {
                                                       if (presented) ctx->builder->deleteDesign(*presented);
                                                   }}},
                                      QStringLiteral("The wallpaper you're using doesn't change."));
}

}  // namespace BuilderWindowParts

QSizeF WallpaperBuilderView::mockDisplaySize(QSizeF available)
{
    const double a = std::max(available.width() - 48, 0.0);
    const double b = std::max(available.height() - 48 - 54, 0.0);
    // Takes the largest 16:10 size that fits: 0.0625 is 1/16. Room of 1000 by 700 leaves 952 by
    // 598, so s is the smaller of 59.8 and 59.5, and the result is 952 by 595. With no room at all
    // s stays at 0.05, and 0.8 and 0.5 both round to 1, so the preview never gets a zero size.
    const double s = std::max(std::min(b / 10, a * 0.0625), 0.05);
    return QSizeF(double(std::lround(16 * s)), double(std::lround(10 * s)));
}

WallpaperBuilderView::State WallpaperBuilderView::makeState() const
{
    auto ctx = std::make_shared<Context>();
    ctx->store = store;
    // The builder gets a plain pointer to what the context's store holds, so the store is put in
    // place first and has to stay there while the builder is in use.
    ctx->builder = std::make_unique<WallpaperBuilder>(ctx->store ? &*ctx->store : nullptr, services());
    WallpaperBuilder* b = ctx->builder.get();
    // Captures the bare builder, not the context: the context owns the reader, and a shared
    // pointer in the reader's own callback would keep the context alive for ever.
    ctx->reader = std::make_unique<BuilderDisplayReader>([b](const std::optional<DisplayScreen>& s) { b->screenChanged(s); }, hooks.screens);
    ctx->pictures = std::make_unique<DesktopPictureLoader>(hooks.desktopPicturePath, hooks.screens);
    return State{ctx};
}

views::View WallpaperBuilderView::body(const views::StateRef<State>& state, const views::Environment& env) const
{
    using namespace views;
    using namespace BuilderWindowParts;
    const Shared ctx = state->context;
    WallpaperBuilder& b = *ctx->builder;
    // The window's undo manager; a builder shown again after it went is handed it anew.
    b.setUndoManager(env[undoManager]);
    // Copied because the layout closure below can run after this view value is gone.
    const WallpaperBuilderHooks h = hooks;

    // Both tasks are keyed on a value: when wanted() or the thumbnails' id changes, the running
    // task is cancelled and a new one started, so an outdated drawing doesn't have to finish
    // first. The layout is chosen inside the reader, from the width the window really has.
    View content = GeometryReader([ctx, h](const GeometryProxy& proxy) { return layout(ctx, h, BuilderSections::isWide(proxy.size.width())); })
                       .onChange(b.item(), [ctx](const Item&, const Item& now) { ctx->builder->itemChanged(now); })
                       .navigationTitle(WallpaperBuilderView::title())
                       .task(ErasedValue(b.wanted()), [ctx](TaskContextBase t) { return ctx->builder->drawPreview(t); })
                       .task(ErasedValue(b.thumbnailTaskID()), [ctx](TaskContextBase t) { return ctx->builder->drawThumbnails(t); })
                       .onChange(env[reduceMotion], [ctx](const bool&, const bool& on) { ctx->builder->reduceMotion.set(on); }, true)
                       .onDisappear([ctx] { ctx->builder->disappear(); });
    content = lifecycle(content, ctx, env);
    content = tourHooks(content, ctx, h.tour);
    if (h.desktopConsent) {
        const Binding<bool> explains([ctx] { return ctx->builder->explainsDesktop(); }, [ctx](const bool& on) { ctx->builder->explainsDesktop.set(on); });
        // Opened by the permission handler in lifecycle(), and present only when the host supplies
        // the content. It can't be dismissed by a click or key outside its own controls, so that
        // content has to offer the way out.
        content = content.sheet(explains, [ctx, h] {
            return h.desktopConsent(*ctx->builder)
                .multilineTextAlignment(TextAlignment::center)
                .fixedSize(false, true)
                .padding(EdgeInsets{22, 22, 18, 22})
                .frame(360, std::nullopt)
                .interactiveDismissDisabled();
        });
    }
    content = namingAlert(content, ctx);
    return deleteConfirmation(content, ctx);
}
