/*
 * Draws the transport controls in one of four forms: cassette keys, a lone play key, a themed row
 * or classic symbols. ControlsRow::body settles the palette, lets form() choose what to build,
 * passes the keys through the host's wrap, and applies visibility() last to the finished view.
 * Themed glyphs are fixed-size paths placed by framedPath, so their design boxes and the frames
 * given to them have to agree. Classic symbols are system images that take their size from fonts.
 */
#include "Faces/ControlsRow.h"

#include "Deck/DeckEnvironment.h"
#include "Faces/CassetteKeys.h"
#include "Record/DeckEnvironment.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>

using namespace views;

Color activeGreen() { return Color::rgb(0.118, 0.843, 0.376); }

// Only the frame's origin and the given scale place the path; the frame's size is ignored, so a
// larger frame does not enlarge the glyph.
Shape framedPath(const Path& path, double scale)
{
    return Shape(
        [p = path.qpath(), scale](const QRectF& frame) {
            // QTransform applies the last call to a point first, so points are scaled and then
            // moved: with scale 2 in a frame at (10, 20), the point (2, 4) lands on (14, 28).
            // Swapping the calls would scale the frame's origin too.
            QTransform t;
            t.translate(frame.x(), frame.y());
            t.scale(scale, scale);
            return t.map(p);
        },
        false);
}

// ---- Glyphs ----

namespace controlGlyphs {

// Function-local statics: built on first use, once, even when first reached from several threads.

const Path& shufflePath()
{
    static const Path path = [] {
        Path p;
        p.move({2, 4}).line({4.5, 4}).curve({7.2, 5.6}, {5.7, 4}, {6.5, 4.6}).line({9.8, 9.9});
        p.curve({12.4, 11.5}, {10.4, 10.9}, {11.2, 11.5}).line({14, 11.5});
        p.move({2, 12}).line({4.5, 12}).curve({7.2, 10.4}, {5.7, 12}, {6.5, 11.4}).line({7.6, 9.8});
        p.move({10, 5.7}).line({10.2, 5.6}).curve({12.8, 4}, {10.8, 4.6}, {11.6, 4}).line({14, 4});
        p.lines({{12, 2}, {14, 4}, {12, 6}});
        p.lines({{12, 10}, {14, 12}, {12, 14}});
        // Drawn in a 16-point box and reduced to 15.2, the frame ThemedControl gives it.
        return p.applying(QTransform::fromScale(0.95, 0.95));
    }();
    return path;
}

const Path& repeatPath()
{
    static const Path path = [] {
        Path p;
        // The arc rounds the corner at (3, 4) with radius 2, leaving the vertical at (3, 6) and
        // joining the top line at (5, 4). The lower half is the same figure turned by 180 degrees
        // about (8, 8).
        p.move({3, 7}).arc(QPointF(3, 4), QPointF(5, 4), 2).line({13, 4});
        p.lines({{11, 2}, {13, 4}, {11, 6}});
        p.move({13, 9}).arc(QPointF(13, 12), QPointF(11, 12), 2).line({3, 12});
        p.lines({{5, 14}, {3, 12}, {5, 10}});
        return p;
    }();
    return path;
}

// Fills a box of 12.5 by 12 from the origin, the frame ThemedControl uses; the next key is this
// path mirrored, so a change here alters both.
const Path& previousPath()
{
    static const Path path = [] {
        Path p;
        p.addRect({0, 0, 2.2, 12});
        p.lines({{12.5, 0}, {3.5, 6}, {12.5, 12}}).closeSubpath();
        return p;
    }();
    return path;
}

const Path& playPath()
{
    static const Path path = [] {
        Path p;
        // Laid out in the key's 27-point square. The triangle spans 10.5 to 18.5 across, so its
        // box is centred on 14.5, one point right of the key's centre, while vertically it is
        // centred on 13.5.
        p.lines({{10.5, 7.5}, {18.5, 13.5}, {10.5, 19.5}}).closeSubpath();
        return p;
    }();
    return path;
}

const Path& pausePath()
{
    static const Path path = [] {
        Path p;
        // The bars span 8.9 to 12.1 and 14.9 to 18.1, which centres the pair on 13.5 in the
        // 27-point key.
        p.addRoundedRect({8.9, 8, 3.2, 11}, 1, RoundedCornerStyle::continuous);
        p.addRoundedRect({14.9, 8, 3.2, 11}, 1, RoundedCornerStyle::continuous);
        return p;
    }();
    return path;
}

}  // namespace controlGlyphs

// ---- Themed control ----

namespace {

StrokeStyle glyphStroke()
{
    StrokeStyle s = StrokeStyle::withWidth(1.5);
    s.lineCap = LineCap::round;
    s.lineJoin = LineJoin::round;
    s.miterLimit = 10;
    return s;
}

View themedDot(bool on, const Color& accent)
{
    if (!on) return View();
    // Measured from the centre of the glyph it overlays: in a 27-point key the dot's centre is at
    // 13.5 + 11.5 = 25 and its lower edge at 26.5, just inside the key.
    return Circle().fill(accent).frame(3, 3).offset(0, 11.5);
}

View themedPlayKey(const Theme::Palette& palette, bool isPlaying, bool isDomed)
{
    // The negative padding widens the 27-point circle to 30.4, a radius of 15.2. The gradient is
    // darkest up to 0.86 × 15.2, about 13.1, so the fade begins just under the key's rim and ends
    // at the edge of the widened circle.
    const View shadow = isDomed ? Circle()
                                      .fill(RadialGradient{Gradient{{Color::black().opacity(0.3), 0.86}, {Color::black().opacity(0), 1}},
                                                           UnitPoint::center(), 0, 15.2})
                                      .padding(-1.7)
                                      .offset(0.4, 0.9)
                                : View();
    const View dome = isDomed ? ZStack({
                                    Circle().fill(RadialGradient{Gradient{{Color::white().opacity(0.32), 0}, {Color::white().opacity(0), 0.6}},
                                                                 UnitPoint{0.32, 0.26}, 0, 21}),
                                    Circle().fill(RadialGradient{Gradient{{Color::black().opacity(0), 0.72}, {Color::black().opacity(0.16), 1}},
                                                                 UnitPoint::center(), 0, 13.5}),
                                    Circle()
                                        .strokeBorder(LinearGradient{Gradient{Color::white().opacity(0.6), Color::white().opacity(0),
                                                                              Color::black().opacity(0.12)},
                                                                     UnitPoint::topLeading(), UnitPoint::bottomTrailing()},
                                                      0.9)
                                        .padding(0.4),
                                })
                              : View();
    // The flat key gets this faint light edge in place of the dome and shadow; the two styles
    // never mix.
    const View lip = isDomed ? View() : Circle().stroke(Color::white().opacity(0.1), 1).padding(1).offset(0, -1);
    const Path& symbol = isPlaying ? controlGlyphs::pausePath() : controlGlyphs::playPath();
    // Stacked from back to front: the shadow has to lie under the button fill, and the symbol
    // above the dome's shading.
    return ZStack({
        shadow,
        Circle().fill(palette.button),
        dome,
        Circle().stroke(palette.buttonEdge, 0.8),
        lip,
        framedPath(symbol).fill(palette.buttonSymbol),
    });
}

}  // namespace

View ThemedControl::body(const Environment& env) const
{
    // Used by shuffle and repeat while off; a palette without its own colour for them falls back
    // to its secondary text.
    const Color secondary = palette.secondaryControls.value_or(palette.secondaryText);
    View glyph;
    switch (control) {
    case PlaybackControl::previous:
    case PlaybackControl::next: {
        glyph = framedPath(controlGlyphs::previousPath()).fill(palette.controls.value_or(palette.text)).frame(12.5, 12);
        if (control == PlaybackControl::next) glyph = glyph.scaleEffect(-1, 1);
        break;
    }
    case PlaybackControl::shuffle:
        // The glyph is raised by 0.4 before the dot is overlaid, so the dot does not follow the
        // shift and sits level with the one under repeat.
        glyph = framedPath(controlGlyphs::shufflePath())
                    .stroke(state.isShuffling ? palette.accent : secondary, glyphStroke())
                    .frame(15.2, 15.2)
                    .offset(0, -0.4)
                    .overlay(themedDot(state.isShuffling, palette.accent));
        break;
    case PlaybackControl::repeatMode:
        glyph = framedPath(controlGlyphs::repeatPath())
                    .stroke(state.isRepeating ? palette.accent : secondary, glyphStroke())
                    .frame(16, 16)
                    .overlay(themedDot(state.isRepeating, palette.accent));
        break;
    case PlaybackControl::playPause: glyph = themedPlayKey(palette, state.isPlaying, env[domedPlayKey]); break;
    }
    // Brings the different glyph sizes to one 27-point square and makes all of it respond to
    // touch, including the gaps between strokes.
    return glyph.frame(27, 27).contentShape(Rectangle());
}

// ---- Row ----

namespace {

bool hasAlbumSurfaceInFullColor(const Environment& env)
{
    return hasAlbumSurface(env[classicLookKey]) && env[widgetRenderingMode] == WidgetRenderingMode::fullColor;
}

View classicToggle(const QString& symbol, bool on, const Environment& env)
{
    // An active mode is green, except on an album surface in full colour, where it takes the
    // primary colour and the dot tells it from an inactive one.
    const Color color = on ? (hasAlbumSurfaceInFullColor(env) ? Color::primary() : activeGreen()) : env[secondaryInk];
    return Image::systemName(symbol)
        .font(Font::body())
        .overlay(on ? Circle().frame(3, 3).offset(0, 13) : View())
        .foregroundColor(color);
}

View classicSymbol(PlaybackControl control, const PlayerState& state, const Environment& env)
{
    switch (control) {
    case PlaybackControl::shuffle: return classicToggle(QStringLiteral("shuffle"), state.isShuffling, env);
    case PlaybackControl::previous: return Image::systemName(QStringLiteral("backward.fill"));
    case PlaybackControl::playPause:
        return Image::systemName(state.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")).font(Font::title2());
    case PlaybackControl::next: return Image::systemName(QStringLiteral("forward.fill"));
    case PlaybackControl::repeatMode: return classicToggle(QStringLiteral("repeat"), state.isRepeating, env);
    }
    return View();
}

}  // namespace

std::optional<Theme::Palette> ControlsRow::shownPalette(const Environment& env) const
{
    // Only an existing theme palette is swapped for the vibrant one; without a theme the result
    // stays empty and the row keeps its classic form.
    if (themePalette && env[widgetRenderingMode] == WidgetRenderingMode::vibrant) return Theme::Palette::vibrant();
    return themePalette;
}

ControlsRow::Visibility ControlsRow::visibility(const Environment& env) const
{
    const RestingScene shown = env[restingScene].shown(state);
    // The user's choice to have no controls comes before anything the resting scene asks for.
    if (env[deckOptions].controls == ControlsStyle::off) return Visibility::hidden;
    // A stack of records beside a turntable stands where the keys would be read; a cassette deck's
    // keys sit above its door and stay.
    if (!env[cassetteLayout] && env[lastPlayedOptions].stacksRecords(shown)) return Visibility::hidden;
    switch (shown.keys()) {
    case RestingScene::Keys::shown: return Visibility::shown;
    case RestingScene::Keys::ghosted: return Visibility::ghosted;
    case RestingScene::Keys::hidden: return Visibility::hidden;
    }
    return Visibility::hidden;
}

ControlsRow::Form ControlsRow::form(const Environment& env) const
{
    const bool themed = shownPalette(env).has_value();
    // Tested before the play-key option, so a themed cassette deck keeps its full set of keys even
    // when only play/pause is chosen. It also requires both palette and layout, which lets body()
    // dereference them in this case.
    if (themed && env[cassetteLayout]) return Form::cassette;
    if (env[deckOptions].controls == ControlsStyle::playPause) return Form::playKey;
    return themed ? Form::themed : Form::classic;
}

std::array<double, 5> ControlsRow::themedCentres(double rowWidth)
{
    static constexpr std::array<double, 5> t{0, 27.65, 58.4, 88.65, 118.4};
    std::array<double, 5> x{};
    // Stretches the design positions so that the first centre stays 7.6 from the left edge and the
    // last 6 from the right. A width of 132 gives factor 1 and centres 7.6, 35.25, 66, 96.25 and
    // 126. Below about 129 the closest neighbours come nearer than 27 points and their touch
    // squares overlap.
    for (std::size_t i = 0; i < t.size(); ++i) x[i] = (rowWidth - 13.6) * t[i] / 118.4 + 7.6;
    return x;
}

View ControlsRow::body(const Environment& env) const
{
    const std::optional<Theme::Palette> palette = shownPalette(env);
    // Without a wrap from the host the key is drawn bare, with no action attached.
    auto wrapped = [this](PlaybackControl control, const View& face) { return wrap ? wrap(control, face) : face; };

    View controls;
    switch (form(env)) {
    case Form::cassette: controls = View(CassetteControls{*env[cassetteLayout], *palette, state, wrap}); break;
    case Form::playKey: {
        View key;
        if (palette) {
            const double s = env[columnStyle] == ColumnStyle::closeGaps ? 27 : 34;
            // The control always draws at 27 points; scaling enlarges the drawing, by about 1.26
            // for 34, and the frame then reserves the matching room.
            key = View(ThemedControl{PlaybackControl::playPause, *palette, state})
                      .scaleEffect(s / 27)
                      .frame(s, s)
                      .contentShape(Rectangle());
        } else if (env[columnStyle] != ColumnStyle::closeGaps) {
            key = Image::systemName(state.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"))
                      .font(Font::system(17, FontWeight::semibold))
                      .foregroundStyle(Color::primary())
                      .frame(38, 38)
                      .background(Circle().fill(Color::tertiaryFill()))
                      .contentShape(Circle());
        } else {
            key = classicSymbol(PlaybackControl::playPause, state, env).foregroundStyle(Color::primary());
        }
        // The key is wrapped before it is widened, so the host's action covers the key and not the
        // full width of the row.
        controls = wrapped(PlaybackControl::playPause, key).frame(FlexFrame().maxWidth(infinity));
        break;
    }
    case Form::themed: {
        const double width = env[themedRowWidth];
        const std::array<double, 5> xs = themedCentres(width);
        std::vector<View> keys;
        for (PlaybackControl control : playbackControl::allCases()) {
            // Centres are looked up by the control's index rather than by loop position; 13.5 is
            // half the row's height of 27.
            keys.push_back(wrapped(control, View(ThemedControl{control, *palette, state}))
                               .position(xs[std::size_t(playbackControl::index(control))], 13.5));
        }
        controls = ZStack(std::move(keys)).frame(width, 27, Alignment::leading());
        break;
    }
    case Form::classic: {
        std::vector<View> symbols;
        for (PlaybackControl control : playbackControl::allCases())
            symbols.push_back(wrapped(control, classicSymbol(control, state, env)));
        // The font set here reaches only previous and next, since the toggles and the play symbol
        // set their own.
        controls = HStack(VerticalAlignment::center(), 10.0, std::move(symbols))
                       .font(Font::title3())
                       .foregroundStyle(Color::primary());
        break;
    }
    }

    switch (visibility(env)) {
    case Visibility::shown: return controls;
    // Fading alone would leave the keys active, so touch and accessibility are switched off as
    // well.
    case Visibility::ghosted: return controls.opacity(0.18).allowsHitTesting(false).accessibilityHidden(true);
    case Visibility::hidden: return controls.hidden();
    }
    return controls.hidden();
}
