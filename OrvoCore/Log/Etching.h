#pragma once
// The line etched in a record's run-out ring (pressing serial and first spin, or the user's own name
// or message) and the ring wear that grows with the album's plays.

#include "Log/ListeningLog.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace Etching {

// The most characters kept of the user's own name or message.
inline constexpr int maxLength = 24;

// "TN-" and the serial with at least four digits; serials below 1 (older files) read as 1.
QString serialText(std::int64_t serial);

// The user's name or message made fit to etch: no control characters, single spaces, at most
// `maxLength` characters.
QString cleaned(const QString& text);

// The etching and its style; nothing when etching is off. The first-spun day is the day in `timeZone`.
std::optional<std::pair<QString, EtchStyle>> text(const AlbumRecord& record, const DeckCustomization::Options& options,
                                                  const QTimeZone& timeZone = QTimeZone::systemTimeZone());

}  // namespace Etching

namespace RingWear {

// 0 (up to 24 plays), 1 (25–99), 2 (100–249) or 3 (250 and more).
int level(std::int64_t plays);

}  // namespace RingWear

// The state with its etching, etch style, wear level, album plays and first spin set from the
// album's record (absent: nothing etched) and the deck options; every other field unchanged.
// A record without plays (a prospective pressing) is etched but shows no wear, plays or first spin.
PlayerState etched(const PlayerState& state, const std::optional<AlbumRecord>& record,
                   const DeckCustomization::Options& options, const QTimeZone& timeZone = QTimeZone::systemTimeZone());
