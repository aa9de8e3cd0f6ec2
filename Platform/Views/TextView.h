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

#include <Date.h>

namespace views {

inline const EnvironmentKey<std::optional<Font>> fontKey{std::nullopt};
inline const EnvironmentKey<std::optional<FontWeight>> fontWeightKey{std::nullopt};
inline const EnvironmentKey<std::optional<int>> lineLimitKey{std::nullopt};
inline const EnvironmentKey<TextAlignment> multilineTextAlignmentKey{TextAlignment::leading};
inline const EnvironmentKey<double> minimumScaleFactorKey{1.0};
inline const EnvironmentKey<double> trackingKey{0.0};
inline const EnvironmentKey<std::optional<TextCase>> textCaseKey{std::nullopt};
inline const EnvironmentKey<bool> monospacedDigitKey{false};

// A text that follows the clock: its words at a date, and when they next change.
struct LiveText {
    std::function<QString(Date)> text;
    std::function<Date(Date)> nextChange;
};

// How Text(date, style) shows a date: as a running timer ("1:05", "1:02:03"), counting up from
// a past date or down to a future one, or as the time between now and then ("2 min, 5 sec").
enum class DateStyle { timer, relative };

class Text : public View {
public:
    struct Run {
        QString text;
        std::optional<Font> font;
        std::optional<FontWeight> weight;
        bool italic = false;
        bool monospacedDigit = false;
        std::optional<Color> color;
        std::optional<LiveText> live;  // replaces `text` at the frame's date
    };

    explicit Text(const QString& text);
    explicit Text(const char* text) : Text(QString::fromUtf8(text)) {}
    // A live text, drawn as it stands at the frame's date (frameDate, else the clock at layout);
    // hosts lay it out again each time it changes, and only while it is shown.
    Text(Date date, DateStyle style);
    // A timer over an interval: counting up shows the whole seconds since `start` (at most the
    // interval's length), counting down the seconds left until `end` (rounded up); frozen from
    // `pauseTime` on. Hours appear as "h:mm:ss" once reached when `showsHours`, else the minutes
    // run on past 59.
    static Text timer(Date start, Date end, std::optional<Date> pauseTime = std::nullopt, bool countsDown = true, bool showsHours = true);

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
    // The words, live runs as they stand at `at`.
    QString plainText(Date at = Date::now()) const;

private:
    Text() = default;
    explicit Text(LiveText live);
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
// "m:ss", or "h:mm:ss" from an hour on when `showsHours`; negative seconds count as 0.
QString timerText(qint64 seconds, bool showsHours);
// The two largest non-zero units of a duration: "2 hr, 5 min", "1 day, 3 hr", "12 sec".
QString relativeText(qint64 seconds);
}  // namespace detail

}  // namespace views
