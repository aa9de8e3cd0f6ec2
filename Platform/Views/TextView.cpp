/*
 * Turns a list of styled runs into an element that measures and draws them through TextLayout.
 * Each constructor and modifier of Text ends in rebuild, which stores a closure over a snapshot of
 * the runs; run with an environment, that closure calls resolveText and hands the result to a
 * TextElement. The element draws and retimes only once placeChildren has stored a proposal and a
 * layout. Live runs carry closures for their words at a date and their next change, so retime can
 * swap words without a new layout pass.
 */
#include "TextView.h"

#include "Element.h"
#include "EnvironmentValues.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace views {

namespace detail {

ResolvedText resolveText(const Text& text, const Environment& env)
{
    ResolvedText r;
    Font base = env[fontKey].value_or(Font::body());
    // The inherited weight and digit style go into base alone. A run with its own font replaces
    // base as a whole and so gets neither, while a run with just a weight or italic still builds
    // on base.
    if (const auto w = env[fontWeightKey]) base = base.weight(*w);
    if (env[monospacedDigitKey]) base = base.monospacedDigit();
    const std::optional<TextCase> textCase = env[textCaseKey];
    std::optional<Date> date;

    r.runs.reserve(text.runs().size());
    for (const Text::Run& run : text.runs()) {
        TextRun out;
        QString words = run.text;
        if (run.live) {
            // The date is read at most once, so several live runs in one text all show the same
            // moment.
            if (!date) date = env[frameDate].value_or(Date::now());
            words = run.live->text(*date);
        }
        // Lowercasing is done on the words here because TextParams only has a flag for uppercase,
        // set further down.
        out.text = textCase == TextCase::lowercase ? words.toLower() : words;
        // A run without styling keeps an empty font, which tells the layout to use the paragraph's
        // font.
        if (run.font || run.weight || run.italic || run.monospacedDigit) {
            Font f = run.font.value_or(base);
            if (run.weight) f = f.weight(*run.weight);
            if (run.italic) f = f.italic();
            if (run.monospacedDigit) f = f.monospacedDigit();
            out.font = f;
        }
        if (run.color) out.color = run.color->toQColor(env);
        r.runs.push_back(std::move(out));
    }
    r.params.font = base;
    // A tracking of 0 set on the text itself still beats the inherited one, since only an unset
    // optional falls through.
    r.params.tracking = text.ownTracking().value_or(env[trackingKey]);
    r.params.uppercased = textCase == TextCase::uppercase;
    r.params.lineLimit = env[lineLimitKey];
    r.params.multilineAlignment = env[multilineTextAlignmentKey];
    r.params.minimumScaleFactor = env[minimumScaleFactorKey];
    r.fill = ShapeStyle().resolvedForeground(env);
    return r;
}

namespace {

// A dimension the parent leaves open becomes infinite, which TextLayout takes as unconstrained.
QSizeF engineProposal(const ProposedSize& p) { return {p.width.value_or(infinity), p.height.value_or(infinity)}; }

// Holds one text resolved for its environment. text_, plain_ and placed_ describe the same words,
// so retime replaces the three together.
class TextElement final : public Element {
public:
    // The resolved text and its plain words at a date, for a live text.
    using Resolver = std::function<std::pair<ResolvedText, QString>(Date)>;

    TextElement(ResolvedText text, QString plain, Environment env, std::vector<LiveText> live, Resolver resolver = {})
        : text_(std::move(text)), plain_(std::move(plain)), env_(std::move(env)), live_(std::move(live)), resolver_(std::move(resolver))
    {
    }
    // Moves a placed live text to another date in place. False means nothing was changed and the
    // caller can't rely on this element showing the new words.
    bool retime(Date at) override
    {
        if (live_.empty() || !resolver_ || !placed_ || !proposal_) return false;
        auto [text, plain] = resolver_(at);
        // The new words get the proposal of the last placement, so the two sizes compare like with
        // like.
        TextLayout next = TextLayout::make(text.runs, text.params, engineProposal(*proposal_));
        // New words of another size would move what lies around them.
        if (std::abs(next.size().width() - placed_->size().width()) > 1e-9 || std::abs(next.size().height() - placed_->size().height()) > 1e-9)
            return false;
        // Members are assigned only after the size check, so a refused retime leaves the old words
        // and layout intact. With digits of equal width "1:05" to "1:06" passes, while "9:59" to
        // "10:00" usually grows wider and is refused.
        text_ = std::move(text);
        plain_ = std::move(plain);
        placed_ = std::move(next);
        return true;
    }
    // The earliest change among the live runs decides; a text without any returns nothing.
    std::optional<Date> nextTimeChange(Date after) const override
    {
        std::optional<Date> next;
        for (const LiveText& l : live_) {
            const Date d = l.nextChange(after);
            if (!next || d < *next) next = d;
        }
        return next;
    }

    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope) override
    {
        if (axis != Axis::vertical) return std::nullopt;
        // The baseline is taken from a layout for p, not from placed_, because the question may
        // come before placement or with another proposal. Cached layouts keep the repeated calls
        // cheap.
        if (key == AlignmentKey::firstTextBaseline) return layout(p).firstBaseline();
        if (key == AlignmentKey::lastTextBaseline) return layout(p).lastBaseline();
        return std::nullopt;
    }
    void draw(DrawContext& ctx) override
    {
        if (!placed_) return;
        // A splitter gets first refusal on live text; when it accepts, this element paints nothing
        // itself.
        if (!live_.empty() && ctx.splitter && ctx.splitter->drawsLiveText(*this, ctx)) return;
        placed_->draw(*ctx.painter, frame_.topLeft(), text_.fill.brush(frame_, env_));
    }
    QString accessibilityText() const override { return plain_; }

protected:
    TextLayout layout(const ProposedSize& p) const { return TextLayout::make(text_.runs, text_.params, engineProposal(p)); }
    QSizeF measure(const ProposedSize& p) override { return layout(p).size(); }
    void placeChildren(const ProposedSize& p) override
    {
        // Kept so that retime can lay out later words under the same constraint.
        proposal_ = p;
        placed_ = layout(p);
    }
    QRectF computeVisualBounds() override
    {
        // Glyphs may overhang their line boxes a little (italics, accents, swashes).
        const double slack = text_.params.font.size() * 0.3 + 1;
        // A 13 point font gives 13 * 0.3 + 1 = 4.9 points on each side.
        return frame_.adjusted(-slack, -slack, slack, slack);
    }

private:
    ResolvedText text_;
    QString plain_;
    Environment env_;
    std::vector<LiveText> live_;
    Resolver resolver_;
    std::optional<ProposedSize> proposal_;
    std::optional<TextLayout> placed_;
};

// The first moment after `after` that lies a whole number of seconds from `reference`.
Date nextWholeSecond(Date reference, Date after)
{
    // Floor plus one is strictly later than `after` even on an exact second: gaps of 5.0 and 5.3
    // both give 6. It also holds before the reference, where -2.5 gives -2.
    return reference + (std::floor(after - reference) + 1);
}

// Clamping comes before the cast because converting a double outside the range of qint64 is
// undefined.
qint64 wholeSeconds(double s) { return qint64(std::clamp(s, -1e12, 1e12)); }

}  // namespace

// 3725 seconds read "1:02:05" with hours and "62:05" without, as the last line divides the full
// count instead of using the wrapped minutes.
QString timerText(qint64 seconds, bool showsHours)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (showsHours && h > 0) return QString("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return QString("%1:%2").arg(seconds / 60).arg(s, 2, 10, QChar('0'));
}

// Finds the largest unit that fits, then looks at the unit directly below it and stops. 7500
// seconds give "2 hr, 5 min"; 3605 give "1 hr", because the minutes are zero.
QString relativeText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    struct Unit {
        qint64 length;
        const char* one;
        const char* many;
    };
    static constexpr Unit units[] = {{86400, "day", "days"}, {3600, "hr", "hr"}, {60, "min", "min"}, {1, "sec", "sec"}};
    auto phrase = [](qint64 n, const Unit& u) { return QString("%1 %2").arg(n).arg(n == 1 ? u.one : u.many); };
    QStringList parts;
    for (std::size_t i = 0; i < std::size(units); ++i) {
        const qint64 n = seconds / units[i].length;
        if (n == 0) continue;
        parts << phrase(n, units[i]);
        if (i + 1 < std::size(units)) {
            const qint64 next = seconds % units[i].length / units[i + 1].length;
            if (next > 0) parts << phrase(next, units[i + 1]);
        }
        break;
    }
    // The list is empty only for 0 seconds, since the one-second unit catches any other count.
    return parts.isEmpty() ? QStringLiteral("0 sec") : parts.join(", ");
}

}  // namespace detail

Text::Text(const QString& text)
{
    runs_.push_back(Run{text, {}, {}, false, false, {}, {}});
    rebuild();
}

// Has to run after every change to runs_ or tracking_: the node works from a snapshot and would
// otherwise keep showing the old text.
void Text::rebuild()
{
    // A copy of the runs alone: capturing *this would keep every earlier node alive.
    Text copy;
    copy.runs_ = runs_;
    copy.tracking_ = tracking_;
    node_ = detail::leaf([copy = std::move(copy)](const Environment& env) -> detail::ElementPtr {
        std::vector<LiveText> live;
        for (const Run& r : copy.runs_) {
            if (r.live) live.push_back(*r.live);
        }
        // Without live runs plainText ignores the date, so the clock isn't read.
        const Date date = live.empty() ? Date() : env[frameDate].value_or(Date::now());
        detail::TextElement::Resolver resolver;
        if (!live.empty()) {
            // Overriding frameDate makes resolveText use the requested date, while the rest of the
            // environment stays as it was when the element was built.
            resolver = [copy, env](Date at) {
                return std::pair{detail::resolveText(copy, env.setting(frameDate, std::optional<Date>(at))), copy.plainText(at)};
            };
        }
        return std::make_unique<detail::TextElement>(detail::resolveText(copy, env), copy.plainText(date), env, std::move(live),
                                                     std::move(resolver));
    }).node();
}

// Text case is not applied here, so accessibilityText reports the words as written.
QString Text::plainText(Date at) const
{
    QString s;
    for (const Run& r : runs_) s += r.live ? r.live->text(at) : r.text;
    return s;
}

Text::Text(LiveText live)
{
    runs_.push_back(Run{{}, {}, {}, false, false, {}, std::move(live)});
    rebuild();
}

Text::Text(Date date, DateStyle style)
    : Text(LiveText{
          [date, style](Date at) {
              // The distance counts in both directions: ten seconds before the date and ten
              // seconds after it both read "0:10" as a timer.
              const double apart = std::abs(at - date);
              return style == DateStyle::timer ? detail::timerText(detail::wholeSeconds(std::floor(apart)), true)
                                               : detail::relativeText(detail::wholeSeconds(std::floor(apart)));
          },
          [date](Date after) {
              // Counting down, the shown value drops a second after each whole second before the date.
              return detail::nextWholeSecond(date, after);
          }})
{
}

Text Text::timer(Date start, Date end, std::optional<Date> pauseTime, bool countsDown, bool showsHours)
{
    // An end before the start gives length 0, which keeps the clamp bounds below in order and
    // shows "0:00".
    const double length = std::max(0.0, end - start);
    // Dates after the pause map to the pause itself, which freezes the words; earlier dates pass
    // through.
    auto shownAt = [pauseTime](Date at) { return pauseTime && *pauseTime < at ? *pauseTime : at; };
    return Text(LiveText{
        [=](Date at) {
            const Date t = shownAt(at);
            // For a 90 second interval, 30.4 seconds in, counting down rounds 59.6 up to "1:00"
            // and counting up rounds down to "0:30".
            const double seconds = countsDown ? std::ceil(std::clamp(end - t, 0.0, length)) : std::floor(std::clamp(t - start, 0.0, length));
            return detail::timerText(detail::wholeSeconds(seconds), showsHours);
        },
        [=](Date after) { return detail::nextWholeSecond(countsDown ? end : start, after); }});
}

// Works on a copy, so the text it is called on keeps its runs and its node.
Text Text::modifiedRuns(const std::function<void(Run&)>& change) const
{
    Text t = *this;
    for (Run& r : t.runs_) change(r);
    t.rebuild();
    return t;
}

Text Text::font(const Font& font) const
{
    return modifiedRuns([&](Run& r) {
        // Only runs without a font take this one, so the innermost call wins: in (a.font(x) +
        // b).font(y), a keeps x and b gets y. Weight and colour follow the same rule.
        if (!r.font) r.font = font;
    });
}

Text Text::fontWeight(FontWeight weight) const
{
    return modifiedRuns([&](Run& r) {
        if (!r.weight) r.weight = weight;
    });
}

Text Text::italic() const
{
    return modifiedRuns([](Run& r) { r.italic = true; });
}

Text Text::monospacedDigit() const
{
    return modifiedRuns([](Run& r) { r.monospacedDigit = true; });
}

Text Text::foregroundColor(const Color& color) const
{
    return modifiedRuns([&](Run& r) {
        if (!r.color) r.color = color;
    });
}

Text Text::tracking(double tracking) const
{
    Text t = *this;
    // Tracking belongs to the whole text, not to a run, so here the last call wins.
    t.tracking_ = tracking;
    t.rebuild();
    return t;
}

Text operator+(const Text& a, const Text& b)
{
    Text t = a;
    // t owns its own copy of the runs, so the inserted range stays valid even when a and b are the
    // same object.
    t.runs_.insert(t.runs_.end(), b.runs_.begin(), b.runs_.end());
    t.rebuild();
    return t;
}

View View::foregroundStyle(const ShapeStyle& style) const
{
    // The style is resolved against the environment at this point in the tree before it is stored
    // for the views below.
    return transformEnvironment([style](const Environment& env) { return env.setting(foregroundStyleKey, style.resolvedForeground(env)); });
}

View View::foregroundColor(const Color& color) const { return foregroundStyle(ShapeStyle(color)); }

View View::font(const Font& font) const { return environment(fontKey, font); }
// Passing no weight clears one set further out, and resolveText then leaves the font's own weight
// alone.
View View::fontWeight(std::optional<FontWeight> weight) const { return environment(fontWeightKey, weight); }
View View::lineLimit(std::optional<int> limit) const { return environment(lineLimitKey, limit); }
View View::multilineTextAlignment(TextAlignment alignment) const { return environment(multilineTextAlignmentKey, alignment); }
View View::minimumScaleFactor(double factor) const { return environment(minimumScaleFactorKey, factor); }
View View::tracking(double tracking) const { return environment(trackingKey, tracking); }
View View::textCase(std::optional<TextCase> textCase) const { return environment(textCaseKey, textCase); }
View View::monospacedDigit() const { return environment(monospacedDigitKey, true); }

}  // namespace views
