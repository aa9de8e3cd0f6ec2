/*
 * Lays out and draws the options card beside a part, working everything out afresh from the part's
 * rectangle and the preview's bounds. The side is chosen first, the card is placed on that side at
 * its nominal size, and the result is then fitted to the height the preview really leaves. The
 * view stacks three layers: a clear backdrop and a hidden Escape button, which both call the
 * dismiss callback, and the card above them. Nothing here removes the card; that is left to the
 * callback's owner.
 */
#include "WallpaperPartPopover.h"

#include <Animation.h>
#include <Containers/Containers.h>
#include <Controls/ControlStyles.h>
#include <Controls/Controls.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>
#include <Transition.h>

#include <algorithm>
#include <cmath>

using namespace views;
using Part = WallpaperParts::Part;

namespace {

// The side and the placed rectangle are both worked out from this one size, even when the card is
// drawn shorter, so the two always agree.
const QSizeF nominalSize(WallpaperPartPopover::cardWidth, WallpaperPartPopover::nominalHeight);

// The diamond on the card's side that faces the part, half of it standing out towards the part.
View arrow(::PopoverEdge edge)
{
    // The frame is 12 wide, so its centre lies 6 inside the side it is aligned to; the offsets of
    // 6 below bring the centre onto the card's edge.
    const View diamond = Rectangle()
                             .fill(Color::rgb255(40, 37, 35, 0.92))
                             .overlay(Rectangle().strokeBorder(Color::white().opacity(0.14), 1))
                             .frame(12, 12)
                             .rotationEffect(Angle::degrees(45));
    switch (edge) {
    case ::PopoverEdge::leading: return diamond.offset(6, 0);
    case ::PopoverEdge::trailing: return diamond.offset(-6, 0);
    case ::PopoverEdge::top: return diamond.offset(0, 6);
    case ::PopoverEdge::bottom: return diamond.offset(0, -6);
    }
    return diamond;
}

// The arrow sits on the side opposite to the card's own: a card on the leading side of its part
// carries the arrow on its trailing side.
Alignment arrowSide(::PopoverEdge edge)
{
    switch (edge) {
    case ::PopoverEdge::leading: return Alignment::trailing();
    case ::PopoverEdge::trailing: return Alignment::leading();
    case ::PopoverEdge::top: return Alignment::bottom();
    case ::PopoverEdge::bottom: return Alignment::top();
    }
    return Alignment::center();
}

}  // namespace

View WallpaperPartPlaceholderContent::body() const
{
    const QString name = displayName(part);
    // The sentence keeps its full height and wraps, while the minimum height stops the card's
    // content from collapsing around two short lines.
    return VStack(HorizontalAlignment::leading(), 10,
                  {HStack(VerticalAlignment::firstTextBaseline(),
                          {Text(name).font(Font::body()).fontWeight(FontWeight::semibold).foregroundColor(Color::primary()), Spacer()}),
                   Text(QStringLiteral("Options for %1 will appear here.").arg(name))
                       .font(Font::callout())
                       .foregroundColor(Color::secondary())
                       .fixedSize(false, true)})
        .frame(FlexFrame().minHeight(90));
}

WallpaperPartPopover::WallpaperPartPopover(Part part, QRectF partRect, QRectF previewBounds, std::function<void()> onDismiss,
                                           std::function<View()> content)
    : part(part), partRect(partRect), previewBounds(previewBounds), onDismiss(std::move(onDismiss)), content(std::move(content))
{
}

// The content callback holds its own copy of the part, since it is called later, each time the
// body is built.
WallpaperPartPopover::WallpaperPartPopover(Part part, QRectF partRect, QRectF previewBounds, std::function<void()> onDismiss)
    : WallpaperPartPopover(part, partRect, previewBounds, std::move(onDismiss), [part] { return View(WallpaperPartPlaceholderContent{part}); })
{
}

::PopoverEdge WallpaperPartPopover::edge() const { return WallpaperPartGeometry::popoverEdge(partRect, previewBounds, nominalSize); }

QRectF WallpaperPartPopover::popoverRect() const
{
    return WallpaperPartGeometry::popoverRect(partRect, edge(), previewBounds, nominalSize, 8);
}

// Leaves 32 points of the preview free: a preview 200 high gives a card of 168, and from 272
// upwards it stays at 240. The outer limit keeps a preview lower than 32 from giving a negative
// height.
double WallpaperPartPopover::cardHeight() const { return std::max(0.0, std::min(nominalHeight, previewBounds.height() - 32)); }

QRectF WallpaperPartPopover::cardRect() const
{
    const QRectF placed = popoverRect();
    const double h = cardHeight();
    const double top = previewBounds.top() + 8;
    // Keeps the placed centre but holds the card 8 points inside the preview. In a preview from 0
    // to 200 the card is 168 high, so its top may lie between 8 and 24. The top limit is applied
    // last and wins if both cannot be met.
    const double y = std::max(top, std::min(placed.center().y() - h / 2, previewBounds.bottom() - 8 - h));
    return QRectF(placed.left(), y, placed.width(), h);
}

View WallpaperPartPopover::body(const Environment& env) const
{
    const ::PopoverEdge side = edge();
    // Moved by an offset rather than placed, so that it glides when the part moves.
    const QPointF corner = cardRect().topLeft() - previewBounds.topLeft();
    const Shape shape = RoundedRectangle(14, RoundedCornerStyle::continuous);
    // The click and key handlers outlive this call, so they capture a copy of the callback instead
    // of reaching through this object.
    const std::function<void()> dismiss = onDismiss;

    const View scroll = ScrollView(ScrollAxes::vertical, true,
                                   VStack(HorizontalAlignment::leading(), 24, {content ? content() : EmptyView()})
                                       .frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::topLeading()))
                                       .padding(20));
    // The order of the modifiers matters: the clip comes before the shadow and the arrow, because
    // both reach outside the rounded shape and would be cut off by it.
    const View card = scroll.frame(cardWidth, cardHeight())
                          .background(ZStack({MaterialFill(Material::regular), shape.fill(Color::rgb255(40, 37, 35, 0.88))}))
                          .clipShape(shape)
                          .overlay(shape.strokeBorder(Color::white().opacity(0.14), 1))
                          .shadow(Color::black().opacity(0.55), 24, 0, 10)
                          .overlay(arrow(side), arrowSide(side))
                          // A click on the card stays on the card: only the backdrop closes it.
                          .contentShape(shape)
                          .onTapGesture([] {})
                          .environment(colorScheme, ColorScheme::dark)
                          .tag(QStringLiteral("part-popover-card"))
                          .offset(corner)
                          .transition(AnyTransition::opacity());
    // The explicit shape makes the whole area take clicks although nothing visible is drawn there.
    const View backdrop = Color::clear()
                              .contentShape(Rectangle())
                              .onTapGesture([dismiss] {
                                  if (dismiss) dismiss();
                              })
                              .tag(QStringLiteral("part-popover-backdrop"));
    // Escape closes it wherever the focus is; the hidden button takes the key before the window does.
    const View escape = Button(QString(), [dismiss] {
                            if (dismiss) dismiss();
                        })
                            .keyboardShortcut(KeyboardShortcut::cancelAction())
                            .frame(0, 0)
                            .clipped()
                            .opacity(0)
                            .accessibilityHidden(true);
    // With reduced motion the card still follows the part, but with a short ease in place of the
    // spring.
    const Animation motion = env[reduceMotion] ? Animation::easeInOut(0.15) : Animation::spring(0.25, 0.8);
    // The card comes last so that it lies over the backdrop and gets its clicks first. The
    // top-leading alignment is what the card's offset is measured from. The animation is tied to
    // the part's rectangle, so only a change of that sets it off.
    return ZStack(Alignment::topLeading(), {backdrop, escape, card})
        .frame(previewBounds.width(), previewBounds.height(), Alignment::topLeading())
        .animation(motion, AnimationValue(partRect))
        .transition(AnyTransition::opacity());
}
