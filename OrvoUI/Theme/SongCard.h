#pragma once
// A card a theme may lay behind the song's title and artist, and the view that draws it at any
// size: sunk into the deck (inset) or standing on it with a shadow (raised). Known to the code as
// `Theme::SongCard`.

#include "Color.h"
#include "Theme/ValueHash.h"
#include "View.h"

#include <vector>

struct ThemeSongCard {
    enum class Style { inset, raised };

    Style style = Style::inset;
    // The face: a vertical gradient, first colour at the top, spread evenly. An empty list leaves
    // the face in the rim's colour.
    std::vector<views::Color> colors;
    views::Color rim;  // the thin ring around the face

    // The card ready to lie behind track text: reaching `outset.leading` left of the text's frame
    // and stopping 2 points short of its trailing edge. The other insets are not used.
    views::View background(views::EdgeInsets outset) const;

    auto fields() const { return std::tie(style, colors, rim); }
    bool operator==(const ThemeSongCard& other) const;
    void hash(ValueHasher& hasher) const;
};

// Fills the frame it is given with the card; its own corners are 5 points, continuous.
struct SongCardView {
    ThemeSongCard card;

    static constexpr double cornerRadius = 5;

    views::View body() const;
};
