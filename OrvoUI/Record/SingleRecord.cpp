/*
 * Builds a small record inside a square of 124 units. body() stacks the shrunken surface, the worn
 * label, optional picture-disc grooves and the run-out text, then cuts the whole stack with
 * mask(). The adapter is added after that cut, because the hole would otherwise remove it.
 */
#include "Record/SingleRecord.h"

#include "Record/LiveRecord.h"
#include "Record/RecordLabel.h"
#include "Record/RingWear.h"
#include "Record/RunOutEtching.h"

#include <Color.h>
#include <Shape.h>

using namespace views;

namespace {

QRectF centred(double d) { return QRectF(62 - d / 2, 62 - d / 2, d, d); }

}  // namespace

Path SingleRecord::mask()
{
    // Both circles share one path, and body() fills it even-odd, so the inner one stays empty.
    // What remains is a ring from radius 7.75 to about 36.17.
    Path path;
    path.addEllipse(centred(diameter));
    path.addEllipse(centred(holeDiameter));
    return path;
}

SingleRecord::AdapterColors SingleRecord::adapterColors(bool isGlass)
{
    if (isGlass) return {Color::white(1, 0.7), Color::black().opacity(0)};
    return {LinearGradient{Gradient{Color::rgb255(255, 216, 74), Color::rgb255(233, 169, 21)}, UnitPoint::topLeading(),
                           UnitPoint::bottomTrailing()},
            Color::black().opacity(0.3)};
}

View SingleRecord::adapter(bool isGlass)
{
    const AdapterColors c = adapterColors(isGlass);
    std::vector<View> parts;
    for (int i = 0; i < 3; ++i) {
        // The offset precedes the rotation, so the arms fan out at 20, 140 and 260 degrees. Each
        // spans 1.2 to 7.2 from the centre and ends inside the ring, which covers 6.1 to 7.6.
        parts.push_back(Capsule(RoundedCornerStyle::continuous)
                            .fill(c.fill)
                            .overlay(Capsule(RoundedCornerStyle::continuous).stroke(c.edge, 0.3))
                            .frame(2.6, 6)
                            .offset(0, -4.2)
                            .rotationEffect(Angle::degrees(i * 120 + 20), UnitPoint::center()));
    }
    parts.push_back(Circle().strokeBorder(c.fill, 1.5).frame(15.2, 15.2));
    parts.push_back(Circle().stroke(c.edge, 0.3).frame(15.2, 15.2));
    parts.push_back(Circle().fill(c.fill).overlay(Circle().stroke(c.edge, 0.3)).frame(6, 6));
    parts.push_back(Circle().fill(Color::white(0.12)).frame(1.8, 1.8));
    return ZStack(std::move(parts));
}

View SingleRecord::body() const
{
    const double labelSide = labelDiameter(isPicture);
    StrokeStyle edge;
    edge.lineWidth = 0.6;
    const View label = WornLabel{state.wearLevel}
                           .applied(View(RecordLabel{state, artwork, isGlass, isPicture}))
                           .frame(labelSide, labelSide)
                           .clipShape(Circle())
                           .overlay(Circle().stroke(Color::black().opacity(isPicture ? 0 : 0.3), edge));
    // The surface is laid out at 124 and then scaled, so its proportions stay those of a full-size
    // record. The mask path is in the square's own coordinates and must be moved to the frame's
    // corner.
    const View disc = ZStack({
                          dodaz.frame(side, side).scaleEffect(scale),
                          label,
                          isPicture ? View(PictureDiscGrooves{18.5, 34.5}) : View(),
                          View(RunOutEtching{state, labelRadius, isPicture}),
                      })
                          .frame(side, side)
                          .mask(Shape([p = mask().qpath()](const QRectF& frame) { return p.translated(frame.topLeft()); }, false)
                                    .fill(Color::black(), FillStyle{true, true}));
    return ZStack({disc, adapter(isGlass)}).frame(side, side);
}
