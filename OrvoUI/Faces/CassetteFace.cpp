/*
 * Stacks a tape deck's layers on a 356 by 170 canvas and scales the whole to the widget.
 * CassetteFace::body follows layout.layers in order, so the layout decides what covers what. In
 * the vibrant mode one VibrantCassette underneath replaces the image, art and reel layers, while
 * text and controls are drawn in both modes. The text layer takes its strings and opacity from
 * label and sets them with CassetteLine, which hangs text by its baseline and so needs a parent
 * that aligns by the top.
 */
#include "Faces/CassetteFace.h"

#include "Deck/DesignCanvas.h"
#include "Deck/VibrantCassette.h"
#include "Faces/CassetteArt.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/Handwriting.h"
#include "Faces/ProgressBar.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Animation.h>
#include <Canvas.h>
#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Shape.h>
#include <TextView.h>

using namespace views;

namespace {

const QString notRunningTitle = QStringLiteral("Rudodor isn't running");
const QString notRunningPrompt = QStringLiteral("Click to open");
const QString notRunningLabel = QStringLiteral("Rudodor isn't running, click to open");

bool isVibrant(const Environment& env) { return env[widgetRenderingMode] == WidgetRenderingMode::vibrant; }

// The theme's part image stretched into a canvas rectangle; nothing when the theme has none.
View partImage(const Theme& theme, const QString& name, const QRectF& rect)
{
    const std::optional<QImage> image = theme.image(name);
    if (!image) return View();
    return Image(*image).resizable().frame(rect.width(), rect.height()).position(rect.center()).accessibilityHidden(true);
}

View reels(const Theme& theme, const CassetteLayout& layout, const PlayerState& state, const DeckCustomization::Options& options)
{
    const std::optional<QImage> image = theme.image(QStringLiteral("reel"));
    if (!image) return View();
    std::vector<View> turning;
    for (std::size_t i = 0; i < layout.reels.size(); ++i) {
        const double period = options.reelPeriod(i % 2 == 0 ? 4.6 : 3.2);
        // Turned inside a mirror, the record's clockwise spin winds the tape the other way.
        const View reel = Image(*image).resizable().frame(layout.reelSize, layout.reelSize).scaleEffect(-1, 1).drawingGroup();
        // The second flip undoes the first, so a still reel looks as drawn and just the sense of
        // turning is reversed: 30 degrees of spin shows as -30.
        turning.push_back(dodazSpin(reel, state, period).scaleEffect(-1, 1).accessibilityHidden(true).position(layout.reels[i]));
    }
    return ZStack(Alignment::topLeading(), std::move(turning));
}

}  // namespace

// ---- Text line ----

bool CassetteLine::isRightToLeft(const QString& text)
{
    // Whole code points are needed, as letters beyond 0xFFFF would otherwise come apart into
    // surrogates. Digits, spaces and punctuation are passed over: in "12" followed by a Hebrew
    // word the first Hebrew letter decides, and later Latin text changes nothing.
    for (const char32_t c : text.toUcs4()) {
        // Qt has no query for the Alphabetic property: letters and letter numbers stand in, with the
        // vowel marks of the right-to-left scripts, which are alphabetic there.
        const QChar::Category category = QChar::category(c);
        const bool rtlRange = (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFEFF);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining;
        if (QChar::isLetter(c) || category == QChar::Number_Letter || (mark && rtlRange)) return rtlRange;
    }
    return false;
}

View CassetteLine::body(const Environment& env) const
{
    const bool vibrant = isVibrant(env);
    const Color color = vibrant ? Color::white() : line.color;
    const bool glows = line.glows && !vibrant;
    const bool rtl = isRightToLeft(text);
    const HorizontalAlignment horizontal =
        line.isCentred ? HorizontalAlignment::center() : (rtl ? HorizontalAlignment::trailing() : HorizontalAlignment::leading());
    const Alignment alignment{horizontal, VerticalAlignment::center()};
    // The anchor sits on the edge the text is aligned to, so enlarging the line leaves that edge
    // in place.
    const UnitPoint anchor{line.isCentred ? 0.5 : (rtl ? 1.0 : 0.0), 1};
    const QString shown = line.isUppercased ? text.toUpper() : text;

    Text words(shown);
    // The song-font option comes first, then the handwriting mix for other scripts, then the
    // line's own font.
    if (font) words = Text(shown).font(*font);
    else if (line.otherScripts) words = Handwriting::attributedText(shown, *line.otherScripts).font(line.font);
    else words = Text(shown).font(line.font);

    // The words are fitted in width / scale and then enlarged: a 120-point line at 1.2 is laid out
    // in 100 and drawn 120 wide, so shrinking and cutting still respect the line. scaleEffect
    // leaves the layout size alone, hence the second frame. The top guide is replaced by the first
    // baseline, so a parent aligning by the top puts the baseline, not the box, at line.origin.
    return words.tracking(rtl ? 0 : line.tracking)
        .foregroundColor(color)
        .shadow(glows ? color : Color::clear(), glows ? 1.4 : 0)
        .lineLimit(1)
        .minimumScaleFactor(0.7)
        .frame(line.width / scale, std::nullopt, alignment)
        .scaleEffect(scale, anchor)
        .frame(line.width, std::nullopt, alignment)
        .alignmentGuide(VerticalAlignment::top(), [](const ViewDimensions& d) { return d[VerticalAlignment::firstTextBaseline()]; })
        .offset(line.origin);
}

// ---- Meters ----

View RestingMeters::body() const
{
    return Canvas([](GraphicsContext& ctx, QSizeF) {
               // The backing runs from 199 to 321; the last segment starts at 203 + 4.5625 * 24 =
               // 312.5 and ends at 316.
               ctx.fill(Path::rect({199, 71, 122, 22}), Color::rgb255(10, 19, 17));
               for (double rowY : {74.0, 85.0}) {
                   for (int i = 0; i < 25; ++i) {
                       const Color color = i < 21 ? Color::rgb255(43, 92, 81) : Color::rgb255(89, 69, 40);
                       // The shadow goes on a copy of the context, so one segment's filter doesn't
                       // carry over to the next.
                       GraphicsContext segment = ctx;
                       segment.addFilter(GraphicsContext::Filter::shadow(color.opacity(0.6), 1));
                       Path p;
                       p.addRoundedRect({203 + 4.5625 * i, rowY, 3.5, 5.5}, 0.6, RoundedCornerStyle::continuous);
                       segment.fill(p, color);
                   }
               }
           })
        .frame(356, 170)
        .accessibilityHidden(true);
}

// ---- Face ----

CassetteFace::CassetteFace(Theme theme, CassetteLayout layout, PlayerState state, std::optional<QImage> artwork, View controls)
    : theme(std::move(theme)), layout(std::move(layout)), state(std::move(state)), artwork(std::move(artwork)), controls(std::move(controls))
{
}

CassetteFace::Label CassetteFace::label(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const bool running = env[isHostRunning];
    Label l;
    if (!running) {
        l.first = notRunningTitle;
        l.second = notRunningPrompt;
        l.accessibilityLabel = notRunningLabel;
    } else {
        l.first = state.trackID ? state.title : QStringLiteral("Not playing");
        const std::optional<LastPlayed>& last = env[lastPlayedSong];
        // The last played song fills the second line only when there is no current track, the
        // option asks for it and one is known; otherwise the artist is used, even if empty.
        if (!state.trackID && env[lastPlayedOptions].showsSong && last) l.second = last->quietLine();
        else l.second = state.artist;
        l.accessibilityLabel = state.trackID ? l.first + QStringLiteral(", ") + l.second : l.first;
    }
    // The title-only style waits for a running host, because the second line carries the prompt to
    // click.
    l.isOneLine = options.trackText == TrackTextStyle::title && running;
    // Hiding works through opacity, so the lines stay in the stack; it also applies to the text
    // for a host that isn't running.
    const bool shown = env[restingScene].shown(state).isPlain() && options.trackText != TrackTextStyle::none && env[showsSong];
    l.opacity = shown ? 1 : 0;
    return l;
}

View CassetteFace::body(const Environment& env) const
{
    const bool vibrant = isVibrant(env);
    const DeckCustomization::Options& options = env[deckOptions];
    const std::optional<Animation> press =
        env[accessibilityReduceMotion] ? std::nullopt : std::optional<Animation>(Animation::easeOut(0.16));

    std::vector<View> layers;
    if (vibrant) {
        layers.push_back(View(VibrantCassette{layout, state, artwork}));
    } else {
        // The pressed key is present at opacity 0 as well, which gives the fade something to
        // animate. It goes in before the layout's layers and so lies under them.
        layers.push_back(partImage(theme, QStringLiteral("pressed"), layout.pressedKey)
                             .opacity(state.isPlaying ? 1 : 0)
                             .animation(press, state.isPlaying));
    }

    for (const CassetteLayout::Layer& layer : layout.layers) {
        // Layers replaced in the vibrant mode push an empty view, so each keeps its index in the
        // stack. The last branch takes every kind not named before it: a new kind of layer would
        // draw the controls until it gets its own branch.
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, CassetteLayout::Layer::Image>) {
                    layers.push_back(vibrant ? View() : partImage(theme, kind.name, kind.rect));
                } else if constexpr (std::is_same_v<Kind, CassetteLayout::Layer::Art>) {
                    layers.push_back(vibrant ? View() : View(CassetteArt{layout, state, artwork, theme.palette.accent}));
                } else if constexpr (std::is_same_v<Kind, CassetteLayout::Layer::Reels>) {
                    layers.push_back(vibrant ? View() : reels(theme, layout, state, options));
                } else if constexpr (std::is_same_v<Kind, CassetteLayout::Layer::Text>) {
                    layers.push_back(textLayer(env));
                } else {
                    layers.push_back(controls.environment(cassetteLayout, std::optional<CassetteLayout>(layout)));
                }
            },
            layer.value);
    }
    // Like every face, the cassette never mirrors, whatever the user's language.
    return View(CanvasScaler(ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading())))
        .environment(layoutDirection, LayoutDirection::leftToRight);
}

View CassetteFace::textLayer(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const Label l = label(env);

    CassetteLayout::Line firstLine = layout.title;
    double scale = 1;
    if (l.isOneLine) {
        // Lines at 40 and 56 put the single title at 49, one below their middle.
        firstLine.origin.setY((layout.title.origin.y() + layout.artist.origin.y()) / 2 + 1);
        firstLine.isCentred = layout.title.isCentred || env[columnStyle] == ColumnStyle::centred;
        scale = env[columnStyle] == ColumnStyle::closeGaps ? 1.0 : 1.2;
    }
    const View first(CassetteLine{l.first, firstLine, scale, ::font(options.songFont, 12.5, FontWeight::semibold)});
    const View second =
        View(CassetteLine{l.second, layout.artist, 1, ::font(options.songFont, 10.5, FontWeight::medium)}).opacity(l.isOneLine ? 0 : 1);
    // The clear canvas gives both overlays a fixed top left corner to hang their baselines on, and
    // the two lines are read out as one element.
    const View box = Color::clear()
                         .frame(356, 170)
                         .overlay(first, Alignment::topLeading())
                         .overlay(second, Alignment::topLeading())
                         .accessibilityElement(AccessibilityChildBehavior::ignore)
                         .accessibilityLabel(l.accessibilityLabel)
                         .opacity(l.opacity);

    const bool meters = theme.id == QStringLiteral("hifiDeck") && !state.isPlaying && !isVibrant(env);
    View bar;
    if (ProgressBar::cassetteIDs().contains(theme.id)) {
        Theme::Palette palette = theme.palette;
        palette.text = palette.accent;
        palette.controls.reset();
        palette.secondaryControls.reset();
        bar = View(ProgressBar{state, palette, layout.artist.width, ProgressBar::Style::line})
                  .offset(layout.artist.origin.x(), layout.artist.origin.y() + 5.5 - 0.75);
    }
    // The bar stays outside the box, so it isn't hidden along with the text.
    return ZStack(Alignment::topLeading(), {meters ? View(RestingMeters{}) : View(), box, bar});
}
