#include "TextView.h"

#include "Element.h"

#include <cmath>

namespace views {

namespace detail {

ResolvedText resolveText(const Text& text, const Environment& env)
{
    ResolvedText r;
    Font base = env[fontKey].value_or(Font::body());
    if (const auto w = env[fontWeightKey]) base = base.weight(*w);
    if (env[monospacedDigitKey]) base = base.monospacedDigit();
    const std::optional<TextCase> textCase = env[textCaseKey];

    r.runs.reserve(text.runs().size());
    for (const Text::Run& run : text.runs()) {
        TextRun out;
        out.text = textCase == TextCase::lowercase ? run.text.toLower() : run.text;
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
    r.params.tracking = text.ownTracking().value_or(env[trackingKey]);
    r.params.uppercased = textCase == TextCase::uppercase;
    r.params.lineLimit = env[lineLimitKey];
    r.params.multilineAlignment = env[multilineTextAlignmentKey];
    r.params.minimumScaleFactor = env[minimumScaleFactorKey];
    r.fill = ShapeStyle().resolvedForeground(env);
    return r;
}

namespace {

QSizeF engineProposal(const ProposedSize& p) { return {p.width.value_or(infinity), p.height.value_or(infinity)}; }

class TextElement final : public Element {
public:
    TextElement(ResolvedText text, QString plain, Environment env) : text_(std::move(text)), plain_(std::move(plain)), env_(std::move(env)) {}

    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p) override
    {
        if (axis != Axis::vertical) return std::nullopt;
        if (key == AlignmentKey::firstTextBaseline) return layout(p).firstBaseline();
        if (key == AlignmentKey::lastTextBaseline) return layout(p).lastBaseline();
        return std::nullopt;
    }
    void draw(DrawContext& ctx) override
    {
        if (!placed_) return;
        placed_->draw(*ctx.painter, frame_.topLeft(), text_.fill.brush(frame_, env_));
    }
    QString accessibilityText() const override { return plain_; }

protected:
    TextLayout layout(const ProposedSize& p) const { return TextLayout::make(text_.runs, text_.params, engineProposal(p)); }
    QSizeF measure(const ProposedSize& p) override { return layout(p).size(); }
    void placeChildren(const ProposedSize& p) override { placed_ = layout(p); }
    QRectF computeVisualBounds() override
    {
        // Glyphs may overhang their line boxes a little (italics, accents, swashes).
        const double slack = text_.params.font.size() * 0.3 + 1;
        return frame_.adjusted(-slack, -slack, slack, slack);
    }

private:
    ResolvedText text_;
    QString plain_;
    Environment env_;
    std::optional<TextLayout> placed_;
};

}  // namespace
}  // namespace detail

Text::Text(const QString& text)
{
    runs_.push_back(Run{text, {}, {}, false, false, {}});
    rebuild();
}

void Text::rebuild()
{
    // A copy of the runs alone: capturing *this would keep every earlier node alive.
    Text copy;
    copy.runs_ = runs_;
    copy.tracking_ = tracking_;
    node_ = detail::leaf([copy = std::move(copy)](const Environment& env) -> detail::ElementPtr {
        return std::make_unique<detail::TextElement>(detail::resolveText(copy, env), copy.plainText(), env);
    }).node();
}

QString Text::plainText() const
{
    QString s;
    for (const Run& r : runs_) s += r.text;
    return s;
}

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
    t.tracking_ = tracking;
    t.rebuild();
    return t;
}

Text operator+(const Text& a, const Text& b)
{
    Text t = a;
    t.runs_.insert(t.runs_.end(), b.runs_.begin(), b.runs_.end());
    t.rebuild();
    return t;
}

View View::foregroundStyle(const ShapeStyle& style) const
{
    return transformEnvironment([style](const Environment& env) { return env.setting(foregroundStyleKey, style.resolvedForeground(env)); });
}

View View::foregroundColor(const Color& color) const { return foregroundStyle(ShapeStyle(color)); }

View View::font(const Font& font) const { return environment(fontKey, font); }
View View::fontWeight(std::optional<FontWeight> weight) const { return environment(fontWeightKey, weight); }
View View::lineLimit(std::optional<int> limit) const { return environment(lineLimitKey, limit); }
View View::multilineTextAlignment(TextAlignment alignment) const { return environment(multilineTextAlignmentKey, alignment); }
View View::minimumScaleFactor(double factor) const { return environment(minimumScaleFactorKey, factor); }
View View::tracking(double tracking) const { return environment(trackingKey, tracking); }
View View::textCase(std::optional<TextCase> textCase) const { return environment(textCaseKey, textCase); }
View View::monospacedDigit() const { return environment(monospacedDigitKey, true); }

}  // namespace views
