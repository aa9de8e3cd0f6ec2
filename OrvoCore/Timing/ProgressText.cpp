#include "Timing/ProgressText.h"

#include <algorithm>
#include <cmath>

namespace {
// A fraction of the song within 0 … 1; one that is not a number counts as the start.
double songFraction(double f) { return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0); }
}  // namespace

namespace Progress {

double seconds(const TrackProgress& progress, double at) { return songFraction(at) * progress.duration; }

std::optional<DateRange> interval(const TrackProgress& progress)
{
    const double whole = std::floor(progress.duration);
    if (!(whole >= 0)) return std::nullopt;
    const Date start = progress.date - progress.position;
    return DateRange{start, start + whole};
}

qint64 secondsLeft(const TrackProgress& progress, double after)
{
    // Rounding to milliseconds first keeps 4.0000001 s from showing as 5.
    const double x = std::round((std::floor(progress.duration) - after) * 1000) / 1000;
    if (!(x >= 0)) return 0;
    return qint64(std::ceil(x));
}

QString spokenPosition(const TrackProgress& progress, Date at, bool isPlaying)
{
    return clockText(progress.positionAt(at, isPlaying)) + QStringLiteral(" of ") + clockText(progress.duration);
}

QString clockText(double seconds)
{
    const double limited = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, 359999.0);
    const int whole = int(limited);
    const int h = whole / 3600, m = (whole / 60) % 60, s = whole % 60;
    if (whole > 3599) return QString::asprintf("%d:%02d:%02d", h, m, s);
    return QString::asprintf("%d:%02d", whole / 60, s);
}

}  // namespace Progress

namespace Seek {

// One copy returned on every path: returning the argument on one path and a modified copy on
// the other made GCC think the copy's texts could be read uninitialised.
PlayerState seeking(const PlayerState& state, double to, Date now)
{
    PlayerState s = state;
    if (s.progress && s.progress->duration > 0) s.progress = TrackProgress{s.progress->duration, Progress::seconds(*s.progress, to), now};
    return s;
}

}  // namespace Seek
