/*
 * Registers the handwriting font, finds out which characters it can draw and splits text
 * accordingly. coveredCharacters registers the font before probing it, and attributedText compares
 * each grapheme with that set, then joins the resulting runs into one Text. The registration and
 * the character set are each made once and shared by the whole process.
 */
#include "Faces/Handwriting.h"

#include "Bundle.h"
#include "Text/FontSubstitution.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <mutex>

// Sorting first lets one pass merge ranges that overlap or touch: 65–70 and 71–75 become 65–75.
CharacterSet::CharacterSet(std::vector<std::pair<char32_t, char32_t>> ranges)
{
    std::ranges::sort(ranges);
    // Overlapping ranges become one, so a look-up only needs the range starting at or before it.
    for (const auto& r : ranges) {
        if (!ranges_.empty() && r.first <= ranges_.back().second + 1)
            ranges_.back().second = std::max(ranges_.back().second, r.second);
        else
            ranges_.push_back(r);
    }
}

bool CharacterSet::contains(char32_t scalar) const
{
    // Finds the first range that starts after the scalar; the one before it is the only range that
    // can hold it. If there is none before it, the scalar is not covered.
    const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), scalar,
                                     [](char32_t s, const std::pair<char32_t, char32_t>& r) { return s < r.first; });
    return it != ranges_.begin() && scalar <= std::prev(it)->second;
}

namespace Handwriting {
namespace {

std::once_flag registration;
// Atomic because registeredFontID reads it without passing through the once flag; -1 means not
// registered.
std::atomic<int> fontID{-1};

void registerFrom(const Bundle& resources)
{
    // A call that finds no file or fails to add it also uses up the flag, so registration is not
    // tried again in this process.
    std::call_once(registration, [&resources] {
        const auto path = resources.url(QStringLiteral("ReenieBeanie"), QStringLiteral("ttf"), QStringLiteral("Fonts"));
        if (!path) return;
        const int id = QFontDatabase::addApplicationFont(*path);
        if (id < 0) return;
        fontID = id;
        // The font table resolved the handwriting family before the face was here.
        views::clearFontResolutionCache();
    });
}

CharacterSet charactersOf(const QRawFont& font)
{
    std::vector<std::pair<char32_t, char32_t>> ranges;
    if (!font.isValid()) return CharacterSet();
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Jumps over the surrogates and goes on to test 0xE000 itself in the same pass.
        if (c == 0xD800) c = 0xE000;  // surrogates are no scalars
        if (!font.supportsCharacter(c)) continue;
        if (!ranges.empty() && ranges.back().second + 1 == c)
            ranges.back().second = c;
        else
            ranges.emplace_back(c, c);
    }
    return CharacterSet(std::move(ranges));
}

}  // namespace

void registerFont() { registerFrom(Bundle::main()); }

std::optional<int> registeredFontID()
{
    const int id = fontID.load();
    if (id < 0) return std::nullopt;
    return id;
}

const CharacterSet& coveredCharacters()
{
    // The probe walks the whole Unicode range, so its result is kept in a static, which C++
    // initialises once even when threads arrive together.
    static const CharacterSet set = [] {
        registerFont();
        const QFont face = views::Font::custom(QStringLiteral("ReenieBeanie"), 12).toQFont();
        return charactersOf(QRawFont::fromFont(face));
    }();
    return set;
}

views::Text attributedText(const QString& text, const views::Font& otherScripts)
{
    return attributedText(text, otherScripts, coveredCharacters());
}

views::Text attributedText(const QString& text, const views::Font& otherScripts, const CharacterSet& covered)
{
    // Neighbouring characters that agree are one run; what each character gets is decided alone.
    std::vector<std::pair<QString, bool>> runs;  // text, falls back
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (!text.isEmpty()) {
        const qsizetype end = finder.toNextBoundary();
        // The finder returns -1 once it has passed the end of the text, which ends the loop.
        if (end < 0) break;
        const QString character = text.mid(start, end - start);
        bool fallsBack = false;
        // One uncovered scalar sends the whole grapheme to the other font, so a letter and its
        // combining accent are never split between two fonts.
        for (char32_t scalar : character.toUcs4())
            if (!covered.contains(scalar)) fallsBack = true;
        if (!runs.empty() && runs.back().second == fallsBack)
            runs.back().first += character;
        else
            runs.emplace_back(character, fallsBack);
        start = end;
    }
    if (runs.empty()) return views::Text(QString());
    std::optional<views::Text> out;
    for (const auto& [piece, fallsBack] : runs) {
        views::Text t(piece);
        if (fallsBack) t = t.font(otherScripts);
        // The first run starts the text and later runs are appended in order; runs is not empty
        // here, so `out` is set by the return.
        out = out ? *out + t : t;
    }
    return *out;
}

}  // namespace Handwriting
