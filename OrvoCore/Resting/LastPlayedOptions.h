#pragma once
// The settings of an idle deck that are not layers of its scene: what stays of the last song, how far
// the lights are down, the platter's colour and whether a stack of records stands beside the deck.

#include "Json.h"
#include "Resting/PlatterFinish.h"

#include <cstddef>

struct RestingScene;

struct LastPlayedOptions {
    bool showsCover = true;
    bool showsSong = false;
    double brightness = defaultBrightness();  // 0...1
    PlatterFinish platterFinish = PlatterFinish::dark;
    bool showsStack = false;

    static constexpr double defaultBrightness() { return 0.35; }

    // The stack takes the place of a prop, and only in a scene that is not plain.
    bool stacksRecords(const RestingScene& in) const;
    // This edited value merged into what is stored now: a setting left at its opening value in the
    // editor keeps what another editor stored meanwhile.
    LastPlayedOptions saving(const LastPlayedOptions& over, const LastPlayedOptions& openedOn) const;

    bool operator==(const LastPlayedOptions&) const = default;

    // Tolerant key by key (a stored value without "brightness" reads at full brightness); only a
    // non-object fails.
    static json::Result<LastPlayedOptions> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

template <>
struct std::hash<LastPlayedOptions> {
    std::size_t operator()(const LastPlayedOptions& options) const noexcept;
};
