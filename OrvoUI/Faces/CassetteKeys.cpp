/*
 * Draws the transport keys of a cassette deck. CassetteControls::body walks through the playback
 * controls, leaves out those the layout or the controls option excludes, and sets a CassetteKey at
 * the middle of each remaining frame. A key draws in its own coordinates, with the frame's top
 * left corner as origin; glyphBox and latchStrip convert the layout's canvas rectangles into them.
 * The glyph paths live in a 24-unit box that is scaled to the key's icon width.
 */
#include "Faces/CassetteKeys.h"

#include "Record/DeckEnvironment.h"

#include <Animation.h>
#include <EnvironmentValues.h>
#include <Shape.h>
#include <ShapeStyle.h>

using namespace views;

// ---- Glyphs ----

namespace cassetteGlyphs {

// Function-local statics: built on first use, once, even when first reached from several threads.

const Path& shuffle()
{
    static const Path path = [] {
        Path p;
        p.move({3, 7}).line({6.2, 7}).curve({17, 17}, {10.8, 7}, {12.4, 17}).line({20, 17});
        // This strand mirrors the first about y = 12, so 7 and 17 trade places.
        p.move({3, 17}).line({6.2, 17}).curve({17, 7}, {10.8, 17}, {12.4, 7}).line({20, 7});
        p.lines({{17.5, 4}, {20.5, 7}, {17.5, 10}});
        p.lines({{17.5, 14}, {20.5, 17}, {17.5, 20}});
        return p;
    }();
    return path;
}

const Path& next()
{
    static const Path path = [] {
        Path p;
        p.lines({{2.5, 5.5}, {2.5, 18.5}, {11.5, 12}}).closeSubpath();
        p.lines({{12, 5.5}, {12, 18.5}, {21, 12}}).closeSubpath();
        return p;
    }();
    return path;
}

const Path& previous()
{
    // Mirrors next by x' = 24 - x, so its tip at 21 lands at 3.
    static const Path path = next().applying(QTransform(-1, 0, 0, 1, 24, 0));
    return path;
}

const Path& play()
{
    static const Path path = [] {
        Path p;
        p.lines({{7, 4.5}, {7, 19.5}, {19.5, 12}}).closeSubpath();
        return p;
    }();
    return path;
}

const Path& pause()
{
    static const Path path = [] {
        Path p;
        p.addRoundedRect({5.5, 4.5, 4.6, 15}, 1.2, RoundedCornerStyle::continuous);
        p.addRoundedRect({13.9, 4.5, 4.6, 15}, 1.2, RoundedCornerStyle::continuous);
        return p;
    }();
    return path;
}

const Path& repeatMode()
{
    static const Path path = [] {
        Path p;
        p.move({4, 11.5}).arc(QPointF(4, 6.5), QPointF(7.5, 6.5), 3.5).line({19, 6.5});
        p.lines({{16, 3.5}, {19, 6.5}, {16, 9.5}});
        // This half is the first one turned by 180 degrees about (12, 12): (4, 11.5) becomes (20,
        // 12.5). Change both together.
        p.move({20, 12.5}).arc(QPointF(20, 17.5), QPointF(16.5, 17.5), 3.5).line({5, 17.5});
        p.lines({{8, 20.5}, {5, 17.5}, {8, 14.5}});
        return p;
    }();
    return path;
}

}  // namespace cassetteGlyphs

// ---- Key ----

namespace {

View strokedGlyph(const Path& path, double boxWidth, const Color& color)
{
    // The line width scales with the path: 2.3 units of 24 make 1.15 points in a 12-point box.
    StrokeStyle s = StrokeStyle::withWidth(boxWidth * 2.3 / 24);
    s.lineCap = LineCap::round;
    s.lineJoin = LineJoin::round;
    s.miterLimit = 10;
    return framedPath(path, boxWidth / 24).stroke(color, s);
}

View filledGlyph(const Path& path, double boxWidth, const Color& color)
{
    return framedPath(path, boxWidth / 24).fill(color);
}

}  // namespace

bool CassetteKey::isLit() const
{
    return (control == PlaybackControl::shuffle && state.isShuffling) || (control == PlaybackControl::repeatMode && state.isRepeating);
}

bool CassetteKey::isPressed() const { return control == PlaybackControl::playPause && state.isPlaying; }

QRectF CassetteKey::glyphBox() const
{
    const std::optional<CassetteLayout::Key> key = layout.key(control);
    if (!key) return {};
    // For a frame at (100, 140) an icon at (108, 146) becomes (8, 6); while playing, the play
    // key's glyph drops further by pressDepth.
    return key->icon.translated(-key->frame.topLeft()).translated(0, isPressed() ? layout.pressDepth : 0);
}

QRectF CassetteKey::latchStrip() const
{
    const std::optional<CassetteLayout::Key> key = layout.key(control);
    if (!key) return {};
    // The latch is measured against the play key and scaled to this one by width: a 20-point latch
    // on a 40-point play key gives 15 on a 30-point key, starting at 7.5. Without a play key, this
    // key is its own measure, and a reference of zero width gives an empty strip instead of a
    // division by zero.
    const std::optional<CassetteLayout::Key> playKey = layout.key(PlaybackControl::playPause);
    const QRectF reference = playKey ? playKey->frame : key->frame;
    const double w = reference.width() > 0 ? layout.latch.width() * key->frame.width() / reference.width() : 0;
    return {key->frame.width() / 2 - w / 2, layout.latch.top() - layout.pressDepth - reference.top(), w, layout.latch.height()};
}

View CassetteKey::body(const Environment& env) const
{
    const std::optional<CassetteLayout::Key> key = layout.key(control);
    if (!key) return View();
    const bool pressed = isPressed();
    const QRectF box = glyphBox();
    const Color color = env[widgetRenderingMode] == WidgetRenderingMode::vibrant ? Color::white() : key->color;

    View glyph;
    switch (control) {
    case PlaybackControl::shuffle: glyph = strokedGlyph(cassetteGlyphs::shuffle(), box.width(), color); break;
    case PlaybackControl::previous: glyph = filledGlyph(cassetteGlyphs::previous(), box.width(), color); break;
    case PlaybackControl::next: glyph = filledGlyph(cassetteGlyphs::next(), box.width(), color); break;
    case PlaybackControl::repeatMode: glyph = strokedGlyph(cassetteGlyphs::repeatMode(), box.width(), color); break;
    case PlaybackControl::playPause: {
        // Both symbols stay in the stack and trade opacity and scale, so the change can be
        // animated as a cross-fade.
        const bool playing = state.isPlaying;
        glyph = ZStack({
            filledGlyph(cassetteGlyphs::play(), box.width(), color).opacity(playing ? 0 : 1).scaleEffect(playing ? 0.5 : 1),
            filledGlyph(cassetteGlyphs::pause(), box.width(), color).opacity(playing ? 1 : 0).scaleEffect(playing ? 1 : 0.5),
        });
        break;
    }
    }

    const std::optional<Animation> press =
        env[accessibilityReduceMotion] ? std::nullopt : std::optional<Animation>(Animation::easeOut(0.16));
    const QRectF strip = latchStrip();
    // The strip comes and goes as a whole, so it switches at once.
    const View latch = isLit() ? Capsule(RoundedCornerStyle::continuous)
                                     .fill(palette.accent)
                                     .frame(strip.width(), strip.height())
                                     .offset(strip.topLeft())
                               : View();
    // The animation sits on the glyph alone, leaving the latch out of it. The content shape makes
    // the whole key frame respond, including its empty parts.
    return ZStack(Alignment::topLeading(), {
                                               latch,
                                               glyph.frame(box.width(), box.height()).offset(box.topLeft()).animation(press, pressed),
                                           })
        .frame(key->frame.width(), key->frame.height(), Alignment::topLeading())
        .contentShape(Rectangle());
}

// ---- Controls ----

View CassetteControls::body(const Environment& env) const
{
    const ControlsStyle style = env[deckOptions].controls;
    std::vector<View> keys;
    for (PlaybackControl control : playbackControl::allCases()) {
        const std::optional<CassetteLayout::Key> key = layout.key(control);
        const bool leftOut = !key || style == ControlsStyle::off
            || (style == ControlsStyle::playPause && control != PlaybackControl::playPause);
        if (leftOut) {
            // Keeps each control in its place among the stack's children.
            keys.push_back(View());
            continue;
        }
        const View face(CassetteKey{control, layout, palette, state});
        // The wrapper gets the bare key-sized face; once positioned, the view would take up the
        // canvas, and so would whatever the wrapper puts around it. Without a wrapper the face is
        // placed as it is.
        keys.push_back((wrap ? wrap(control, face) : face).position(key->frame.center()));
    }
    return ZStack(Alignment::topLeading(), std::move(keys)).frame(356, 170, Alignment::topLeading());
}
