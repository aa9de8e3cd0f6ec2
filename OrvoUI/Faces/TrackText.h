#pragma once
// The block of song text a face draws beside or under its deck: a title line over a second line.
// It shows the playing song, the prompt of a stopped main program, "Not playing", or the reminder
// of the last song while the deck rests; in the theme's colours and fonts on a themed face, in the
// system's text styles on a classic one. One accessibility element with a spoken label.

#include "Faces/FaceEnvironment.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Color.h>
#include <Text/Font.h>
#include <View.h>

#include <QString>

#include <optional>

struct TrackText {
    PlayerState state;
    std::optional<Theme::Palette> themePalette;  // none on classic faces
    bool isOneLine = false;                      // room for one line per text only
    std::optional<Theme::TrackFont> font;        // the theme's own song font
    std::optional<Theme::SongCard> card;         // drawn behind the text

    // How one line is set.
    struct LineStyle {
        views::Font font;
        double tracking = 0;
        views::Color color;
        int lineLimit = 1;
        double minimumScaleFactor = 1;
        double opacity = 1;
    };

    // What the block shows: its lines, what it says to assistive technology and how visible it is.
    struct Content {
        std::optional<QString> title;
        std::optional<QString> second;
        bool secondIsLastPlayed = false;
        QString accessibilityLabel;
        double opacity = 1;  // the block keeps its space when transparent
    };

    // The vibrant palette in the vibrant rendering of a themed face, else the theme's.
    std::optional<Theme::Palette> shownPalette(const views::Environment& env) const;
    // The face shows less, and its column is centred.
    bool centresText(const views::Environment& env) const;
    // The text grows because the face shows less.
    bool isEnlarged(const views::Environment& env) const;
    // "Last played · …" while the deck rests with nothing beside it that stands for the song.
    std::optional<QString> lastPlayedLine(const views::Environment& env) const;
    Content content(const views::Environment& env) const;

    LineStyle titleStyle(const views::Environment& env) const;
    LineStyle artistStyle(const views::Environment& env) const;
    LineStyle lastPlayedStyle(const views::Environment& env) const;

    views::View body(const views::Environment& env) const;
};

// "Title by Artist", the title alone without an artist; none while nothing is loaded.
std::optional<QString> spokenSong(const PlayerState& state);
