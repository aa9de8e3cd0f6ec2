#pragma once
// The handwriting face some cassette themes write the song in. It ships as "Fonts/ReenieBeanie.ttf"
// in the drawing library's resource folder; lines ask for it by the family "Reenie Beanie". The
// characters it cannot draw are set in the line's font for other scripts, one character (grapheme)
// at a time.

#include "Text/Font.h"
#include "TextView.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The Unicode scalars a face can draw, as ranges.
class CharacterSet {
public:
    CharacterSet() = default;
    // Closed ranges of scalars, in any order.
    explicit CharacterSet(std::vector<std::pair<char32_t, char32_t>> ranges);
    bool contains(char32_t scalar) const;
    bool isEmpty() const { return ranges_.empty(); }

private:
    std::vector<std::pair<char32_t, char32_t>> ranges_;  // ascending by start
};

namespace Handwriting {

// Adds the font file to this process on the first call; later calls do nothing. A missing or
// damaged file registers nothing and is not reported.
void registerFont();
// The id the font file was registered under, once it was.
std::optional<int> registeredFontID();

// What the handwriting face can draw (the face standing in for it when the file is missing).
// Computed once; registers the font first.
const CharacterSet& coveredCharacters();

// The text with `otherScripts` set on every character of which some scalar the handwriting face
// cannot draw; the other characters carry no font, so they take the line's own font.
views::Text attributedText(const QString& text, const views::Font& otherScripts);
views::Text attributedText(const QString& text, const views::Font& otherScripts, const CharacterSet& covered);

}  // namespace Handwriting
