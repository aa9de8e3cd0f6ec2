#pragma once
// The position rule of the poll timing, asked with what the now-playing helper reported.

#include "NowPlaying/AppNews.h"
#include "Timing/Polling.h"

namespace Polling {

inline bool isOff(const PlayerState& state, const AppNews& news, Date now)
{
    return isOff(state, news.bundleID, news.title, news.position(now), now);
}

}  // namespace Polling
