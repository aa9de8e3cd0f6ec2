// The polished pieces of the classic arm for the frost, prism, nightglow and sorbet looks: a chrome
// tube with a highlight line, dark collars, a detailed headshell and a pivot of a translucent plinth
// under a dark bearing with a bright cap.

#include "Arm/TonearmView.h"

#include "Arm/ThemedTonearm.h"
#include "Shape.h"

#include <algorithm>

using namespace views;

// The stops are uneven on purpose: the brightest, 0.97, lies left of the middle at 0.36, and the
// small rise at 0.88 breaks up the dark side like a reflection. Anything meant to sit on the
// bright band has to match that 0.36.
const LinearGradient& armChromeGradient()
{
    static const LinearGradient g{Gradient{{Color::white(0.46), 0},
                                           {Color::white(0.66), 0.14},
                                           {Color::white(0.97), 0.36},
                                           {Color::white(0.78), 0.48},
                                           {Color::white(0.40), 0.72},
                                           {Color::white(0.56), 0.88},
                                           {Color::white(0.30), 1}},
                                  UnitPoint::leading(), UnitPoint::trailing()};
    return g;
}

// Shared by the straight collars, the curved tube's collars and the headshell, so a change here
// shows in all three.
const LinearGradient& armCollarGradient()
{
    static const LinearGradient g{Gradient{{Color::rgb255(24, 24, 27), 0},
                                           {Color::rgb255(70, 70, 76), 0.32},
                                           {Color::rgb255(38, 38, 42), 0.62},
                                           {Color::rgb255(14, 14, 16), 1}},
                                  UnitPoint::leading(), UnitPoint::trailing()};
    return g;
}

// Gives each band's start below the tube's top and its height, as shares of the record size. Both
// tube shapes take their collars from here, which keeps them at matching places.
std::array<CollarBand, 2> collarBands(double recordSize, bool isSmall)
{
    const double r = recordSize;
    // The small arm shrinks the two distances by different factors, while the band heights stay
    // the same for both sizes.
    const double k = isSmall ? 0.6 : 1, kk = isSmall ? 0.8 : 1;
    const double l = (isSmall ? 0.726 : 0.86) * r;
    // For a record of 100 the normal arm gets bands at 5 and 76.5, with heights 5.5 and 5. The
    // small arm gets 2.6 and 64.1 with the same heights.
    return {CollarBand{0.06 * r * k - 0.01 * r, 0.055 * r}, CollarBand{l - 0.05 * r * kk - 0.045 * r, 0.05 * r}};
}

View tubeHighlight(double, double tubeLength, double tubeWidth)
{
    // The line is one tube width shorter than the tube, so when centred it stops half a width
    // before each end. Its shift of 0.14 to the left puts it at 0.36 of the width, on the chrome
    // gradient's brightest stop.
    return Capsule().fill(Color::white().opacity(0.9)).frame(0.5, tubeLength - tubeWidth).offset(-0.14 * tubeWidth, 0);
}

View collars(double recordSize, bool isSmall, double, double tubeWidth)
{
    std::vector<View> bands;
    for (const CollarBand& band : collarBands(recordSize, isSmall)) {
        const Shape shape = RoundedRectangle(0.3 * tubeWidth, RoundedCornerStyle::continuous);
        // At 1.4 times the tube's width a collar stands out by 0.2 of that width on each side.
        bands.push_back(shape.fill(armCollarGradient())
                            .overlay(shape.strokeBorder(Color::white().opacity(0.14), 0.4))
                            .frame(1.4 * tubeWidth, band.height)
                            .offset(0, band.y));
    }
    // Top alignment is what makes band.y count from the tube's upper end. Centring would shift the
    // bands, each by a different amount.
    return ZStack(Alignment::top(), bands);
}

View polishedCurvedTube(const Path& path, double recordSize, double tubeLength, double w)
{
    // The chrome is layered from strokes here instead of one gradient across the tube: a
    // full-width grey, a darker stroke, then narrowing brighter ones. The third values are
    // negative for the bright strokes and positive for the dark one, which keeps them apart.
    std::vector<CurvedTubeStroke> strokes{
        {Color::white(0.46), roundLine(w)},
        {Color::white(0.32), roundLine(0.3 * w), 0.3 * w},
        {Color::white(0.72), roundLine(0.55 * w), -0.12 * w},
        {Color::white(0.95), roundLine(0.26 * w), -0.15 * w},
        {Color::white().opacity(0.9), roundLine(0.5), -0.15 * w},
    };
    // The collar gradient runs across the arm's frame, as it does over the straight tube's collars.
    const LinearGradient collar{armCollarGradient().gradient, GradientPoint(QPointF(0, 0)),
                                GradientPoint(QPointF(0.07 * recordSize, 0))};
    // The curved tube uses the full-size bands, hence the fixed false.
    for (const CollarBand& band : collarBands(recordSize, false)) {
        // Bands are given in points but the stroke takes shares of the path, so tubeLength must
        // not be zero. With a record of 100 and a tube of 86, the first band runs from about 0.058
        // to 0.122. The 1.4 matches the straight collars.
        strokes.push_back({collar, StrokeStyle::withWidth(1.4 * w), 0,
                           std::pair{band.y / tubeLength, (band.y + band.height) / tubeLength}});
    }
    return curvedTubeStrokes(path, std::move(strokes));
}

View polishedHeadshell(double recordSize)
{
    const double r = recordSize;
    return GeometryReader([r](const GeometryProxy& g) {
        const double hw = g.size.width(), hh = g.size.height();
        const double c = 0.015 * r;
        // The rim is a tenth of the width but at least 0.8: a width of 6 gives 0.8 and a width of
        // 10 gives 1.
        const double i = std::max(0.1 * hw, 0.8);
        const Shape shell = RoundedRectangle(c, RoundedCornerStyle::continuous);
        // The panel lies inside the rim and needs a tighter corner. On a small record the
        // difference can fall below zero, for example 0.3 - 0.48 at size 20, so it is held at 0.
        const Shape panel = RoundedRectangle(std::max(c - 0.6 * i, 0.0), RoundedCornerStyle::continuous);
        // The order matters: the panel covers the shell's middle, the bevel and dark outline go
        // over the edge, and the two seam lines come last, one dark and one light, at 76 % of the
        // height.
        const View shellStack = ZStack({
            shell.fill(armCollarGradient()),
            panel.fill(LinearGradient{Gradient{Color::white().opacity(0.07), Color::white().opacity(0.01)},
                                      UnitPoint::top(), UnitPoint::bottom()})
                .overlay(panel.strokeBorder(Color::black().opacity(0.45), 0.4))
                .padding(i),
            shell.strokeBorder(LinearGradient{Gradient{{Color::white().opacity(0.5), 0},
                                                       {Color::white().opacity(0.12), 0.35},
                                                       {Color::black().opacity(0), 0.6},
                                                       {Color::black().opacity(0.5), 1}},
                                              UnitPoint::topLeading(), UnitPoint::bottomTrailing()},
                               0.7 * i),
            shell.strokeBorder(Color::black().opacity(0.6), 0.35),
            VStack(0.0, {Rectangle().fill(Color::black().opacity(0.7)).frame(std::nullopt, 0.4),
                         Rectangle().fill(Color::white().opacity(0.14)).frame(std::nullopt, 0.4)})
                .padding(Edges::horizontal, i)
                .frame(hw, 0.8)
                .position(0.5 * hw, 0.76 * hh),
        });
        // The shell is last and hides the inner parts of the pieces before it. The dark block
        // shows 1.3 points below it, the tip reaches one point further, and the side bar sticks
        // out by 16 % of the width.
        return ZStack(Alignment::topLeading(),
                      {
                          RoundedRectangle(0.0075 * r, RoundedCornerStyle::continuous)
                              .fill(Color::rgb255(6, 6, 7))
                              .frame(0.66 * hw, 0.5 * hh)
                              .offset(0.17 * hw, 0.5 * hh + 1.3),
                          Capsule().fill(Color::white(0.82)).frame(0.6, 1.4).offset(0.5 * hw - 0.3, hh + 0.9),
                          Capsule()
                              .fill(LinearGradient{Gradient{Color::white(0.95), Color::white(0.42)}, UnitPoint::top(),
                                                   UnitPoint::bottom()})
                              .overlay(Capsule().stroke(Color::black().opacity(0.35), 0.3))
                              .frame(0.32 * hw, 1.2)
                              .offset(0.84 * hw, 0.7 * hh),
                          shellStack.frame(hw, hh),
                      });
    });
}

View polishedPivot(double recordSize, bool isSmall, QPointF pivot)
{
    const double r = recordSize;
    // The unit is 1 for a record of 130 and scales the shadows, so they keep their proportion at
    // other sizes.
    const double u = r / 130;
    const double d1 = 0.1875 * r * (isSmall ? 0.6 : 1);
    // At size 130 the normal arm has d1 = 24.375 and d2 = 16.25. The small one has 14.625 and
    // 11.7, so the bearing fits within d1 in both.
    const double d2 = isSmall ? 0.09 * r : d1 / 1.5;
    // For the small arm the plinth turns fully transparent but stays in the stack.
    const View plinth =
        Circle()
            .fill(Color::white().opacity(0.24))
            .overlay(Circle().fill(RadialGradient{Gradient{Color::clear(), Color::black().opacity(0.08)},
                                                  UnitPoint{0.45, 0.4}, 0.3 * d1, 0.55 * d1}))
            .overlay(Circle().strokeBorder(LinearGradient{Gradient{Color::white().opacity(0.75),
                                                                   Color::white().opacity(0.2),
                                                                   Color::black().opacity(0.12)},
                                                          UnitPoint::top(), UnitPoint::bottom()},
                                           0.6))
            .overlay(Circle().stroke(Color::black().opacity(0.08), 0.5))
            .shadow(Color::black().opacity(0.14), 2 * u, 0, 1.2 * u)
            .frame(d1, d1)
            .opacity(isSmall ? 0 : 1);
    // The rim is 7 % of the bearing but never thinner than 0.6, a limit that takes effect below a
    // diameter of about 8.6. The cap is painted last, over the rim's middle.
    const View bearing =
        ZStack({
            Circle().fill(RadialGradient{Gradient{Color::rgb255(90, 90, 97), Color::rgb255(34, 34, 38),
                                                  Color::rgb255(10, 10, 11)},
                                         UnitPoint{0.36, 0.3}, 0, 0.62 * d2}),
            Circle().strokeBorder(LinearGradient{Gradient{{Color::white().opacity(0.55), 0},
                                                          {Color::white().opacity(0), 0.45},
                                                          {Color::black().opacity(0), 0.6},
                                                          {Color::black().opacity(0.7), 1}},
                                                 UnitPoint::topLeading(), UnitPoint::bottomTrailing()},
                                  std::max(0.07 * d2, 0.6)),
            Circle()
                .fill(RadialGradient{Gradient{Color::white(), Color::white(0.7), Color::white(0.35)},
                                     UnitPoint{0.35, 0.3}, 0, 0.18 * d2})
                .overlay(Circle().stroke(Color::black().opacity(0.5), 0.4))
                .frame(0.3 * d2, 0.3 * d2),
        })
            .frame(d2, d2)
            .shadow(Color::black().opacity(0.4), 0.6 * u, 0, 0.5 * u)
            .shadow(Color::black().opacity(0.22), 2.5 * u, 0, 2 * u);
    // The stack is framed at d1, so moving its top left corner to half of d1 before the pivot puts
    // the common centre on the pivot. This holds when the parent places the view at its own top
    // left.
    return ZStack({plinth, bearing}).frame(d1, d1).offset(pivot.x() - d1 / 2, pivot.y() - d1 / 2);
}
