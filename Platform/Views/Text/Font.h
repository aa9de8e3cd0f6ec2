// A font as the drawing describes it: the system font in a size, weight and design, a text style,
// or a named family at a fixed size. Sizes are in points; it becomes a Qt font only when measured or drawn.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

namespace views {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// `default_` is the plain system design ("default" is taken by the language).
enum class FontDesign { default_, serif, rounded, monospaced };

enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

// The size and weight a text style stands for on the desktop.
struct TextStyleMetrics {
    double size;
    FontWeight weight;
};

class Font {
public:
    using Weight = FontWeight;
    using Design = FontDesign;

    // The body style.
    Font();

    static Font system(double size, Weight weight = Weight::regular, Design design = Design::default_);
    static Font system(TextStyle style, Design design = Design::default_, std::optional<Weight> weight = std::nullopt);
    // A family name ("Avenir Next") or a PostScript name ("DINAlternate-Bold") at a fixed size.
    static Font custom(const QString& name, double size);

    static Font largeTitle() { return system(TextStyle::largeTitle); }
    static Font title() { return system(TextStyle::title); }
    static Font title2() { return system(TextStyle::title2); }
    static Font title3() { return system(TextStyle::title3); }
    static Font headline() { return system(TextStyle::headline); }
    static Font body() { return system(TextStyle::body); }
    static Font callout() { return system(TextStyle::callout); }
    static Font subheadline() { return system(TextStyle::subheadline); }
    static Font footnote() { return system(TextStyle::footnote); }
    static Font caption() { return system(TextStyle::caption); }
    static Font caption2() { return system(TextStyle::caption2); }

    // The one table of text-style sizes.
    static TextStyleMetrics metrics(TextStyle style);

    Font weight(Weight w) const;
    Font bold() const { return weight(Weight::bold); }
    Font italic() const;
    Font monospacedDigit() const;
    // The same font at another size (a text style becomes a plain size).
    Font withSize(double size) const;
    Font scaled(double factor) const { return withSize(size_ * factor); }

    double size() const { return size_; }
    // The weight asked for explicitly, by the text style, or by a PostScript name's style part.
    Weight resolvedWeight() const;
    Design design() const { return design_; }
    bool isItalic() const;
    bool hasMonospacedDigits() const { return monospacedDigits_; }
    bool isCustom() const { return !customName_.isEmpty(); }
    const QString& customName() const { return customName_; }
    std::optional<TextStyle> textStyle() const { return style_; }

    // The installed families that stand in for this font, best first (never empty).
    QStringList families() const;

    // A Qt font at size × pointScale pixels, rounded to whole pixels (Qt's engines select whole pixel
    // sizes). Measure at a large pointScale and divide to keep fractional sizes exact: TextLayout does.
    QFont toQFont(double pointScale = 1) const;

    bool operator==(const Font&) const = default;

private:
    double size_ = 13;
    std::optional<Weight> weight_;
    Design design_ = Design::default_;
    std::optional<TextStyle> style_;
    QString customName_;
    bool italic_ = false;
    bool monospacedDigits_ = false;
};

std::size_t qHash(const Font& font, std::size_t seed = 0) noexcept;

// Qt's weight for a font weight.
QFont::Weight qtWeight(FontWeight weight);

}  // namespace views

template <>
struct std::hash<views::Font> {
    std::size_t operator()(const views::Font& f) const noexcept { return views::qHash(f); }
};
