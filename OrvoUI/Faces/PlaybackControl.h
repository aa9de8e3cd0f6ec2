#pragma once
// The five transport controls a face shows, in the order every face lays them out; the position
// is the index of a control's key in a cassette layout. A control has a stable encoded form so a
// host can store or pass it: an object with one member, the case's name, holding an empty object.

#include "Json.h"

#include <QJsonObject>
#include <QJsonValue>

#include <array>

enum class PlaybackControl { shuffle, previous, playPause, next, repeatMode };
ORVO_JSON_ENUM(PlaybackControl, {PlaybackControl::shuffle, "shuffle"}, {PlaybackControl::previous, "previous"},
               {PlaybackControl::playPause, "playPause"}, {PlaybackControl::next, "next"},
               {PlaybackControl::repeatMode, "repeatMode"});

namespace playbackControl {

constexpr std::array<PlaybackControl, 5> allCases()
{
    return {PlaybackControl::shuffle, PlaybackControl::previous, PlaybackControl::playPause, PlaybackControl::next,
            PlaybackControl::repeatMode};
}

// The control's position among the cases.
constexpr int index(PlaybackControl control) { return int(control); }

// {"playPause": {}}
QJsonObject encode(PlaybackControl control);

// Exactly one member must name a control (other members are ignored) and hold an object. Zero or
// several control names fail with "Invalid number of keys found, expected one." at `path`.
json::Result<PlaybackControl> decode(const QJsonValue& value, const QString& path = {});

}  // namespace playbackControl
