#pragma once
// The geometry of one cassette-deck theme on the 356 × 170 design canvas: where the cover art, the
// reels, the two text lines and the five transport keys sit, how a latched key looks and in which
// order the face stacks its layers. A plain value; the per-theme values live in the catalogue.

#include "Color.h"
#include "Faces/PlaybackControl.h"
#include "Text/Font.h"
#include "Theme/ValueHash.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

struct CassetteLayout {
    // One text line: its box starts at origin.x, its first baseline is at origin.y; text longer
    // than the box shrinks to 70 % and is then cut.
    struct Line {
        QPointF origin;
        double width = 0;
        bool isCentred = false;
        views::Font font;
        views::Color color;
        double tracking = 0;  // left-to-right text only
        bool isUppercased = false;
        bool glows = false;
        // The font for characters the line font cannot draw; none: no fallback.
        std::optional<views::Font> otherScripts;

        auto fields() const
        {
            return std::tie(origin, width, isCentred, font, color, tracking, isUppercased, glows, otherScripts);
        }
        bool operator==(const Line& other) const;
        void hash(ValueHasher& hasher) const;
    };

    // One transport key: its tap area and the box of its glyph (designed in a 24-point square).
    struct Key {
        QRectF frame;
        QRectF icon;
        views::Color color;

        auto fields() const { return std::tie(frame, icon, color); }
        bool operator==(const Key& other) const;
        void hash(ValueHasher& hasher) const;
    };

    // One drawing layer of the face, first at the bottom.
    struct Layer {
        struct Art {};
        struct Reels {};
        struct Text {};
        struct Keys {};
        // A part image of the theme, named, stretched into the rectangle.
        struct Image {
            QString name;
            QRectF rect;
        };
        using Value = std::variant<Art, Reels, Text, Keys, Image>;
        Value value;

        // Copies and moves visit every kind; defined once in the source file rather than compiled
        // again in every file that copies a theme.
        Layer();
        explicit Layer(Value v);
        Layer(const Layer&);
        Layer(Layer&&) noexcept;
        Layer& operator=(const Layer&);
        Layer& operator=(Layer&&) noexcept;
        ~Layer();

        static Layer art() { return Layer(Art{}); }
        static Layer reels() { return Layer(Reels{}); }
        static Layer text() { return Layer(Text{}); }
        static Layer keys() { return Layer(Keys{}); }
        static Layer image(QString name, QRectF rect) { return Layer(Image{std::move(name), rect}); }

        const Image* asImage() const { return std::get_if<Image>(&value); }
        bool operator==(const Layer& other) const;
        void hash(ValueHasher& hasher) const;
    };

    QRectF art;  // the label area that shows the cover art
    double artCornerRadius = 0;
    double artOpacity = 1;
    bool artFillsLabel = false;  // no cover: leave the area empty rather than draw a placeholder
    std::vector<QPointF> reels;  // even positions turn slower than odd ones
    double reelSize = 0;
    Line title;
    Line artist;
    std::vector<Key> keys;  // one per control, in control order
    QRectF latch;           // the lit strip of a latched key, measured on the pressed play key
    double pressDepth = 0;
    QRectF pressedKey;  // where the "pressed" image is stretched
    std::vector<Layer> layers;

    // The key of a control; none when the layout has too few keys for it.
    std::optional<Key> key(PlaybackControl control) const;

    auto fields() const
    {
        return std::tie(art, artCornerRadius, artOpacity, artFillsLabel, reels, reelSize, title, artist, keys, latch,
                        pressDepth, pressedKey, layers);
    }
    bool operator==(const CassetteLayout& other) const;
    void hash(ValueHasher& hasher) const;
    std::size_t hashValue() const;
};

template <>
struct std::hash<CassetteLayout> {
    std::size_t operator()(const CassetteLayout& l) const noexcept { return l.hashValue(); }
};
