/*
 * Turns a player state and the environment into the song-position bar. body() ends at once when
 * isShown() fails; otherwise it fixes one date, lets reading() turn the progress into a fraction
 * and whole seconds, and builds fill, time texts and seek strip from that single result.
 * usableProgress() guards the whole path: without a usable duration there is no reading, and what
 * remains is a bare track without fill, texts or buttons. Track height and strip geometry come
 * from one table per style, so a change to a style is made in one place.
 */
#include "Faces/ProgressBar.h"

#include "Arm/TonearmMotion.h"
#include "Faces/FaceEnvironment.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Timing/ProgressText.h"
#include "Timing/Seek.h"

#include <Animation.h>
#include <EnvironmentValues.h>
#include <Shape.h>
#include <TextView.h>

#include <algorithm>
#include <cmath>

using namespace views;

namespace {

// Caps both the elapsed and the remaining seconds; the still texts write this value as 5999:59,
// because they never fold minutes into hours.
constexpr qint64 longestShown = 359999;  // 99:59:59

const QString minusSign = QStringLiteral("\u2212");

}  // namespace

// Both functions move into one immutable shared block. Copies of the value point to the same block
// and so compare equal, while two values built separately differ even when given the same
// functions.
SeekIntents::SeekIntents(Zone zone, Step step)
    : closures_(std::make_shared<const Closures>(Closures{std::move(zone), std::move(step)}))
{
}

QString minuteSecondText(qint64 seconds)
{
    // Negative input reads as 0:00. For 3725 seconds the line below gives 62 and 5, and the
    // padding to two digits makes it 62:05.
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

namespace {

struct StyleMeasures {
    double trackHeight;
    double stripHeight;
    double stripReach;  // how far above the track's middle the seek strip starts
};

StyleMeasures measures(ProgressBar::Style style)
{
    switch (style) {
    case ProgressBar::Style::full: return {3, 28, 7};  // the strip covers the time texts under the track too
    case ProgressBar::Style::thin: return {2, 9, 5.5};
    case ProgressBar::Style::line: return {1.5, 11, 6.5};
    }
    // Reached only by a value outside the enum, which then measures like the full style.
    return {3, 28, 7};
}

}  // namespace

double ProgressBar::trackHeight(Style style) { return measures(style).trackHeight; }

double ProgressBar::seekStripHeight(Style style) { return measures(style).stripHeight; }

// The strip is laid over the bar's top left corner, so this is its y offset from the top of the
// track. For the full style 3 / 2 − 7 = −5.5: its 28 points run from 5.5 above the track's top
// edge to 22.5 below it. The thin style gives 1 − 5.5 = −4.5.
double ProgressBar::seekStripOffset(Style style) { return measures(style).trackHeight / 2 - measures(style).stripReach; }

const QSet<QString>& ProgressBar::thinThemeIDs()
{
    static const QSet<QString> ids{
        QStringLiteral("ivory62"),     QStringLiteral("sage59"),     QStringLiteral("marbledDodaz"),
        QStringLiteral("splatterClear"), QStringLiteral("scarletCase61"), QStringLiteral("radiogram58"),
        QStringLiteral("clubMatte"),   QStringLiteral("oxblood"),    QStringLiteral("sunsethaze"),
        QStringLiteral("ruby"),        QStringLiteral("midnightgold"),
    };
    return ids;
}

const QSet<QString>& ProgressBar::cassetteIDs()
{
    static const QSet<QString> ids{QStringLiteral("silverClassic")};
    return ids;
}

// reading() divides by the duration, and body() dereferences the progress whenever there is a
// reading; both rely on this check.
std::optional<TrackProgress> ProgressBar::usableProgress() const
{
    // An endless or undefined length has no whole seconds to show and no point to fill up to.
    if (!state.progress || !std::isfinite(state.progress->duration) || !(state.progress->duration > 0)) return std::nullopt;
    return state.progress;
}

bool ProgressBar::isShown(const Environment& env) const
{
    return env[deckOptions].showsProgressBar() && env[showsSong] && env[isHostRunning] && state.trackID
        && env[restingScene].shown(state).isPlain();
}

std::optional<ProgressBar::Reading> ProgressBar::reading(const Environment& env, Date now) const
{
    const std::optional<TrackProgress> progress = usableProgress();
    if (!progress) return std::nullopt;
    // A timeline date wins over the caller's clock, so a view evaluated for a given entry shows
    // the position at that entry.
    const Date d = env[timelineDate].value_or(now);
    Reading r;
    r.position = progress->positionAt(d, state.isPlaying);
    // The clamp keeps the fill inside the track even if the position lies past the end. At 75.8
    // seconds of 200 the fraction is 0.379 and the elapsed time 75.
    r.fraction = std::clamp(r.position / progress->duration, 0.0, 1.0);
    r.elapsed = std::min<qint64>(qint64(std::floor(r.position)), longestShown);
    r.remaining = std::min<qint64>(Progress::secondsLeft(*progress, r.position), longestShown);
    return r;
}

ProgressBar::Colors ProgressBar::colors(const Environment& env) const
{
    std::optional<Theme::Palette> palette = themePalette;
    // Vibrant rendering replaces only a theme's palette. The plain look has none and keeps the
    // environment's secondary ink and the primary colour.
    if (palette && env[widgetRenderingMode] == WidgetRenderingMode::vibrant) palette = Theme::Palette::vibrant();
    Colors c;
    c.track = palette ? palette->secondaryControls.value_or(palette->secondaryText) : env[secondaryInk];
    c.fill = palette ? palette->controls.value_or(palette->text) : Color::primary();
    c.text = c.track;
    return c;
}

// Holding still and vibrant rendering each rule out ticking, whatever the other two conditions
// say; without them both playing and the host's permission are needed.
bool ProgressBar::ticksLive(const LiveConditions& c)
{
    if (c.holdsStill || c.isVibrant) return false;
    return c.isPlaying && c.movesLive;
}

bool ProgressBar::ticksLive(const Environment& env) const
{
    LiveConditions c;
    c.holdsStill = env[holdsRecordStill];
    c.isVibrant = env[widgetRenderingMode] == WidgetRenderingMode::vibrant;
    c.isPlaying = state.isPlaying;
    c.movesLive = env[movesProgressLive];
    return ticksLive(c);
}

View ProgressBar::body(const Environment& env) const
{
    if (!isShown(env)) return View();
    // Taken once, so that the drawn reading and the spoken position below refer to the same
    // moment.
    const Date now = env[frameDate].value_or(Date::now());
    const std::optional<TrackProgress> progress = usableProgress();
    const std::optional<Reading> at = reading(env, now);
    const Colors color = colors(env);
    const double height = trackHeight(style);
    const bool reduceMotion = env[accessibilityReduceMotion];

    View fill;
    if (at) {
        // The animation is tied to the fraction, so only a change of position eases the width;
        // with reduced motion it jumps.
        fill = Capsule(RoundedCornerStyle::continuous)
                   .fill(color.fill)
                   .frame(width * at->fraction, std::nullopt)
                   .animation(reduceMotion ? std::nullopt : std::optional<Animation>(Animation::easeOut(0.4)), at->fraction);
    }
    // The 0.35 opacity belongs to the track's own colour, not to the finished view, so the fill
    // laid over it keeps full strength. The clip comes last and cuts the fill to the track's
    // rounded ends, which matters when the fill is very short.
    const View track = Capsule(RoundedCornerStyle::continuous)
                           .fill(color.track.opacity(0.35))
                           .overlay(fill, Alignment::leading())
                           .frame(width, height)
                           .clipShape(Capsule(RoundedCornerStyle::continuous));

    View times;
    if (at && showsTimeTexts(style)) {
        const std::optional<DateRange> span = Progress::interval(*progress);
        View elapsed, remaining;
        // Self-ticking texts need a date interval to run in. Without one, or when ticking is ruled
        // out, the texts are fixed at the reading's whole seconds.
        if (span && ticksLive(env)) {
            elapsed = Text::timer(span->start, span->end, std::nullopt, false, true);
            remaining = Text(minusSign) + Text::timer(span->start, span->end, std::nullopt, true, true);
        } else {
            elapsed = Text(minuteSecondText(at->elapsed));
            remaining = Text(minusSign + minuteSecondText(at->remaining));
        }
        // Both texts take the full width and share one line, one pushed to each end. The alignment
        // guide puts the top 15.5 points above the first baseline, so in the top-aligned stack
        // below the baseline sits 15.5 points under the bar's top, whatever the font's ascent.
        times = ZStack({
                           elapsed.frame(FlexFrame().maxWidth(infinity).alignment(Alignment::leading())),
                           remaining.multilineTextAlignment(TextAlignment::trailing)
                               .frame(FlexFrame().maxWidth(infinity).alignment(Alignment::trailing())),
                       })
                    .font(Font::system(9, FontWeight::medium).monospacedDigit())
                    .foregroundStyle(color.text)
                    .lineLimit(1)
                    .alignmentGuide(VerticalAlignment::top(),
                                    [](const ViewDimensions& d) { return d[VerticalAlignment::firstTextBaseline()] - 15.5; });
    }

    // Hidden from accessibility before the strip is added. In the other order the strip's element,
    // the only one that speaks the position, would be hidden as well.
    View bar = ZStack(Alignment::topLeading(), {track, times})
                   .frame(width, std::nullopt, Alignment::topLeading())
                   .accessibilityHidden(true);

    const std::optional<SeekIntents>& intents = env[seekIntents];
    if (intents && at) {
        std::vector<View> zones;
        // The zones have no gaps between them, and zone n jumps to Seek::fraction(n). The clear
        // colour draws nothing, so the content shape is what gives each button an area to hit.
        for (int n = 0; n < Seek::zoneCount; ++n)
            zones.push_back(Button(intents->zone(Seek::fraction(n)), Color::clear().contentShape(Rectangle())));
        const QString spoken = Progress::spokenPosition(*progress, env[timelineDate].value_or(now), state.isPlaying);
        // The child buttons are ignored for accessibility, leaving one element with a label, a
        // value and two step actions instead of a row of unnamed buttons.
        const View strip = HStack(VerticalAlignment::center(), 0.0, std::move(zones))
                               .frame(width, seekStripHeight(style))
                               .accessibilityElement(AccessibilityChildBehavior::ignore)
                               .accessibilityLabel(QStringLiteral("Song position"))
                               .accessibilityValue(spoken)
                               .accessibilityAction(QStringLiteral("Forward 5%"), intents->step(true))
                               .accessibilityAction(QStringLiteral("Back 5%"), intents->step(false))
                               .offset(0, seekStripOffset(style));
        bar = bar.overlay(strip, Alignment::topLeading());
    }
    return bar;
}
