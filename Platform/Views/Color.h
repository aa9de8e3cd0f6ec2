#pragma once
// Colours of the view layer: sRGB components with an opacity, or a semantic colour (primary,
// secondary…) that resolves against the colour scheme of the environment. A colour is also a
// view that fills the frame it is offered.

#include "View.h"

#include <QColor>

#include <cstdint>

namespace views {

// A colour resolved to sRGB components in 0…1 (not premultiplied).
struct ResolvedColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 0;

    QColor toQColor() const;
    bool operator==(const ResolvedColor&) const = default;
};

struct HSB {
    double hue = 0;  // 0…1, a full turn
    double saturation = 0;
    double brightness = 0;
    double opacity = 1;
};

class Color : public View {
public:
    enum class Semantic : std::uint8_t { none, primary, secondary, tertiary, quaternary, tertiaryFill };

    // Clear.
    Color();

    static Color rgb(double red, double green, double blue, double opacity = 1);
    // 0…255 components, as colour tables give them.
    static Color rgb255(int red, int green, int blue, double opacity = 1);
    static Color white(double white, double opacity = 1);
    static Color hsb(double hue, double saturation, double brightness, double opacity = 1);
    static Color fromQColor(const QColor& c);

    static Color clear() { return {}; }
    static Color black() { return rgb(0, 0, 0); }
    static Color white() { return rgb(1, 1, 1); }
    static Color gray();
    static Color red();
    static Color orange();
    static Color yellow();
    static Color green();
    static Color blue();
    static Color purple();
    static Color pink();

    // Text and fill colours that follow the colour scheme: primary is opaque black (white in the
    // dark scheme), the others are it at lower opacities.
    static Color primary() { return semantic(Semantic::primary); }
    static Color secondary() { return semantic(Semantic::secondary); }
    static Color tertiary() { return semantic(Semantic::tertiary); }
    static Color quaternary() { return semantic(Semantic::quaternary); }
    static Color tertiaryFill() { return semantic(Semantic::tertiaryFill); }

    // The colour with its opacity multiplied by `amount`.
    Color opacity(double amount) const;
    // The colour `fraction` of the way towards `other`, mixed in OKLab (perceptual).
    Color mix(const Color& other, double fraction) const;

    // Fixed colours resolve without an environment (semantic ones as in the light scheme).
    ResolvedColor resolve() const;
    ResolvedColor resolve(const Environment& env) const;
    QColor toQColor() const { return resolve().toQColor(); }
    QColor toQColor(const Environment& env) const { return resolve(env).toQColor(); }

    HSB hsb() const;
    bool isSemantic() const { return semantic_ != Semantic::none; }
    bool operator==(const Color& o) const
    {
        return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_ && semantic_ == o.semantic_;
    }

private:
    Color(double r, double g, double b, double a, Semantic semantic);
    static Color semantic(Semantic s);
    // Builds the view node after the components change.
    void refresh();

    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    Semantic semantic_ = Semantic::none;
};

}  // namespace views
