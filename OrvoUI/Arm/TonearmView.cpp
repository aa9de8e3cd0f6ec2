#include "Arm/TonearmView.h"

#include "Canvas.h"
#include "Deck/DeckEnvironment.h"
#include "EnvironmentValues.h"
#include "Player/TonearmSweep.h"
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace views;

namespace {

constexpr double straightTubeTurn = 0.5404195002705842;  // radians, the S-tube's chord from the vertical

double clampShare(double v)
{
    if (std::isnan(v) || v < 0) return 0;
    return std::min(v, 1.0);
}

StrokeStyle roundStroke(double width)
{
    StrokeStyle s;
    s.lineWidth = width;
    s.lineCap = LineCap::round;
    return s;
}

StrokeStyle buttStroke(double width)
{
    StrokeStyle s;
    s.lineWidth = width;
    return s;
}

}  // namespace

TonearmView TonearmView::reading(const Environment& env) const
{
    TonearmView v = *this;
    v.movesTonearm = env[::movesTonearm];
    v.timelineDate = env[::timelineDate];
    v.options = env[deckOptions];
    v.reduceMotion = env[accessibilityReduceMotion];
    v.isSmall = env[isSmallWidget];
    v.look = env[classicLookKey];
    v.layer = env[deckLayer];
    return v;
}

double TonearmView::armAngle(Date now) const
{
    if (!state.isPlaying) return isSmall ? -9 : -4;
    TonearmSweep sweep;
    if (options.sevenInch.value_or(false) && state.isSingle.value_or(false)) {
        sweep = isSmall ? TonearmSweep{21, 27} : TonearmSweep::classicSingle();
    } else if (isSmall) {
        sweep = {4.2, 18.5};
    } else {
        sweep = {14.4, options.labelSize == LabelSize::large ? 27.5 : 30};
    }
    if (movesTonearm) {
        if (const std::optional<double> f = state.fractionPlayed(timelineDate.value_or(now)))
            return sweep.start + (sweep.end - sweep.start) * clampShare(*f);
    }
    const double usual = isSmall ? 7.9 : 25;
    const double x = options.armPosition.value_or((usual - sweep.start) / (sweep.end - sweep.start));
    return sweep.start + (sweep.end - sweep.start) * clampShare(x);
}

bool TonearmView::isPolished() const
{
    if (isGlass) return false;
    return look == ClassicLook::frost || look == ClassicLook::prism || look == ClassicLook::nightglow
        || look == ClassicLook::sorbet;
}

ShapeStyle TonearmView::tubeStyle() const
{
    if (isGlass) return Color::white().opacity(0.8);
    return LinearGradient{Gradient{Color::white(0.9), Color::white(0.6)}, UnitPoint::leading(), UnitPoint::trailing()};
}

QPointF TonearmView::pivotPoint() const
{
    const double r = recordSize;
    return isSmall ? QPointF(0.95 * r, 0.031 * r) : QPointF(0.98 * r, 0.05 * r);
}

double TonearmView::tubeLength() const { return (isSmall ? 0.726 : 0.86) * recordSize; }
double TonearmView::tubeWidth() const { return 0.03 * recordSize * (isSmall ? 0.6 : 1); }

QSizeF TonearmView::headshellSize() const
{
    const double k = isSmall ? 0.8 : 1;
    return {0.07 * recordSize * k, 0.11 * recordSize * k};
}

Path TonearmView::curvedTubePath() const
{
    Path p;
    p.move({170, 34});
    p.curve({144, 112}, {173, 68}, {164, 96});
    p.curve({113, 129}, {124, 128}, {118, 126});
    const double scale = tubeLength() / std::hypot(57.0, 95.0);
    QTransform rotate;
    rotate.rotateRadians(-straightTubeTurn);
    const QTransform t = QTransform::fromTranslate(-170, -34) * rotate * QTransform::fromScale(scale, scale)
                       * QTransform::fromTranslate(0.035 * recordSize, 0);
    return p.applying(t);
}

View TonearmView::body() const
{
    const TonearmView self = *this;
    return EnvironmentReader([self](const Environment& env) { return self.reading(env).drawing(Date::now()); });
}

View TonearmView::tube() const
{
    const double r = recordSize, w = tubeWidth(), l = tubeLength();
    if (drawsCurvedTube()) {
        const Path path = curvedTubePath();
        View strokes;
        if (isPolished()) {
            strokes = polishedCurvedTube(path, r, l, w);
        } else {
            std::vector<View> layers{PathShape(path).stroke(isGlass ? Color::white().opacity(0.8) : Color::white(0.66),
                                                            roundStroke(w))};
            if (!isGlass)
                layers.push_back(PathShape(path).stroke(Color::white(0.9), roundStroke(0.4 * w)).offset(-0.2 * w, 0));
            strokes = ZStack(Alignment::topLeading(), layers);
        }
        return strokes.frame(0.07 * r, l, Alignment::topLeading());
    }
    View capsule = Capsule().fill(isPolished() ? ShapeStyle(armChromeGradient()) : tubeStyle()).frame(w, l);
    if (isPolished()) capsule = capsule.overlay(tubeHighlight(r, l, w));
    return capsule.frame(0.07 * r, l);
}

View TonearmView::headshell(double angle) const
{
    const double r = recordSize, l = tubeLength();
    const QSizeF size = headshellSize();
    const QPointF p = pivotPoint();
    const double h = headshellOffset(p, {p.x(), p.y() + l}, {0.5 * r, 0.5 * r}, angle);
    const View content = isPolished() ? polishedHeadshell(r)
                                      : RoundedRectangle(0.015 * r, RoundedCornerStyle::continuous).fill(tubeStyle());
    return content.frame(size.width(), size.height())
        .rotationEffect(Angle::degrees(h), UnitPoint{0.5, 0.4545454545454546})
        .offset(0, l - 0.05 * r * (isSmall ? 0.8 : 1));
}

View TonearmView::pivotGroup() const
{
    const double r = recordSize;
    const double k = isSmall ? 0.6 : 1;
    const QPointF p = pivotPoint();
    std::vector<View> pieces;
    if (isSmall && !isGlass) {
        pieces.push_back(BearingRing({Color::white(0.95), Color::white(0.6), Color::white(0.43)})
                             .frame(0.17 * r, 0.17 * r)
                             .offset(p.x() - 0.085 * r, p.y() - 0.085 * r));
    }
    if (isPolished()) {
        pieces.push_back(polishedPivot(r, isSmall, p));
    } else {
        const double d = 0.15 * r * k;
        const ShapeStyle fill = isGlass ? ShapeStyle(Color::white().opacity(0.85))
                                        : ShapeStyle(RadialGradient{Gradient{Color::white(0.95), Color::white(0.6),
                                                                             Color::white(0.43)},
                                                                    UnitPoint{0.38, 0.32}, 0, 0.08 * r * k});
        pieces.push_back(Circle()
                             .fill(fill)
                             .frame(d, d)
                             .shadow(Color::black().opacity(isGlass ? 0 : 0.5), 0.015 * r, 0, 0.01 * r)
                             .offset(p.x() - 0.075 * r * k, p.y() - 0.075 * r * k));
    }
    const bool shown = layer == DeckLayer::all || layer == DeckLayer::top;
    return ZStack(Alignment::topLeading(), pieces).opacity(shown ? 1 : 0);
}

View TonearmView::drawing(Date now) const
{
    const double r = recordSize;
    const double angle = armAngle(now);
    const QPointF p = pivotPoint();
    std::vector<View> stack{tube()};
    if (isPolished() && !drawsCurvedTube()) stack.push_back(collars(r, isSmall, tubeLength(), tubeWidth()));
    stack.push_back(headshell(angle));
    std::optional<Animation> animation;
    if (!reduceMotion) animation = tonearmAnimation();
    const bool armShown = layer == DeckLayer::all || layer == DeckLayer::arm;
    return ArmShadow(ZStack(Alignment::top(), stack), isGlass, isPolished(), r, angle)
        .frame(0.07 * r, std::nullopt)
        .rotationEffect(Angle::degrees(angle), UnitPoint::top())
        .animation(animation, state.isPlaying)
        .offset(p.x() - 0.035 * r, p.y())
        .opacity(armShown ? 1 : 0)
        .overlay(pivotGroup(), Alignment::topLeading());
}

View ArmShadow(const View& content, bool isGlass, bool isPolished, double recordSize, double angle)
{
    if (isPolished) {
        const double u = recordSize / 130;
        const double a = angle * std::numbers::pi / 180;
        const double s = std::sin(a), c = std::cos(a);
        return content.shadow(Color::black().opacity(0.26), 0.7 * u, (1.6 * s + 1.2 * c) * u, (1.6 * c - 1.2 * s) * u)
            .shadow(Color::black().opacity(0.16), 3.2 * u, (6 * s + 4 * c) * u, (6 * c - 4 * s) * u);
    }
    return content.shadow(Color::black().opacity(isGlass ? 0 : 0.45), 0.02 * recordSize, 0.01 * recordSize,
                          0.02 * recordSize);
}

View BearingRing(std::vector<Color> metal)
{
    return Canvas([metal](GraphicsContext& ctx, QSizeF size) {
        const double s = size.width();
        const double w = 0.12 * s;
        const QRectF frame(0, 0, s, s);
        const Path disc = Path::ellipse(frame);
        GraphicsContext shadow = ctx;
        shadow.drawLayer([&](GraphicsContext& layer) {
            layer.addFilter(GraphicsContext::Filter::blur(1.2));
            layer.translateBy(0.6, 1.0);
            layer.fill(disc, Color::black().opacity(0.22));
        });
        ctx.fill(disc, RadialGradient{Gradient{Color::black().opacity(0.26), Color::black().opacity(0.12)},
                                      GradientPoint(QPointF(0.6 * s, 0.62 * s)), 0, s / 2});
        const QRectF inner = frame.adjusted(w, w, -w, -w);
        Path band = disc;
        band.addEllipse(inner);
        FillStyle evenOdd;
        evenOdd.eoFill = true;
        ctx.fill(band, LinearGradient{Gradient::ofColors(metal), UnitPoint::topLeading(), UnitPoint::bottomTrailing()},
                 evenOdd);
        StrokeStyle edge;
        edge.lineWidth = 0.6;
        ctx.stroke(Path::ellipse(inner), Color::black().opacity(0.4), edge);
        ctx.stroke(Path().addEllipse(frame.adjusted(0.3, 0.3, -0.3, -0.3)).trimmed(0.5, 0.8),
                   Color::white().opacity(0.55), edge);
        StrokeStyle rim;
        rim.lineWidth = 0.4;
        ctx.stroke(disc, Color::black().opacity(0.3), rim);
    });
}

// --- Polished pieces ------------------------------------------------------------------------------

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

const LinearGradient& armCollarGradient()
{
    static const LinearGradient g{Gradient{{Color::rgb255(24, 24, 27), 0},
                                           {Color::rgb255(70, 70, 76), 0.32},
                                           {Color::rgb255(38, 38, 42), 0.62},
                                           {Color::rgb255(14, 14, 16), 1}},
                                  UnitPoint::leading(), UnitPoint::trailing()};
    return g;
}

std::array<CollarBand, 2> collarBands(double recordSize, bool isSmall)
{
    const double r = recordSize;
    const double k = isSmall ? 0.6 : 1, kk = isSmall ? 0.8 : 1;
    const double l = (isSmall ? 0.726 : 0.86) * r;
    return {CollarBand{0.06 * r * k - 0.01 * r, 0.055 * r}, CollarBand{l - 0.05 * r * kk - 0.045 * r, 0.05 * r}};
}

View tubeHighlight(double, double tubeLength, double tubeWidth)
{
    return Capsule().fill(Color::white().opacity(0.9)).frame(0.5, tubeLength - tubeWidth).offset(-0.14 * tubeWidth, 0);
}

View collars(double recordSize, bool isSmall, double, double tubeWidth)
{
    std::vector<View> bands;
    for (const CollarBand& band : collarBands(recordSize, isSmall)) {
        const Shape shape = RoundedRectangle(0.3 * tubeWidth, RoundedCornerStyle::continuous);
        bands.push_back(shape.fill(armCollarGradient())
                            .overlay(shape.strokeBorder(Color::white().opacity(0.14), 0.4))
                            .frame(1.4 * tubeWidth, band.height)
                            .offset(0, band.y));
    }
    return ZStack(Alignment::top(), bands);
}

View polishedCurvedTube(const Path& path, double recordSize, double tubeLength, double w)
{
    const Shape tube = PathShape(path);
    std::vector<View> layers{
        tube.stroke(Color::white(0.46), roundStroke(w)),
        tube.stroke(Color::white(0.32), roundStroke(0.3 * w)).offset(0.3 * w, 0),
        tube.stroke(Color::white(0.72), roundStroke(0.55 * w)).offset(-0.12 * w, 0),
        tube.stroke(Color::white(0.95), roundStroke(0.26 * w)).offset(-0.15 * w, 0),
        tube.stroke(Color::white().opacity(0.9), roundStroke(0.5)).offset(-0.15 * w, 0),
    };
    for (const CollarBand& band : collarBands(recordSize, false)) {
        layers.push_back(PathShape(path.trimmed(band.y / tubeLength, (band.y + band.height) / tubeLength))
                             .stroke(armCollarGradient(), buttStroke(1.4 * w)));
    }
    return ZStack(Alignment::topLeading(), layers);
}

View polishedHeadshell(double recordSize)
{
    const double r = recordSize;
    return GeometryReader([r](const GeometryProxy& g) {
        const double hw = g.size.width(), hh = g.size.height();
        const double c = 0.015 * r;
        const double i = std::max(0.1 * hw, 0.8);
        const Shape shell = RoundedRectangle(c, RoundedCornerStyle::continuous);
        const Shape panel = RoundedRectangle(std::max(c - 0.6 * i, 0.0), RoundedCornerStyle::continuous);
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
    const double u = r / 130;
    const double d1 = 0.1875 * r * (isSmall ? 0.6 : 1);
    const double d2 = isSmall ? 0.09 * r : d1 / 1.5;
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
    return ZStack({plinth, bearing}).frame(d1, d1).offset(pivot.x() - d1 / 2, pivot.y() - d1 / 2);
}
