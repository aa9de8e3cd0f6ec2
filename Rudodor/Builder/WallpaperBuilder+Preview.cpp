/*
 * Turns pointer, drag, pinch and key input on the preview into picked parts and into changes of
 * the deck's position and size. A drag first records a press; it then either moves the deck or, if
 * it ends as a click, picks the part under its start. Drag and pinch can overlap and share one
 * interaction, which ends only when neither has a start value left. Key steps skip the gesture
 * state and are recorded as edits of their own. Hit testing allows for a picture that lags behind
 * the current pick, since none is asked for during a gesture.
 */
#include "WallpaperBuilder.h"

#include "Display/LiveWallpaperPlacement.h"

#include <algorithm>
#include <cmath>

using LiveWallpaper::BuilderItem;
using Part = WallpaperParts::Part;

namespace {

// The sleeve and the lamp can be hit but have no options to open, so they count as not pickable,
// like no part at all.
bool pickable(std::optional<Part> part)
{
    return part && *part != Part::sleeve && *part != Part::lamp;
}

// The section that shows a part's options; the arm's are the turntable's.
BuilderItem itemFor(Part part)
{
    switch (part) {
    case Part::background: return BuilderItem::background;
    case Part::mat: return BuilderItem::mat;
    case Part::record: return BuilderItem::record;
    case Part::turntable:
    case Part::arm:
    case Part::sleeve:
    case Part::lamp: break;
    }
    return BuilderItem::turntable;
}

}  // namespace

const std::vector<Part>& WallpaperBuilder::tabOrder()
{
    static const std::vector<Part> order{Part::background, Part::mat, Part::record, Part::turntable, Part::arm};
    return order;
}

// The plain mean of the corner points: (0,0), (10,0), (10,4) and (0,4) give (5,2). No points give
// no centre, which also avoids dividing by zero.
std::optional<QPointF> WallpaperBuilder::centroid(const std::vector<QPointF>& points)
{
    if (points.empty()) return std::nullopt;
    QPointF sum;
    for (const QPointF& p : points) sum += p;
    return sum / double(points.size());
}

// Scales each axis on its own, so a screen of 1440 by 900 shown at 720 by 450 turns x 100 and
// width 200 into 50 and 100. The screen's size is divided by and must not be zero.
QRectF WallpaperBuilder::onPreview(const QRectF& r, QSizeF screen, QSizeF previewSize)
{
    const double kx = previewSize.width() / screen.width(), ky = previewSize.height() / screen.height();
    return QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky);
}

std::optional<Part> WallpaperBuilder::part(QPointF at, QSizeF previewSize, PartTest test) const
{
    const std::optional<WallpaperParts>& parts = drawingParts();
    const double w = previewSize.width(), h = previewSize.height();
    // The comparisons are written as negations so that a size that is not a number is turned away
    // too.
    if (!parts || !(w > 0) || !(h > 0) || !QRectF(0, 0, w, h).contains(at)) return std::nullopt;
    const Display& d = display();
    const Drawn& shown = drawn() ? *drawn() : standIn();
    if (!(d.size.width() > 0) || !(shown.screen.width() > 0)) return std::nullopt;
    // Where the deck belongs now, against where the picture on show still has it. They differ
    // during a drag or pinch and until the next drawing arrives.
    const QRectF current = onPreview(LiveWallpaper::placement(pick().look, pick().custom, d.size, d.insets).bounds, d.size, previewSize);
    const QRectF old = onPreview(LiveWallpaper::placement(shown.pick.look, shown.pick.custom, shown.screen, shown.insets).bounds, shown.screen, previewSize);
    QPointF probe = at;
    if (current != old) {
        if (!(current.width() > 0) || !current.contains(at)) return Part::background;
        // Carries the point over to the same relative place in the old bounds. With current bounds
        // at (200,100) sized 300 by 200 and old ones at (100,100) sized 150 by 100, the point
        // (260,140) is offset by (60,40) and lands on (130,120).
        const QPointF offset = at - current.topLeft();
        probe = old.topLeft() + QPointF(offset.x() * old.width() / current.width(), offset.y() * old.height() / current.height());
    }
    const QPointF inParts(probe.x() * parts->width / w, probe.y() * parts->height / h);
    return test == PartTest::press ? parts->hitTest(inParts) : parts->hoverHitTest(inParts);
}

void WallpaperBuilder::trackPointer(std::optional<QPointF> location, QSizeF previewSize)
{
    // The location is kept so that the hover can be worked out again without a new pointer event;
    // no location means no hovered part.
    pointer.set(location);
    updateHover(previewSize);
}

void WallpaperBuilder::updateHover(QSizeF previewSize)
{
    const std::optional<Part> hovered = pointer() ? part(*pointer(), previewSize, PartTest::hover) : std::nullopt;
    previewParts.hoveredPart.set(hovered);
    isOverGroup.set(WallpaperPress::movesGroup(hovered));
}

bool WallpaperBuilder::pointsAtPickablePart() const { return pickable(previewParts.hoveredPart()); }

void WallpaperBuilder::pickPart(std::optional<Part> part, bool inspectorShown)
{
    if (!pickable(part)) return;
    firstVisitHighlightedPart.set(std::nullopt);
    firstVisitCoordinator().registerClick();
    // A timer left from an outline must not act on the selection made here.
    outlineTask_.cancel();
    switch (*part) {
    case Part::turntable:
        scrollToGroupID.set(QStringLiteral("group-size"));
        // The counter changes even when the group is the same as last time, so picking the same
        // part twice still counts as a new request to scroll.
        scrollTrigger.set(scrollTrigger() + 1);
        break;
    case Part::arm:
        scrollToGroupID.set(QStringLiteral("group-arm"));
        scrollTrigger.set(scrollTrigger() + 1);
        armFocused.set(true);
        break;
    default: scrollToGroupID.set(std::nullopt); break;
    }
    // With the inspector on show, picking the same part again just keeps it selected; the closing
    // on a second pick below is for the popover alone.
    if (inspectorShown || showsInspector()) {
        item.set(itemFor(*part));
        previewParts.selectedPart.set(part);
        selectedFromPreview.set(true);
        return;
    }
    // With the inspector hidden a pick opens the part's popover, and picking it again closes it.
    if (previewParts.selectedPart() == part && selectedFromPreview()) {
        previewParts.selectedPart.set(std::nullopt);
        selectedFromPreview.set(false);
        return;
    }
    // A part reached with cyclePart also comes here, because that clears selectedFromPreview: its
    // first pick opens the popover instead of closing it.
    item.set(itemFor(*part));
    previewParts.selectedPart.set(part);
    selectedFromPreview.set(true);
}

void WallpaperBuilder::dismissPartPopover()
{
    previewParts.selectedPart.set(std::nullopt);
    selectedFromPreview.set(false);
}

// Gives the position fractions that would put the deck's centre on the mat's centre, or nothing
// when no mat is drawn or a size is missing.
std::optional<QPointF> WallpaperBuilder::matSnapTarget() const
{
    const std::optional<WallpaperParts>& parts = drawingParts();
    if (!parts || !(parts->width > 0) || !(parts->height > 0)) return std::nullopt;
    const auto mat = std::find_if(parts->regions.begin(), parts->regions.end(), [](const auto& r) { return r.part == Part::mat; });
    if (mat == parts->regions.end()) return std::nullopt;
    const std::optional<QPointF> centre = mat->center ? mat->center : centroid(mat->points);
    if (!centre) return std::nullopt;
    // The regions are in the drawing's own units over the whole screen it was drawn for; the
    // position fractions move the deck over the room its placement leaves on the display.
    const Drawn& shown = drawn() ? *drawn() : standIn();
    const Display& d = display();
    if (!(shown.screen.width() > 0) || !(shown.screen.height() > 0) || !(d.size.width() > 0)) return std::nullopt;
    const QPointF onDisplay(centre->x() * d.size.width() / parts->width, centre->y() * d.size.height() / parts->height);
    // Position is counted from the placement at 0, 0, so that placement is worked out with the
    // current size and only the position cleared.
    LiveWallpaper::Custom origin = pick().custom;
    origin.setX(0);
    origin.setY(0);
    const LiveWallpaper::Placement atOrigin = LiveWallpaper::placement(pick().look, origin, d.size, d.insets);
    if (!(atOrigin.room.width() > 0) || !(atOrigin.room.height() > 0)) return std::nullopt;
    const QPointF from = atOrigin.bounds.center();
    // If the mat's centre is at 800 on the display, the deck's centre at 720 when placed at 0, and
    // the room is 400 wide, x becomes 80 / 400 = 0.2.
    return QPointF((onDisplay.x() - from.x()) / atOrigin.room.width(), (onDisplay.y() - from.y()) / atOrigin.room.height());
}

void WallpaperBuilder::dragChanged(QPointF start, QSizeF translation, QSizeF previewSize, bool shift)
{
    if (!press()) {
        // The part is tested once, where the press began, so the drag keeps its target when the
        // pointer leaves it.
        press.set(WallpaperPress(part(start, previewSize, PartTest::press)));
        pressWasPinched.set(pinching() || pinchStart().has_value());
    }
    WallpaperPress moved = *press();
    moved.move(translation);
    press.set(moved);
    // A press that does not drag the turntable changes nothing here. Once a pinch has joined in,
    // the drag stays without effect until it is finished, so the deck does not jump when the pinch
    // ends first.
    if (!moved.dragsTurntable() || pinching() || pressWasPinched()) return;

    firstVisitCoordinator().registerClick();
    beginInteraction(Change::turntable);
    // The translation counts from the start of the drag, so it has to be added to the position at
    // the start; adding it to the current one would count earlier movement again.
    const QPointF from = dragStart() ? *dragStart() : QPointF(pick().custom.x(), pick().custom.y());
    dragStart.set(from);
    const Display& d = display();
    const QSizeF room = LiveWallpaper::placement(pick().look, pick().custom, d.size, d.insets).room;
    // The room as the preview shows it: the deck follows the pointer on both axes.
    const QRectF shownRoom = d.size.width() > 0 && d.size.height() > 0 ? onPreview(QRectF(QPointF(), room), d.size, previewSize) : QRectF();
    // A start of 0.1, a shown room 200 wide and a translation of 50 give 0.1 + 50 / 200 = 0.35. An
    // axis with no room keeps its start value.
    double x = shownRoom.width() > 0 ? from.x() + translation.width() / shownRoom.width() : from.x();
    double y = shownRoom.height() > 0 ? from.y() + translation.height() / shownRoom.height() : from.y();
    // Each axis snaps on its own, so the deck can line up with the mat's centre in one direction
    // only. Holding Shift turns snapping off.
    if (!shift) {
        if (const std::optional<QPointF> target = matSnapTarget()) {
            if (std::abs(x - target->x()) < snapDistance) x = target->x();
            if (std::abs(y - target->y()) < snapDistance) y = target->y();
        }
    }
    Pick p = pick();
    p.custom.setX(x);
    p.custom.setY(y);
    pick.set(p);
}

void WallpaperBuilder::dragEnded(QSizeF translation, bool inspectorShown)
{
    if (press()) {
        WallpaperPress moved = *press();
        moved.move(translation);
        press.set(moved);
        // Has to run before finishDrag, which clears the press and the pinch mark that this test
        // reads.
        if (moved.isClick() && !pinching() && !pressWasPinched() && !pinchStart() && moved.part) pickPart(moved.part, inspectorShown);
    }
    finishDrag();
}

void WallpaperBuilder::finishDrag()
{
    dragStart.set(std::nullopt);
    press.set(std::nullopt);
    pressWasPinched.set(false);
    // While a pinch is still going, the interaction is left open and pinchEnded closes it; that
    // method checks for a drag in the same way.
    if (!pinchStart()) endInteraction();
}

void WallpaperBuilder::pinchChanged(double magnification)
{
    pressWasPinched.set(true);
    beginInteraction(Change::turntable);
    // The magnification is relative to the start of the pinch, so it multiplies the size from
    // then: a start of 0.8 and a magnification of 1.5 give 1.2.
    const double from = pinchStart() ? *pinchStart() : pick().custom.size();
    pinchStart.set(from);
    Pick p = pick();
    p.custom.setSize(magnification * from);
    pick.set(p);
}

void WallpaperBuilder::pinchEnded()
{
    pinchStart.set(std::nullopt);
    if (!dragStart()) endInteraction();
}

void WallpaperBuilder::draggingReset()
{
    // Ends the drag without the click test in dragEnded, so nothing gets picked.
    dragging.set(false);
    finishDrag();
}

void WallpaperBuilder::pinchingReset()
{
    pinching.set(false);
    pinchEnded();
}

bool WallpaperBuilder::moveCommand(MoveDirection direction, bool shift)
{
    // Only the turntable itself takes the arrow keys; with the arm or another part selected the
    // key is reported as not handled.
    if (previewParts.selectedPart() != Part::turntable) return false;
    const double step = shift ? 0.05 : 0.01;
    switch (direction) {
    case MoveDirection::up: nudgeTurntable(0, -step); break;
    case MoveDirection::down: nudgeTurntable(0, step); break;
    case MoveDirection::left: nudgeTurntable(-step, 0); break;
    case MoveDirection::right: nudgeTurntable(step, 0); break;
    }
    return true;
}

void WallpaperBuilder::shiftTurntable(double dx, double dy)
{
    Pick p = pick();
    p.custom.setX(p.custom.x() + dx);
    p.custom.setY(p.custom.y() + dy);
    pick.set(p);
}

void WallpaperBuilder::nudgeTurntable(double dx, double dy)
{
    // Each key step is recorded as an edit, unlike a drag, which changes the pick many times
    // within one interaction.
    recordEdit([&] { shiftTurntable(dx, dy); }, Change::turntable);
}

void WallpaperBuilder::resizeTurntable(double delta)
{
    recordEdit(
        [&] {
            Pick p = pick();
            p.custom.setSize(p.custom.size() + delta);
            pick.set(p);
        },
        Change::turntable);
}

bool WallpaperBuilder::resizeKey(const QString& characters, bool command)
{
    if (previewParts.selectedPart() != Part::turntable || !command) return false;
    // The equals sign counts as plus, so the shortcut works without Shift on keyboards where both
    // share a key.
    if (characters == QLatin1String("+") || characters == QLatin1String("=")) {
        resizeTurntable(0.05);
        return true;
    }
    if (characters == QLatin1String("-")) {
        resizeTurntable(-0.05);
        return true;
    }
    return false;
}

// Going past either end clears the selection and returns false; it does not wrap round. Forwards
// from the arm selects nothing, and the next step forwards starts again at the background. A
// selected part outside the order is treated like no selection.
bool WallpaperBuilder::cyclePart(bool backwards)
{
    const auto& order = tabOrder();
    const std::optional<Part> selected = previewParts.selectedPart();
    const auto at = selected ? std::find(order.begin(), order.end(), *selected) : order.end();
    std::optional<Part> next;
    if (at == order.end()) {
        next = backwards ? order.back() : order.front();
    } else {
        // The index is signed, so stepping back from the first part gives -1 and fails the range
        // check below.
        const auto index = std::distance(order.begin(), at);
        const auto to = index + (backwards ? -1 : 1);
        if (to >= 0 && to < std::ssize(order)) next = order[std::size_t(to)];
    }
    selectedFromPreview.set(false);
    previewParts.selectedPart.set(next);
    return next.has_value();
}

bool WallpaperBuilder::clearPartSelection()
{
    // The pending outline timer is stopped as well, so it cannot act on a selection made after
    // this one is cleared.
    outlineTask_.cancel();
    selectedFromPreview.set(false);
    previewParts.selectedPart.set(std::nullopt);
    previewParts.hoveredPart.set(std::nullopt);
    return true;
}

bool WallpaperBuilder::openSelectedPart(bool inspectorShown)
{
    const std::optional<Part> selected = previewParts.selectedPart();
    if (!pickable(selected)) return false;
    // Goes the same way as a click, so with the inspector hidden, opening a part whose popover is
    // already open closes it.
    pickPart(selected, inspectorShown);
    return true;
}
