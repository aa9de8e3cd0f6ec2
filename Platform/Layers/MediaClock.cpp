/*
 * Reads time from an installed function, or else from one process-wide timer.
 */
#include "MediaClock.h"

#include <QElapsedTimer>

namespace layers::MediaClock {

namespace {
MediaClock::Source& source()
{
    static MediaClock::Source s;
    return s;
}
}  // namespace

double now()
{
    if (source()) return source()();
    // Starts at the first read made without a source; setSource never resets it.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed() / 1e9;
}

void setSource(Source s) { source() = std::move(s); }

}  // namespace layers::MediaClock
