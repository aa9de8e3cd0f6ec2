#pragma once
// One piece of vector deck hardware (a knob, a screw, a key, a meter, a printed legend…) placed on
// the 356 × 170 point design canvas: lengths in canvas points, angles in degrees. A theme lists its
// details in drawing order; they are known to the code as `Theme::Detail`.

#include "Color.h"
#include "Options/DeckOptionEnums.h"
#include "Theme/ValueHash.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <tuple>
#include <variant>
#include <vector>

struct ThemeDetail {
    using Color = views::Color;

    struct Knob {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;  // body and cap shading, at least three
        Color pointer;
        double angle = 0;  // pointer direction
        int knurl = 0;     // grip ridges; 0 is smooth
        bool cap = false;  // a metal cap rather than a domed top
        std::vector<Color> skirt;
        double skirtRadius = 0;  // 0 or less: no skirt
        std::vector<double> ticks;
        double tickRadius = 0;
        std::vector<Color> tickColors;
        auto fields() const
        {
            return std::tie(center, radius, colors, pointer, angle, knurl, cap, skirt, skirtRadius, ticks, tickRadius,
                            tickColors);
        }
    };
    struct Screw {
        QPointF center;
        double angle = 0;  // direction of the slot
        auto fields() const { return std::tie(center, angle); }
    };
    struct Key {
        QRectF frame;
        std::vector<Color> colors;
        Color edge;
        QString label;
        Color labelColor;
        std::optional<Color> litColor;  // the label while the deck plays; none: never lit
        bool isDown = false;
        auto fields() const { return std::tie(frame, colors, edge, label, labelColor, litColor, isDown); }
    };
    struct Strobe {
        double radius = 0;  // ring of marks about the record centre
        int count = 0;
        double dot = 0;
        Color color;
        double opacity = 1;
        bool glows = false;
        auto fields() const { return std::tie(radius, count, dot, color, opacity, glows); }
    };
    struct Cue {
        QPointF base;
        double length = 0;  // downward
        std::vector<Color> tip;
        auto fields() const { return std::tie(base, length, tip); }
    };
    struct Clamp {
        double radius = 0;  // on the record centre
        std::vector<Color> colors;
        int knurl = 0;
        auto fields() const { return std::tie(radius, colors, knurl); }
    };
    struct Power {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;
        Color edge;
        Color ring;
        auto fields() const { return std::tie(center, radius, colors, edge, ring); }
    };
    struct Slide {
        QRectF frame;
        std::vector<QString> labels;
        Color color;  // the second label
        Color live;   // the first, selected label
        std::vector<Color> nub;
        Color nubEdge;
        auto fields() const { return std::tie(frame, labels, color, live, nub, nubEdge); }
    };
    struct Toggle {
        QPointF center;
        double scale = 1;
        auto fields() const { return std::tie(center, scale); }
    };
    struct Led {
        QPointF center;
        double radius = 0;
        Color color;
        auto fields() const { return std::tie(center, radius, color); }
    };
    struct Belt {
        double radius = 0;  // round the platter, on the record centre
        QPointF pulley;
        double pulleyRadius = 0;
        double width = 0;
        Color color;
        auto fields() const { return std::tie(radius, pulley, pulleyRadius, width, color); }
    };
    struct Lever {
        QPointF origin;  // left end of the slot
        double width = 0;
        std::vector<QString> labels;
        Color color;
        std::vector<Color> knob;
        auto fields() const { return std::tie(origin, width, labels, color, knob); }
    };
    struct PianoKeys {
        QPointF origin;  // top left of the first key
        int count = 0;
        double keyWidth = 0;
        double keyHeight = 0;
        double gap = 0;
        std::vector<Color> colors;
        Color edge;
        int down = 0;  // the key drawn pressed, from 0
        auto fields() const { return std::tie(origin, count, keyWidth, keyHeight, gap, colors, edge, down); }
    };
    struct Plate {
        QRectF frame;
        std::vector<Color> colors;
        auto fields() const { return std::tie(frame, colors); }
    };
    struct Hinge {
        double x = 0;  // left edge, at the deck's top edge
        std::vector<Color> colors;
        double opacity = 1;
        auto fields() const { return std::tie(x, colors, opacity); }
    };
    struct RoundKey {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;
        Color edge;
        auto fields() const { return std::tie(center, radius, colors, edge); }
    };
    struct TouchStrip {
        QRectF frame;
        std::vector<QString> labels;  // one per segment
        Color color;
        Color led;
        auto fields() const { return std::tie(frame, labels, color, led); }
    };
    struct VuMeter {
        QRectF frame;
        auto fields() const { return std::tie(frame); }
    };
    struct Pitch {
        QPointF origin;  // start of the fader track
        double length = 0;
        std::vector<Color> cap;
        Color mark;
        Color color;
        auto fields() const { return std::tie(origin, length, cap, mark, color); }
    };
    struct Adapter {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;
        bool spokes = false;  // a three-spoke spider rather than a holed puck
        auto fields() const { return std::tie(center, radius, colors, spokes); }
    };
    struct RoundButton {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;
        bool isDown = false;
        auto fields() const { return std::tie(center, radius, colors, isDown); }
    };
    struct Quad {
        QPointF center;
        Color color;  // its four lights
        std::vector<Color> colors;
        Color edge;
        auto fields() const { return std::tie(center, color, colors, edge); }
    };
    struct Lamp {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;
        Color light;
        double aim = 0;
        auto fields() const { return std::tie(center, radius, colors, light, aim); }
    };
    struct Thumbwheel {
        QRectF frame;
        std::vector<Color> colors;
        auto fields() const { return std::tie(frame, colors); }
    };
    struct Jack {
        QPointF center;
        double radius = 0;
        auto fields() const { return std::tie(center, radius); }
    };
    struct Jewel {
        QPointF center;
        double radius = 0;
        std::vector<Color> colors;
        bool lights = false;  // lights while the deck plays
        auto fields() const { return std::tie(center, radius, colors, lights); }
    };
    struct Grille {
        QPointF origin;  // centre of the first hole
        int columns = 0;
        int rows = 0;
        double pitch = 0;
        Color color;
        auto fields() const { return std::tie(origin, columns, rows, pitch, color); }
    };
    struct Legend {
        QString text;
        QPointF baseline;  // centre of the text's baseline
        QString font;      // a PostScript name
        double size = 0;
        double tracking = 0;
        Color color;
        Color shade;
        DeckPart part = DeckPart::speedKeys;  // the part the legend labels
        auto fields() const { return std::tie(text, baseline, font, size, tracking, color, shade, part); }
    };

    // The kinds in declaration order; the position is the case index that hashing feeds first.
    using Kind = std::variant<Knob, Screw, Key, Strobe, Cue, Clamp, Power, Slide, Toggle, Led, Belt, Lever, PianoKeys,
                              Plate, Hinge, RoundKey, TouchStrip, VuMeter, Pitch, Adapter, RoundButton, Quad, Lamp,
                              Thumbwheel, Jack, Jewel, Grille, Legend>;
    Kind kind;

    template <class K>
        requires std::is_constructible_v<Kind, K>
    ThemeDetail(K k) : kind(std::move(k))
    {
    }
    // Copying, moving and destroying go through the kind's many cases; defined once in the source
    // file rather than compiled again in every file that copies a theme.
    ThemeDetail(const ThemeDetail&);
    ThemeDetail(ThemeDetail&&) noexcept;
    ThemeDetail& operator=(const ThemeDetail&);
    ThemeDetail& operator=(ThemeDetail&&) noexcept;
    ~ThemeDetail();

    std::size_t caseIndex() const { return kind.index(); }
    template <class K>
    const K* as() const
    {
        return std::get_if<K>(&kind);
    }

    // The deck part that hides or shows the detail: fixed per kind, a legend's own part.
    DeckPart part() const;
    // The rectangle that stands for the detail on the canvas: its body with a small margin per
    // kind (a lit halo can reach beyond it).
    QRectF bounds() const;

    bool operator==(const ThemeDetail& other) const;
    void hash(ValueHasher& hasher) const;
    std::size_t hashValue() const;
};

template <>
struct std::hash<ThemeDetail> {
    std::size_t operator()(const ThemeDetail& d) const noexcept { return d.hashValue(); }
};
