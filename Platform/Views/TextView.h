#pragma once
// The Text view: styled runs laid out by the text engine, which wraps up to the line limit, then
// shrinks down to the minimum scale factor, then cuts the tail. Font, line limit, alignment,
// scale factor, tracking and text case come from the environment and apply to every Text below
// where they are set; the modifiers of Text itself style one text (and its runs, when texts are
// joined with +).
//
//     (Text("Now ").bold() + Text(title)).font(Font::system(13)).lineLimit(1)

#include "Color.h"
#include "ShapeStyle.h"
#include "View.h"

namespace views {

inline const EnvironmentKey<std::optional<Font>> fontKey{std::nullopt};
inline const EnvironmentKey<std::optional<FontWeight>> fontWeightKey{std::nullopt};
inline const EnvironmentKey<std::optional<int>> lineLimitKey{std::nullopt};
inline const EnvironmentKey<TextAlignment> multilineTextAlignmentKey{TextAlignment::leading};
inline const EnvironmentKey<double> minimumScaleFactorKey{1.0};
inline const EnvironmentKey<double> trackingKey{0.0};
inline const EnvironmentKey<std::optional<TextCase>> textCaseKey{std::nullopt};
inline const EnvironmentKey<bool> monospacedDigitKey{false};

class Text : public View {
public:
    struct Run {
        QString text;
        std::optional<Font> font;
        std::optional<FontWeight> weight;
        bool italic = false;
        bool monospacedDigit = false;
        std::optional<Color> color;
    };

    explicit Text(const QString& text);
    explicit Text(const char* text) : Text(QString::fromUtf8(text)) {}

    Text font(const Font& font) const;
    Text fontWeight(FontWeight weight) const;
    Text bold() const { return fontWeight(FontWeight::bold); }
    Text italic() const;
    Text monospacedDigit() const;
    Text foregroundColor(const Color& color) const;
    Text tracking(double tracking) const;

    // The runs of both, the left text's tracking.
    friend Text operator+(const Text& a, const Text& b);

    const std::vector<Run>& runs() const { return runs_; }
    std::optional<double> ownTracking() const { return tracking_; }
    QString plainText() const;

private:
    Text() = default;
    Text modifiedRuns(const std::function<void(Run&)>& change) const;
    void rebuild();

    std::vector<Run> runs_;
    std::optional<double> tracking_;
};

namespace detail {
// A text with its environment applied: what the engine lays out and the fill of its glyphs.
struct ResolvedText {
    std::vector<TextRun> runs;
    TextParams params;
    ShapeStyle fill;
};
ResolvedText resolveText(const Text& text, const Environment& env);
}  // namespace detail

}  // namespace views
