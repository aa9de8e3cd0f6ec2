#include "Resting/RestingOverlay.h"

#include "Resting/RestingEnvironment.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Bundle.h>
#include <ImageView.h>
#include <Shape.h>

#include <QImageReader>

#include <algorithm>

using namespace views;
using restingcanvas::canvasRect;

namespace {

Path continuousRect(const QRectF& r, double radius)
{
    // Callers subtract an inset from the lid's radius, which could drop below zero for a small
    // corner; the clamp turns that into a square corner.
    return Path().addRoundedRect(r, std::max(0.0, radius), RoundedCornerStyle::continuous);
}

QRectF centredRect(QPointF centre, double width, double height)
{
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

// Every card of the stack: outlined, shadowed, tilted and placed by its centre.
View cardFinish(const View& face, double outlineOpacity, double tilt, QPointF centre)
{
    // Order matters here: the clip trims artwork that overflows the 88-unit square before the
    // outline and shadow are added, and the tilt comes before the placement so that a card turns
    // about its own centre, not the canvas's.
    return face.frame(88, 88)
        .clipped()
        .overlay(Rectangle().stroke(Color::white().opacity(outlineOpacity), 0.6))
        .shadow(Color::black().opacity(0.45), 2.4, 2, 3)
        .rotationEffect(Angle::degrees(tilt))
        .position(centre);
}

View canvasStack(std::vector<View> children)
{
    // Top-leading alignment puts the origin at the canvas corner, so children can use design
    // coordinates directly.
    return ZStack(Alignment::topLeading(), std::move(children)).frame(356, 170, Alignment::topLeading());
}

}  // namespace

// ---- Shared values ---------------------------------------------------------------------------

bool RestingOverlay::isLight(const Environment& env) const
{
    // Dark text implies a light deck, so a text brightness of 0.2 gives true. A palette overrides
    // the colour scheme, which is consulted only when there is none.
    if (palette) return palette->text.hsb().brightness < 0.5;
    return env[colorScheme] == ColorScheme::light;
}

Theme::Palette RestingOverlay::colors(const Environment& env) const
{
    return palette ? *palette : Theme::Palette::neutral(isLight(env));
}

AlbumGlow RestingOverlay::glow(const Environment& env) const
{
    return env[albumGlow].value_or(AlbumGlow::neutral());
}

RestingScenery RestingOverlay::scenery(const SceneOption& option, const Environment& env) const
{
    // The flag after the glow is true unless a sleeve lies on the record.
    return RestingScenery{option, colors(env), isLight(env), layout, glow(env), scene.onRecord != RestingScene::OnRecord::sleeve,
                          env[isSmallWidget]};
}

// ---- Body ------------------------------------------------------------------------------------

std::vector<RestingOverlay::Piece> RestingOverlay::pieces(const Environment& env) const
{
    using B = RestingScene::Beside;
    std::vector<Piece> out;
    // The grade is a separate pass: with drawsGrade set the list holds the still-life grade or
    // nothing, and without it the grade is never listed. One overlay therefore never yields both.
    if (drawsGrade) {
        if (scene.grade == RestingScene::Grade::stillLife) out.push_back(Piece::grade);
        return out;
    }
    if (scene.onRecord == RestingScene::OnRecord::brush) out.push_back(Piece::brush);
    switch (scene.beside) {
    case B::none: break;
    case B::jacket: out.push_back(Piece::jacket); break;
    case B::stack: out.push_back(Piece::besideStack); break;
    case B::headphones: out.push_back(Piece::headphones); break;
    case B::coffee: out.push_back(Piece::coffee); break;
    }
    // The cover follows the brush and the props beside the record, so it is drawn over them. The
    // last-played stack comes after it and so lies on top of the lid; tape decks leave that stack
    // out.
    if (scene.hasDustCover) out.push_back(Piece::dustCover);
    if (env[lastPlayedOptions].stacksRecords(scene) && !layout.isTape) out.push_back(Piece::lastPlayedStack);
    if (scene.atmosphere.contains(RestingScene::Atmosphere::leaves)) out.push_back(Piece::leaves);
    // Listed even when the scene has no lighting, in which case lightingLayer() returns an empty
    // view. It follows the props so that its shade darkens them too.
    out.push_back(Piece::lighting);
    // Checking the image here is what lets body() dereference motesImage() without a test of its
    // own.
    if (scene.atmosphere.contains(RestingScene::Atmosphere::motes) && motesImage()) out.push_back(Piece::motes);
    return out;
}

std::vector<QImage> RestingOverlay::stackCovers(const Environment& env)
{
    const auto& all = env[recentCovers].images;
    // Takes at most one cover per slot from the front of the list. As the list runs newest first,
    // the oldest covers are the ones dropped.
    return {all.begin(), all.begin() + std::ptrdiff_t(std::min<std::size_t>(all.size(), stackSlots().size()))};
}

View RestingOverlay::body(const Environment& env) const
{
    const bool light = isLight(env);
    const Theme::Palette c = colors(env);
    std::vector<View> layers;
    for (const Piece piece : pieces(env)) {
        switch (piece) {
        case Piece::grade: layers.push_back(scenery(SceneOption::grade(scene.grade), env)); break;
        case Piece::brush: layers.push_back(scenery(SceneOption::onRecord(scene.onRecord), env)); break;
        case Piece::jacket:
            // Grouping first makes the record and sleeve cast one shared shadow instead of shading
            // each other. The pivot is canvas point (284, 88) written as fractions of 356 and 170,
            // so it must change if the jacket is moved.
            layers.push_back(ZStack(Alignment::topLeading(), {jacketProp(env)})
                                .compositingGroup()
                                .shadow(Color::black().opacity(0.45), 2.4, 2, 3)
                                .rotationEffect(Angle::degrees(4), UnitPoint(284.0 / 356, 88.0 / 170)));
            break;
        case Piece::besideStack:
        case Piece::lastPlayedStack: layers.push_back(recordStackProp(stackCovers(env), c.accent, light)); break;
        case Piece::headphones:
        case Piece::coffee: layers.push_back(scenery(SceneOption::beside(scene.beside), env)); break;
        case Piece::dustCover: layers.push_back(lidLayers(light ? c.text : Color::rgb255(14, 1, 0), light)); break;
        case Piece::leaves: layers.push_back(scenery(SceneOption::atmosphere(RestingScene::Atmosphere::leaves), env)); break;
        case Piece::lighting: layers.push_back(lightingLayer(env)); break;
        case Piece::motes:
            layers.push_back(Image(*motesImage()).resizable(ImageResizingMode::stretch).frame(356, 170).offset(dx(), 0));
            break;
        }
    }
    return canvasStack(std::move(layers));
}

// ---- Lighting --------------------------------------------------------------------------------

View RestingOverlay::lightingLayer(const Environment& env) const
{
    using L = RestingScene::Lighting;
    const bool light = isLight(env);
    // Shared by the plain darkening modes: an even shade over the whole canvas, then a vignette
    // centred on the record on top of it.
    const auto shadeAndVignette = [this](const Color& shade, double vignette) {
        return canvasStack({restingcanvas::layer([shade](GraphicsContext& ctx) { restingcanvas::fill(ctx, shade); }),
                            recordVignette(vignette)});
    };
    switch (scene.lighting) {
    case L::none: return View();
    case L::dimmed: return shadeAndVignette(Color::black().opacity(0.14), 0.3);
    case L::lightsLow: return shadeAndVignette(Color::black().opacity(0.28), 0.55);
    case L::standby: {
        // The glow is stacked above the shade, so the darkness does not dim it. A layout without a
        // light, such as a cassette deck with no play key, gets the dark base alone.
        View base = shadeAndVignette(light ? Color::rgb255(36, 23, 12, 0.5) : Color::black().opacity(0.5), 0.5);
        if (!layout.light) return base;
        return canvasStack({base, standbyGlow(*layout.light)});
    }
    case L::pinspot: return pinspot(light);
    case L::sundayHaze: return canvasStack({shadeAndVignette(Color::black().opacity(0.12), 0.5), hazeBeam(light)});
    case L::moonlight: return moonlight(light);
    case L::afterglow:
    case L::neon:
    case L::stringLights: return scenery(SceneOption::lighting(scene.lighting), env);
    }
    return View();
}

View RestingOverlay::recordVignette(double opacity) const
{
    const QPointF centre = layout.centre;
    return restingcanvas::layer([centre, opacity](GraphicsContext& ctx) {
        // Opacity is set on a copy, leaving the caller's context unchanged. It multiplies the
        // gradient's own alpha: a vignette of 0.55 reaches 0.8 × 0.55 = 0.44 black at the rim, and
        // the first quarter of the radius stays clear.
        GraphicsContext c = ctx;
        c.opacity = opacity;
        restingcanvas::radial(c, centre, 338.2, 170.0 / 356,
                              Gradient{{Color::black().opacity(0), 0.25}, {Color::black().opacity(0.8), 1}});
    });
}

View RestingOverlay::roomVignette(double opacity) const
{
    return restingcanvas::layer([opacity](GraphicsContext& ctx) {
        GraphicsContext c = ctx;
        c.opacity = opacity;
        // Unlike recordVignette(), this is centred on the canvas middle, wherever the record sits.
        // moonlight() passes 0.45, which gives at most 0.7 × 0.45 = 0.315 black.
        restingcanvas::radial(c, {178, 85}, 267, 170.0 / 356,
                              Gradient{{Color::black().opacity(0), 0.45}, {Color::black().opacity(0.7), 1}});
    });
}

View RestingOverlay::standbyGlow(QPointF at) const
{
    return restingcanvas::layer([at](GraphicsContext& ctx) {
        const double x = at.x(), y = at.y();
        {
            // The blur belongs to this copy, so the pool of spilled light is soft while the halo,
            // bulb and highlight drawn after it stay sharp.
            GraphicsContext spill = ctx;
            spill.addFilter(GraphicsContext::Filter::blur(3));
            spill.fill(Path::ellipse(centredRect({x, y + 2.5}, 28, 8)), Color::rgb255(255, 159, 58, 0.16));
        }
        // The gradient ends at radius 11, half the ellipse's 22, so the halo reaches zero exactly
        // at its rim and shows no edge.
        ctx.fill(Path::ellipse(centredRect(at, 22, 22)),
                 RadialGradient{Gradient{{Color::rgb255(255, 196, 107, 0.9), 0}, {Color::rgb255(255, 159, 58, 0.35), 0.35}, {Color::rgb255(255, 138, 30, 0), 1}},
                                GradientPoint(at), 0, 11});
        ctx.fill(Path::ellipse(centredRect(at, 4, 4)), Color::rgb255(255, 207, 133));
        ctx.fill(Path::ellipse(centredRect({x - 0.5, y - 0.6}, 1.4, 1.4)), Color::white().opacity(0.9));
    });
}

View RestingOverlay::pinspot(bool light) const
{
    const QPointF centre = layout.centre;
    const double radius = layout.radius;
    return restingcanvas::layer([=](GraphicsContext& ctx) {
        // Sizes are stated for a record of radius 62 and scaled to the layout. On a turntable the
        // gradient reaches 92 units and stays clear up to 0.55 × 92 = 50.6, so the darkening
        // starts within the record's outer edge.
        restingcanvas::radial(ctx, centre, 92 * radius / 62, 1,
                              Gradient{{Color::black().opacity(0), 0.55}, {Color::black().opacity(light ? 0.5 : 0.62), 1}});
        GraphicsContext spot = ctx;
        // Screen blending can only lighten, so the warm pool lifts the middle without dulling what
        // lies beneath. It sits 5 units above the record's centre.
        spot.blendMode = BlendMode::screen;
        const Color warm = Color::rgb255(255, 213, 154);
        restingcanvas::radial(spot, {centre.x(), centre.y() - 5}, 74 * radius / 62, 1, Gradient{warm.opacity(0.22), warm.opacity(0)});
    });
}

Path RestingOverlay::hazeBeamPath() const
{
    const double x = dx() + 31;
    Path p;
    // A slanted band 78 units wide that drifts 162 to the right on its way down. It runs from -10
    // to 180, past the canvas's 0 to 170, so the blurred ends fall outside the picture.
    p.lines({{x, -10}, {x + 78, -10}, {x + 240, 180}, {x + 162, 180}}).closeSubpath();
    return p;
}

View RestingOverlay::hazeBeam(bool light) const
{
    const Path beam = hazeBeamPath();
    const double x = dx() + 31;
    return restingcanvas::layer([=](GraphicsContext& ctx) {
        GraphicsContext c = ctx;
        c.addFilter(GraphicsContext::Filter::blur(6));
        c.opacity = light ? 0.5 : 0.75;
        c.blendMode = BlendMode::screen;
        const Color warm = Color::rgb255(255, 217, 160);
        // The gradient spans the beam's full horizontal extent, from x to x + 240, and peaks
        // halfway. If the path's width or slant changes, these end points must follow.
        c.fill(beam, LinearGradient{Gradient{warm.opacity(0), warm.opacity(0.55), warm.opacity(0)}, GradientPoint(QPointF(x, 0)),
                                    GradientPoint(QPointF(x + 240, 0))});
    });
}

Path RestingOverlay::moonBeamPath(double x)
{
    Path p;
    // Leans the other way from the haze: 34 units wide and shifted 116 to the left at the bottom,
    // with the same overshoot above and below the canvas.
    p.lines({{x, -10}, {x + 34, -10}, {x - 82, 180}, {x - 116, 180}}).closeSubpath();
    return p;
}

View RestingOverlay::moonlight(bool light) const
{
    const double shift = dx();
    View tint = restingcanvas::layer([=](GraphicsContext& ctx) {
        // Multiply darkens the scene first; the color blend then pulls its hue towards blue while
        // keeping the lightness just set.
        restingcanvas::fill(ctx, Color::rgb255(13, 26, 56, light ? 0.5 : 0.62), BlendMode::multiply);
        restingcanvas::fill(ctx, Color::rgb255(58, 90, 154, 0.22), BlendMode::color);
        GraphicsContext beams = ctx;
        beams.addFilter(GraphicsContext::Filter::blur(3));
        beams.opacity = light ? 0.4 : 0.5;
        beams.blendMode = BlendMode::screen;
        // Drawing both beams into one layer applies the blur, opacity and screen blend to the pair
        // as a whole. Their tops start 42 units apart and are 34 wide, which leaves a gap of 8
        // between them.
        beams.drawLayer([shift](GraphicsContext& layer) {
            const Color moon = Color::rgb255(207, 224, 255);
            for (const double x : {160 + shift, 202 + shift}) {
                layer.fill(moonBeamPath(x),
                           LinearGradient{Gradient{{moon.opacity(0), 0}, {moon.opacity(0.5), 0.3}, {moon.opacity(0.5), 0.7}, {moon.opacity(0), 1}},
                                          GradientPoint(QPointF(x - 116, 0)), GradientPoint(QPointF(x + 34, 0))});
            }
        });
    });
    return canvasStack({tint, roomVignette(0.45)});
}

const std::optional<QImage>& RestingOverlay::motesImage()
{
    // Loaded on the first call and kept for the life of the process. A missing or unreadable file
    // is remembered as well, so the motes are then left out without further attempts.
    static const std::optional<QImage> motes = []() -> std::optional<QImage> {
        const auto file = Bundle::main().url(QStringLiteral("resting-motes"), QStringLiteral("png"), QStringLiteral("Themes"));
        if (!file) return std::nullopt;
        QImage image = QImageReader(*file, "png").read();
        if (image.isNull()) return std::nullopt;
        return image;
    }();
    return motes;
}

// ---- Dust cover ------------------------------------------------------------------------------

Path RestingOverlay::glareStreakPath(double x, const QRectF& in, double width, double slant)
{
    Path p;
    // x and width describe the top edge; the bottom edge is the same width, moved left by the
    // slant.
    p.lines({{x, in.top()}, {x + width, in.top()}, {x + width - slant, in.bottom()}, {x - slant, in.bottom()}}).closeSubpath();
    return p;
}

std::array<Path, 2> RestingOverlay::lidGlare(const QRectF& lid)
{
    // Scales from a reference lid of 348 by 162. The turntable lid has exactly that size and
    // starts at 4, so s is 1, the slant is 100, and the streaks begin at 214 and 276 with widths
    // of 48 and 8.
    const double s = lid.width() / 348, slant = lid.height() * 100 / 162;
    return {glareStreakPath(lid.left() + 210 * s, lid, 48 * s, slant), glareStreakPath(lid.left() + 272 * s, lid, 8 * s, slant)};
}

Path RestingOverlay::lidHighlightPath(const QRectF& lid)
{
    Path p;
    // The inset of 20 on both sides keeps the line on the straight part of the turntable lid's
    // edge, whose corners have a radius of 19.
    p.move({lid.left() + 20, lid.top() + 1.4}).line({lid.right() - 20, lid.top() + 1.4});
    return p;
}

QRectF RestingOverlay::hingeRect(double offset)
{
    // The offset is the hinge's left edge: the bar covers offset to offset + 20 across and 2.4 to
    // 6 down, straddling the turntable lid's top at 4.
    return centredRect({offset + 10, 4.2}, 20, 3.6);
}

const LinearGradient& RestingOverlay::hingeGradient()
{
    static const LinearGradient gradient{Gradient{Color::rgb255(233, 233, 236), Color::rgb255(143, 145, 152)}, UnitPoint::leading(), UnitPoint::trailing()};
    return gradient;
}

View RestingOverlay::lidLayers(const Color& tint, bool light) const
{
    const QRectF lid = layout.lid;
    const double radius = layout.lidCornerRadius;
    const bool hinges = layout.hasHinges;
    return restingcanvas::layer([=](GraphicsContext& ctx) {
        const Path shape = continuousRect(lid, radius);
        {
            // The shadow filter sits on a copy used for this one fill, so the sheen, glare and
            // outlines that follow cast no shadows.
            GraphicsContext body = ctx;
            body.addFilter(GraphicsContext::Filter::shadow(Color::black().opacity(0.35), 1.6, 1, 2));
            body.fill(shape, tint.opacity(light ? 0.26 : 0.42));
        }
        ctx.fill(shape, LinearGradient{Gradient{{Color::white().opacity(0.1), 0}, {Color::white().opacity(0), 0.35}},
                                       GradientPoint(lid.topLeft()), GradientPoint(lid.bottomLeft())});
        {
            GraphicsContext glare = ctx;
            // The slanted streaks are cut to the lid's rounded outline, so a streak that leans
            // past an edge or corner does not spill onto the deck.
            glare.clip(shape);
            const auto streaks = lidGlare(lid);
            // These figures repeat the ones in lidGlare() and must stay equal to them, because
            // each gradient has to span its own streak. The wide one on a turntable runs from 214
            // - 100 = 114 to 214 + 48 = 262.
            const double s = lid.width() / 348, slant = lid.height() * 100 / 162;
            const std::pair<double, double> spans[] = {{lid.left() + 210 * s, 48 * s}, {lid.left() + 272 * s, 8 * s}};
            for (int i = 0; i < 2; ++i) {
                GraphicsContext streak = glare;
                streak.opacity = i == 0 ? 1 : 0.7;
                const auto [x0, w] = spans[i];
                streak.fill(streaks[i], LinearGradient{Gradient{Color::white().opacity(0), Color::white().opacity(0.13), Color::white().opacity(0)},
                                                       GradientPoint(QPointF(x0 - slant, 0)), GradientPoint(QPointF(x0 + w, 0))});
            }
        }
        // Taking 1 off the size moves each side in by 0.5, and the radius shrinks by the same
        // amount, which keeps the corners concentric with the lid. The next stroke does the same
        // with 5 and 2.5.
        ctx.stroke(continuousRect(centredRect(lid.center(), lid.width() - 1, lid.height() - 1), radius - 0.5),
                   Color::white().opacity(light ? 0.55 : 0.26), 0.8);
        ctx.stroke(continuousRect(centredRect(lid.center(), lid.width() - 5, lid.height() - 5), radius - 2.5),
                   Color::black().opacity(0.25), 0.6);
        ctx.stroke(lidHighlightPath(lid), Color::white().opacity(0.35), 0.6);
        // Cassette layouts have no hinges and finish here, so anything meant for all lids must be
        // drawn above this line.
        if (!hinges) return;
        for (const double offset : hingeOffsets()) {
            const QRectF r = hingeRect(offset);
            const Path bar = continuousRect(r, 1.2);
            GraphicsContext fill = ctx;
            fill.opacity = 0.75;
            // Only the colours of the shared gradient are reused; its end points are replaced with
            // canvas coordinates taken from the hinge being drawn.
            fill.fill(bar, LinearGradient{hingeGradient().gradient, GradientPoint(QPointF(r.left(), r.center().y())),
                                          GradientPoint(QPointF(r.right(), r.center().y()))});
            ctx.stroke(bar, Color::black().opacity(0.35), 0.4);
        }
    });
}

// ---- Jacket and record stack -----------------------------------------------------------------

View restingSleeveImage(const QImage& image)
{
    // Scaling to fill can leave a cover that is not square overflowing its frame, so callers must
    // clip the result, as cardFinish() and jacketProp() do. Lower saturation and a brownish
    // multiply mute the artwork.
    return Image(image).resizable().scaledToFill().saturation(0.3).colorMultiply(Color::rgb(0.72, 0.68, 0.62));
}

View RestingOverlay::sleeveFace(const Color& fallback) const
{
    // An image that is present but null counts as no artwork, and the plain colour then becomes
    // the face.
    if (artwork && !artwork->isNull()) return restingSleeveImage(*artwork);
    return fallback;
}

View RestingOverlay::coverFace(const QImage& cover)
{
    return restingSleeveImage(cover);
}

View RestingOverlay::jacketProp(const Environment& env) const
{
    const Theme::Palette c = colors(env);
    // Record and sleeve are both 92 wide, so the 22 units between their centres are what shows of
    // the record: it ends at 346, the sleeve at 324.
    const QPointF recordCentre(300, 88), sleeveCentre(278, 88);
    // Padding sets the ring sizes: 31 on each side of 92 leaves a label 30 units across.
    View record = ZStack({Circle().fill(Color::rgb255(17, 17, 17)),
                          Circle().stroke(Color::white().opacity(0.06), 1).padding(2),
                          Circle().stroke(Color::white().opacity(0.05), 1).padding(8),
                          Circle().fill(Color::rgb255(216, 203, 180)).padding(31)})
                      .frame(92, 92)
                      .position(recordCentre);
    View sleeve = sleeveFace(c.button).frame(92, 92).clipped().shadow(Color::black().opacity(0.35), 1.6, 1, 2).position(sleeveCentre);
    View edge = Rectangle().stroke(Color::white().opacity(0.18), 0.6).frame(92, 92).position(sleeveCentre);
    Path top;
    // Follows the sleeve's top edge, worked out by hand from its centre: 278 ± 46 gives 232 to
    // 324, and 88 - 46 gives 42. Moving the sleeve means changing these too.
    top.move({232, 42}).line({324, 42});
    View highlight = PathShape(top).stroke(Color::white().opacity(0.35), 0.6);
    return canvasStack({record, sleeve, edge, highlight});
}

View RestingOverlay::recordStackProp(const std::vector<QImage>& covers, const Color& accent, bool light) const
{
    const Theme::Palette c = palette ? *palette : Theme::Palette::neutral(light);
    const std::size_t n = std::min<std::size_t>(covers.size(), stackSlots().size());
    std::vector<View> cards;
    if (n <= 1) {
        View plain = ZStack({Color(c.button), Circle().stroke(accent.opacity(0.55), 1).frame(52, 52),
                             Circle().stroke(accent.opacity(0.35), 1).frame(36, 36)});
        cards.push_back(cardFinish(plain, 0.14, 11, {288, 90}));
    }
    if (n == 0) {
        View bars = VStack(HorizontalAlignment::leading(), 4,
                           {Rectangle().fill(accent.opacity(0.9)).frame(64, 4),
                            Rectangle().fill(light ? Color::rgb255(233, 226, 212, 0.6) : Color::rgb255(74, 58, 42, 0.6)).frame(40, 4)});
        View notes = ZStack(Alignment::topLeading(), {Color(light ? Color::rgb255(61, 74, 68) : Color::rgb255(217, 204, 178)), bars.offset(12, 58)});
        cards.push_back(cardFinish(notes, 0.14, -5, {280, 84}));
    }
    // Counts down so that the newest cover, at index 0, is drawn last and lies highest among them.
    // The test happens before the decrement, so the unsigned index stops at zero without wrapping,
    // and an empty list skips the loop.
    for (std::size_t i = n; i-- > 0;) cards.push_back(cardFinish(coverFace(covers[i]), 0.14, stackSlots()[i].tilt, stackSlots()[i].centre()));
    // The current sleeve goes on top of the pile, with a slightly stronger outline than the other
    // cards, and falls back to the accent colour where the jacket uses the button colour.
    cards.push_back(cardFinish(sleeveFace(accent), 0.18, 4, {286, 86}));
    return canvasStack(std::move(cards));
}
