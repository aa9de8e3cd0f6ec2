#pragma once
// What a script text asks of its application, in a form the Linux engine can carry out over the
// players' media interface. The program's own vocabulary turns each of its fixed texts into one of
// these; a text it does not know is no request (the script does not compile).

#include <QString>

#include <optional>
#include <variant>
#include <vector>

struct ScriptRequest {
    // Properties a player script reads, in the players' own terms.
    enum class Property {
        playerState,     // "playing", "paused" or "stopped"
        trackName,
        trackArtist,     // several artists joined by ", "
        trackID,         // "spotify:track:…" and the like
        trackAlbum,
        trackNumber,
        trackDuration,   // milliseconds (Spotify) or seconds (the desktop's music player)
        trackArtworkURL,
        playerPosition,  // seconds
        shuffling,
        repeating,
        // Properties only a player that does not exist on Linux has.
        streamTitle,
        cloudStatus,
        artworkData,
    };

    // Reads properties: one value, or a list of them in order.
    struct Query {
        std::vector<Property> items;
        bool asList = true;
        bool operator==(const Query&) const = default;
    };

    enum class Control { playPause, play, next, previous, toggleShuffle, toggleRepeat };
    struct Press {
        Control control;
        bool operator==(const Press&) const = default;
    };

    // Moves to a fraction of the current track's duration.
    struct SetPosition {
        double fraction = 0;
        bool operator==(const SetPosition&) const = default;
    };

    // The YouTube Music site as the browser scripts name it: its web address ("https://…/") and the
    // two hosts its cover pictures come from.
    struct Site {
        QString address;
        QString artworkDomain;  // a host suffix beginning with "."
        QString thumbnailHost;  // an exact host
        bool operator==(const Site&) const = default;
    };

    // One line per YouTube Music tab of the browser: window, tab key, address and the page's answer,
    // separated by tab characters.
    struct SearchTabs {
        Site site;
        bool operator==(const SearchTabs&) const = default;
    };

    // What the page snippet of a tab script does.
    struct Page {
        enum class Kind { probe, playPause, next, previous, shuffle, toggleRepeat, seek };
        Kind kind = Kind::probe;
        double seconds = 0;  // the target of a seek
        bool operator==(const Page&) const = default;
    };

    // Runs a page snippet in one known tab; the empty text when the tab shows another site.
    struct TabScript {
        Site site;
        QString window;
        QString tab;
        std::optional<QString> url;
        Page page;
        bool operator==(const TabScript&) const = default;
    };

    QString bundleID;   // the application the text is sent to
    double timeout = 2;  // seconds each exchange with it may take
    std::variant<Query, Press, SetPosition, SearchTabs, TabScript> command;

    bool operator==(const ScriptRequest&) const = default;
};
