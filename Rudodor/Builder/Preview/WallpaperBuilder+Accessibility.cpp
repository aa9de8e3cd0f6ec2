/*
 * Builds the screen-reader layer over the preview: an invisible element for each entry of
 * accessibleParts, placed where that part is drawn. partElements stacks them, and partElement asks
 * partRect for the place and partValue for the spoken state. A press runs activatePart, which
 * hands over to pickPart, while the turntable's element also gets the move and resize actions.
 * Pointer input passes through the whole layer to the picture beneath.
 */
#include "TurntableAccessibilityActions.h"
#include "WallpaperBuilder.h"

#include "Display/LiveWallpaperLooks.h"
#include "Display/LiveWallpaperPresets.h"

#include <Controls/Controls.h>
#include <Color.h>

#include <QAccessibleActionInterface>

#include <cmath>

using namespace views;
using Part = WallpaperParts::Part;
using LiveWallpaper::Custom;

views::View TurntableAccessibilityActionsModifier::body(const View& content) const
{
    if (!isTurntable) return content;
    // The handlers are copied into the closures, because partElement keeps this modifier as a
    // local that is gone by the time an action runs.
    const auto nudge = onNudge;
    const auto resize = onResize;
    // An empty handler makes the action do nothing; calling an empty std::function would throw.
    const auto move = [nudge](double dx, double dy) {
        return [nudge, dx, dy] {
            if (nudge) nudge(dx, dy);
        };
    };
    const auto grow = [resize](double delta) {
        return [resize, delta] {
            if (resize) resize(delta);
        };
    };
    // dx grows to the right and dy grows downwards, so Move Up sends (0, -0.01) and Make Smaller
    // sends -0.05.
    return content.accessibilityAction(QStringLiteral("Move Left"), move(-moveStep, 0))
        .accessibilityAction(QStringLiteral("Move Right"), move(moveStep, 0))
        .accessibilityAction(QStringLiteral("Move Up"), move(0, -moveStep))
        .accessibilityAction(QStringLiteral("Move Down"), move(0, moveStep))
        .accessibilityAction(QStringLiteral("Make Larger"), grow(sizeStep))
        .accessibilityAction(QStringLiteral("Make Smaller"), grow(-sizeStep));
}

namespace {

// The desk the pick shows, or none for the desktop picture.
std::optional<Custom::Desk> shownDesk(const WallpaperBuilder::Pick& pick)
{
    // Tested before the custom desk, so a desk still set in the pick is ignored while the look is
    // see-through.
    if (LiveWallpaper::isSeeThrough(pick.look)) return std::nullopt;
    return pick.custom.desk().value_or(LiveWallpaper::ownParts(pick.look).desk);
}

QString colourKind(bool isAlbum) { return isAlbum ? QStringLiteral("Album") : QStringLiteral("Custom"); }

}  // namespace

// The order here is the order of the layers in partElements, with the background first. The list
// is built once and stays valid, so handing out a reference is fine.
const std::vector<Part>& WallpaperBuilder::accessibleParts()
{
    static const std::vector<Part> parts{Part::background, Part::mat, Part::record, Part::turntable, Part::arm};
    return parts;
}

std::optional<QRectF> WallpaperBuilder::partRect(Part part, QSizeF previewSize, QRectF deckRect) const
{
    // The drawn geometry wins. The fallbacks below also serve when parts exist but hold no
    // rectangle for this one; mat, record and arm have no fallback and then get no element.
    if (const auto& parts = drawingParts()) {
        if (auto r = WallpaperPartGeometry::partRect(part, *parts, previewSize)) return r;
    }
    if (part == Part::background) return QRectF(QPointF(0, 0), previewSize);
    if (part == Part::turntable) return deckRect;
    return std::nullopt;
}

QString WallpaperBuilder::partValue(Part part) const
{
    const Pick& p = pick();
    const Custom& c = p.custom;
    const std::optional<Custom::Desk> desk = shownDesk(p);
    switch (part) {
    case Part::background: {
        if (!desk) return QStringLiteral("Your Wallpaper");
        QString value = LiveWallpaper::name(*desk);
        if (*desk == Custom::Desk::inkpaper && c.pattern()) value += QStringLiteral(", ") + LiveWallpaper::name(*c.pattern());
        return value;
    }
    case Part::mat: {
        // An empty desk never equals inkpaper, so a see-through look goes on to name its mat.
        if (desk == Custom::Desk::inkpaper) return QStringLiteral("The paper is the mat in Ink & Paper");
        QString value = LiveWallpaper::name(c.pad().value_or(LiveWallpaper::ownParts(p.look).pad));
        // A mat in its own colour is read by name alone; an album colour adds ", Album" and other
        // kinds add ", Custom".
        if (const auto& color = c.padColor(); color && color->kind() != Custom::PadColor::Kind::own)
            value += QStringLiteral(", ") + colourKind(color->kind() == Custom::PadColor::Kind::album);
        return value;
    }
    // Rounded, not cut: 0.29 * 100 comes out just under 29 in floating point and would otherwise
    // be read as 28%.
    case Part::turntable: return QString::number(std::llround(c.size() * 100)) + QLatin1Char('%');
    case Part::record: {
        const Custom::RecordStyle style = c.recordStyle().value_or(Custom::RecordStyle::classic);
        // The picture style is read without a colour, so this must return before the colour is
        // worked out.
        if (style == Custom::RecordStyle::picture) return LiveWallpaper::name(style);
        const auto& dodaz = c.dodaz();
        const QString colour = !dodaz || dodaz->kind() == Custom::Dodaz::Kind::black ? QStringLiteral("Black")
                                                                                     : colourKind(dodaz->kind() == Custom::Dodaz::Kind::album);
        return LiveWallpaper::name(style) + QStringLiteral(", ") + colour;
    }
    case Part::arm: {
        const QString shape = LiveWallpaper::name(c.arm().value_or(Custom::Arm::straight));
        // A set armColor hides the finish, even when armFinish is set too.
        const QString finish = c.armColor() ? QStringLiteral("Custom") : LiveWallpaper::name(c.armFinish().value_or(Custom::ArmFinish::silver));
        return shape + QStringLiteral(", ") + finish;
    }
    // Neither is in accessibleParts, so they have no text. Without a default case, compilers that
    // check enum switches can point out a newly added part.
    case Part::sleeve:
    case Part::lamp: break;
    }
    return {};
}

// Say the record was picked from the preview and the arm is pressed: the condition fails, so
// selectedPart still holds the record when pickPart is called with the arm.
void WallpaperBuilder::activatePart(Part part, bool inspectorShown)
{
    // Selected first, so its outline shows at once. But while another part is picked from the
    // preview, selecting first would make the pick below look like a second pick of the same part,
    // which closes it: the other part's options would close and this part's would never open.
    if (!selectedFromPreview() || previewParts.selectedPart() == part) previewParts.selectedPart.set(part);
    pickPart(part, inspectorShown);
}

// The frame is kept at least 1 by 1, so a part with no width or height still gets an element.
// inspectorShown is captured as it was at build time, so the elements must be rebuilt when it
// changes.
View WallpaperBuilder::partElement(Part part, bool inspectorShown, QSizeF previewSize, QRectF deckRect)
{
    const std::optional<QRectF> frame = partRect(part, previewSize, deckRect);
    if (!frame) return EmptyView();
    const QString name = displayName(part);
    const auto live = [this](auto run) { return whileAlive(run); };
    // Qt's default action on an element is its press: the element offers it first, before any named
    // action, and the picture beneath keeps the pointer (the element takes no clicks).
    const View element = Color::clear()
                             .frame(std::max(frame->width(), 1.0), std::max(frame->height(), 1.0))
                             .accessibilityElement(AccessibilityChildBehavior::ignore)
                             .accessibilityLabel(name + QStringLiteral(", ") + partValue(part))
                             .accessibilityHint(QStringLiteral("Opens ") + name + QStringLiteral(" options"))
                             .accessibilityAddTraits(AccessibilityTraits::isButton)
                             .accessibilityAction(QAccessibleActionInterface::pressAction(),
                                                  live([part, inspectorShown](WallpaperBuilder& b) { b.activatePart(part, inspectorShown); }));
    // Built for all parts alike; for those other than the turntable the flag is false and body
    // returns the element unchanged.
    const TurntableAccessibilityActionsModifier actions{
        part == Part::turntable, live([](WallpaperBuilder& b, double dx, double dy) { b.nudgeTurntable(dx, dy); }),
        live([](WallpaperBuilder& b, double delta) { b.resizeTurntable(delta); })};
    // Placed by its centre: a part at (100, 50) measuring 40 by 20 goes to (120, 60).
    return actions.body(element).allowsHitTesting(false).position(frame->center());
}

View WallpaperBuilder::partElements(bool inspectorShown, QSizeF previewSize, QRectF deckRect)
{
    std::vector<View> elements;
    for (Part part : accessibleParts()) elements.push_back(partElement(part, inspectorShown, previewSize, deckRect));
    // Part rectangles count from the preview's top left corner, so the stack needs the same size
    // and alignment for the positions to match the picture.
    return ZStack(Alignment::topLeading(), elements).frame(previewSize.width(), previewSize.height(), Alignment::topLeading());
}
