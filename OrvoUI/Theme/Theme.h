#pragma once
// A deck theme: one turntable or cassette deck drawn on the 356 × 170 design canvas from part
// images and vector hardware, with the colours, fonts and text position the faces around it use.
// Themes are plain values, compared and hashed member by member. The built-in themes are
// `Theme::library()`; those whose images are present are `Theme::available()`.

#include "Artwork/ArtworkColor.h"
#include "Color.h"
#include "Deck/ThemeDetail.h"
#include "Faces/CassetteLayout.h"
#include "Options/DeckCustomization.h"
#include "Slipmat/Slipmat.h"
#include "Text/Font.h"
#include "Theme/SongCard.h"
#include "Theme/ValueHash.h"

#include <QImage>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

class Bundle;
class ThemeImageCache;

// The parts of a theme; known to the code by their names inside `Theme`.

struct ThemePalette {
    views::Color text;
    views::Color secondaryText;
    views::Color accent;
    views::Color button;
    views::Color buttonEdge;
    views::Color buttonSymbol;
    // Colours of the row of transport controls; none: the theme sets none.
    std::optional<views::Color> controls;
    std::optional<views::Color> secondaryControls;

    // The palette drawn around a deck that has none of its own: dark text for a light deck
    // (`isLight`), light text for a dark one.
    static ThemePalette neutral(bool isLight);

    // The palette of the vibrant widget rendering: white text and symbols, a clear key with a white
    // edge, no control colours. Built once.
    static const ThemePalette& vibrant();

    auto fields() const
    {
        return std::tie(text, secondaryText, accent, button, buttonEdge, buttonSymbol, controls, secondaryControls);
    }
    bool operator==(const ThemePalette& o) const { return sameValue::sameFields(fields(), o.fields()); }
    void hash(ValueHasher& h) const { h.addFields(fields()); }
};

// The theme's own typeface for the title and artist lines.
struct ThemeTrackFont {
    QString family;
    double titleSize = 0;
    views::FontWeight titleWeight = views::FontWeight::regular;
    double titleTracking = 0;
    double artistSize = 0;
    views::FontWeight artistWeight = views::FontWeight::regular;
    double artistTracking = 0;

    auto fields() const
    {
        return std::tie(family, titleSize, titleWeight, titleTracking, artistSize, artistWeight, artistTracking);
    }
    bool operator==(const ThemeTrackFont& o) const { return sameValue::sameFields(fields(), o.fields()); }
    void hash(ValueHasher& h) const { h.addFields(fields()); }
};

enum class ThemeArmStyle { sCurve, straight, linear };

struct ThemeArm {
    ThemeArmStyle style = ThemeArmStyle::sCurve;
    views::Color tube;
    views::Color headshell;
    views::Color cartridge;
    views::Color armboard;
    std::vector<views::Color> counterweight;  // in the order the arm drawing shades with them
    std::vector<views::Color> pivot;

    auto fields() const { return std::tie(style, tube, headshell, cartridge, armboard, counterweight, pivot); }
    bool operator==(const ThemeArm& o) const { return sameValue::sameFields(fields(), o.fields()); }
    void hash(ValueHasher& h) const { h.addFields(fields()); }
};

// A record deck: where its text column starts on the canvas, and its arm.
struct ThemeTurntable {
    double textX = 0;
    ThemeArm arm;
};

// A record deck, or a cassette deck with its whole geometry.
struct ThemeLayout {
    using Turntable = ThemeTurntable;
    using Value = std::variant<Turntable, CassetteLayout>;
    Value value;

    // Copies and moves go through the whole cassette geometry; defined once in the source file
    // rather than compiled again in every file that copies a theme.
    ThemeLayout();
    explicit ThemeLayout(Value v);
    ThemeLayout(const ThemeLayout&);
    ThemeLayout(ThemeLayout&&) noexcept;
    ThemeLayout& operator=(const ThemeLayout&);
    ThemeLayout& operator=(ThemeLayout&&) noexcept;
    ~ThemeLayout();

    static ThemeLayout turntable(double textX, ThemeArm arm) { return ThemeLayout(Turntable{textX, std::move(arm)}); }
    static ThemeLayout cassette(CassetteLayout layout) { return ThemeLayout(std::move(layout)); }

    bool isCassette() const { return std::holds_alternative<CassetteLayout>(value); }
    const Turntable* asTurntable() const { return std::get_if<Turntable>(&value); }
    const CassetteLayout* asCassette() const { return std::get_if<CassetteLayout>(&value); }

    bool operator==(const ThemeLayout& o) const;
    void hash(ValueHasher& h) const;
};

struct Theme {
    // The gallery shelves, in shelf order.
    enum class Category { albumColor, modern, wood, retro, coloredDodaz, cassette, movement, future, glaze, atelier };

    using Palette = ThemePalette;
    using TrackFont = ThemeTrackFont;
    using ArmStyle = ThemeArmStyle;
    using Arm = ThemeArm;
    using Layout = ThemeLayout;
    using Detail = ThemeDetail;
    using SongCard = ThemeSongCard;

    QString id;  // stable; stored as the chosen theme and used for every lookup
    QString name;
    Category category = Category::modern;
    QString assetName;  // prefix of the part images: "<assetName>-<part>"
    Palette palette;
    Layout layout;
    bool showsSpeedLight = true;
    std::vector<Detail> details;  // drawing order; empty: no drawn hardware
    std::optional<TrackFont> trackFont;
    std::optional<SongCard> songCard;
    double plinthTop = 16;  // y of the plinth's top edge on the canvas
    std::vector<DeckPart> partArt;  // parts with an image of their own; empty: the backdrop has them all

    // ---- The theme lists ----

    // Every built-in theme, in table order; built once per process.
    static const std::vector<Theme>& library();
    // The library themes whose "backdrop" and "record" or "reel" images load; found once per process.
    static const std::vector<Theme>& available();
    // The themes of `library` whose images `images` can load, in order.
    static std::vector<Theme> available(const std::vector<Theme>& library, ThemeImageCache& images);
    // The available theme with this id; none for "classic" and for themes whose images are missing.
    static std::optional<Theme> named(const QString& id);
    static std::optional<Theme> named(const QString& id, const std::vector<Theme>& among);
    // The id that stands for the classic, un-themed deck; no theme has it.
    static QString classicID() { return QStringLiteral("classic"); }

    // ---- Layout ----

    // The turntable's text x; 0 for a cassette deck.
    double textX() const;
    // The turntable's arm; none for a cassette deck, which has no arm.
    std::optional<Arm> arm() const;
    // Whether the deck is a turntable, with a platter a record and a slipmat lie on; false for a
    // cassette deck.
    bool hasPlatter() const { return !layout.isCassette(); }

    // ---- Slipmat ----

    // The shadow and highlight the slipmat photo is toned with on this deck: the darker of the
    // palette's button and accent colours as the shadow (the button on equal luma).
    Slipmat::Duotone slipmatDuotone() const;

    // ---- Part images ----

    // "<assetName>-<part>" through the process's image cache; none when the file is missing or unreadable.
    std::optional<QImage> image(const QString& part) const;
    std::optional<QImage> image(const QString& part, ThemeImageCache& images) const;
    std::optional<QImage> backdrop() const { return image(QStringLiteral("backdrop")); }
    std::optional<QImage> record() const { return image(QStringLiteral("record")); }
    std::optional<QImage> glow() const { return image(QStringLiteral("glow")); }

    // The colours of the backdrop from the text column to its right edge (the whole backdrop for a
    // cassette deck), for matching themes to the desktop picture. Read from the file each time, not
    // through the image cache; empty when the backdrop is missing or unreadable.
    std::vector<ArtworkColor> deskPalette() const;
    std::vector<ArtworkColor> deskPalette(const Bundle& resources) const;

    // ---- Hardware ----

    // The parts the details use, each once, in the parts' declaration order.
    std::vector<DeckPart> parts() const;
    // The details, in order, without those of parts the options hide.
    std::vector<Detail> visibleDetails(const DeckCustomization::Options& options) const;

    bool operator==(const Theme& o) const;
    void hash(ValueHasher& h) const;
    std::size_t hashValue() const;
};

ORVO_JSON_ENUM(Theme::Category, {Theme::Category::albumColor, "albumColor"}, {Theme::Category::modern, "modern"},
               {Theme::Category::wood, "wood"}, {Theme::Category::retro, "retro"},
               {Theme::Category::coloredDodaz, "coloredDodaz"}, {Theme::Category::cassette, "cassette"},
               {Theme::Category::movement, "movement"}, {Theme::Category::future, "future"},
               {Theme::Category::glaze, "glaze"}, {Theme::Category::atelier, "atelier"});

namespace themeCategory {
// The shelf heading.
QString title(Theme::Category category);
// The symbol drawn beside the heading.
QString symbolName(Theme::Category category);
}  // namespace themeCategory

template <>
struct std::hash<Theme> {
    std::size_t operator()(const Theme& t) const noexcept { return t.hashValue(); }
};
