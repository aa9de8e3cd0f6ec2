/*
 * Describes a font as a value and turns it into a Qt font on request. The factories and modifiers
 * return changed copies, and weight, slant and families stay open until asked for. They are then
 * settled from what was set explicitly, from the text style, or from resolveFontName for a custom
 * name, and toQFont puts the answers together.
 */
#include "Text/Font.h"

#include "Text/FontSubstitution.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace views {

TextStyleMetrics Font::metrics(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle: return {26, FontWeight::regular};
    case TextStyle::title: return {22, FontWeight::regular};
    case TextStyle::title2: return {17, FontWeight::regular};
    case TextStyle::title3: return {15, FontWeight::regular};
    case TextStyle::headline: return {13, FontWeight::bold};
    case TextStyle::body: return {13, FontWeight::regular};
    case TextStyle::callout: return {12, FontWeight::regular};
    case TextStyle::subheadline: return {11, FontWeight::regular};
    case TextStyle::footnote: return {10, FontWeight::regular};
    case TextStyle::caption: return {10, FontWeight::regular};
    case TextStyle::caption2: return {10, FontWeight::medium};
    }
    return {13, FontWeight::regular};
}

Font::Font() : size_(metrics(TextStyle::body).size), style_(TextStyle::body) {}

Font Font::system(double size, Weight weight, Design design)
{
    Font f;
    f.size_ = size;
    f.weight_ = weight;
    f.design_ = design;
    f.style_.reset();
    return f;
}

Font Font::system(TextStyle style, Design design, std::optional<Weight> weight)
{
    Font f;
    f.size_ = metrics(style).size;
    f.style_ = style;
    f.design_ = design;
    f.weight_ = weight;
    return f;
}

Font Font::custom(const QString& name, double size)
{
    Font f;
    f.size_ = size;
    // Font() starts as the body style, whose regular weight would otherwise hide a weight implied
    // by the name in resolvedWeight.
    f.style_.reset();
    f.customName_ = name;
    return f;
}

Font Font::weight(Weight w) const
{
    Font f(*this);
    f.weight_ = w;
    return f;
}

Font Font::italic() const
{
    Font f(*this);
    f.italic_ = true;
    return f;
}

Font Font::monospacedDigit() const
{
    Font f(*this);
    f.monospacedDigits_ = true;
    return f;
}

Font Font::withSize(double size) const
{
    Font f(*this);
    // The style is about to be dropped, so its weight is fixed first: headline at size 20 stays
    // bold instead of falling back to regular.
    if (f.style_ && !f.weight_) f.weight_ = metrics(*f.style_).weight;
    f.style_.reset();
    f.size_ = size;
    return f;
}

Font::Weight Font::resolvedWeight() const
{
    if (weight_) return *weight_;
    if (style_) return metrics(*style_).weight;
    if (isCustom()) {
        if (auto implied = resolveFontName(customName_).impliedWeight) return *implied;
    }
    return Weight::regular;
}

bool Font::isItalic() const
{
    return italic_ || (isCustom() && resolveFontName(customName_).impliedItalic);
}

QStringList Font::families() const
{
    return isCustom() ? resolveFontName(customName_).families : systemFamilies(design_);
}

// The two lightest names cross over: here ultraLight is lighter than thin, while Qt's Thin is
// lighter than its ExtraLight.
QFont::Weight qtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight: return QFont::Thin;
    case FontWeight::thin: return QFont::ExtraLight;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

QFont Font::toQFont(double pointScale) const
{
    QFont f;
    f.setFamilies(families());
    const double pixels = size_ * pointScale;
    // Qt needs a pixel size above zero, so a zero or negative size becomes 1, as does infinity or
    // NaN. A 10.3 point font at scale 32 gives 329.6, hence 330 pixels.
    f.setPixelSize(std::isfinite(pixels) ? int(std::clamp(std::lround(pixels), 1L, 0xffffL)) : 1);
    f.setWeight(qtWeight(resolvedWeight()));
    f.setItalic(isItalic());
    // Unhinted outlines at design advances: the same layout at every size and on every screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setKerning(true);
    return f;
}

// Weight and slant are left out of the hash. Fonts that differ only there share a hash and are
// told apart by ==, while equal fonts still hash alike.
std::size_t qHash(const Font& font, std::size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, font.size());
    seed = combine(seed, font.textStyle() ? int(*font.textStyle()) : -1);
    seed = combine(seed, int(font.design()));
    seed = combine(seed, font.customName());
    seed = combine(seed, font.hasMonospacedDigits());
    return seed;
}

}  // namespace views
