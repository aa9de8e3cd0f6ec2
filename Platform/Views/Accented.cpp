/*
 * Recolours a drawn view in two tints while keeping its shading, leaving full-colour parts as they
 * are. The view is drawn up to three times into layers of equal bounds, and a thread-local pass
 * tells the marked subtrees what to put in place of their colours: black, their coverage coded in
 * colour channels, or themselves. Subtracting the black drawing from the others gives each group's
 * share of every pixel, from which the tinted result is mixed. Colour effects inside the view need
 * care, as a matrix would garble the coded channels, so they are applied to the unmarked rest
 * alone.
 */
#include "Accented.h"

#include "Color.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace detail {

namespace {

// Points at a pass owned by the code that is drawing, so it is valid only while that
// AccentedPassScope lives; null means ordinary drawing.
thread_local const AccentedPass* accentedPass = nullptr;

// Premultiplied luminance (Rec. 709 weights), so it stays within the pixel's alpha.
int luminance(QRgb p) { return int(std::lround(0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p))); }

// An accentable subtree: outside accented rendering it draws as it is.
class AccentableElement final : public ModifierElement, public AccentGroupMember {
public:
    using ModifierElement::ModifierElement;
    AccentGroup accentGroup() const override { return AccentGroup::accent; }
    void draw(DrawContext& ctx) override
    {
        const AccentedPass* pass = currentAccentedPass();
        if (!pass || pass->accent == GroupInk::asDrawn) {
            child_->draw(ctx);
            return;
        }
        const Layer l = renderLayer(ctx, child_->visualBounds(), 0, 0, [this](DrawContext& sub) {
            // Nested marked subtrees must draw plainly here: the outermost one inks the finished
            // layer as a whole, and channels already coded inside it would be read as colours and
            // coded again.
            const AccentedPassScope inside(nullptr);
            child_->draw(sub);
        });
        if (!l.isNull()) drawLayer(ctx, inked(l.image, pass->accent), l.origin);
    }
};

// Only ever sets the flags, so the caller starts them at false. Accent ends the search of its
// subtree, while full colour goes on down, since an accent group may lie inside it.
void findGroups(Element& e, bool& accent, bool& fullColor)
{
    if (const auto* member = dynamic_cast<const AccentGroupMember*>(&e)) {
        switch (member->accentGroup()) {
        case AccentGroup::accent: accent = true; return;  // everything inside takes the accent
        case AccentGroup::fullColor: fullColor = true; break;
        case AccentGroup::none: break;
        }
    }
    e.forEachChild([&](Element& c) { findGroups(c, accent, fullColor); });
}

// Channels run from 0 to 1; the colour's own alpha is not used.
struct Tint {
    double r, g, b;
    static Tint of(const QColor& c) { return {c.redF(), c.greenF(), c.blueF()}; }
};

// The share of a group's tint that is flat (by coverage) rather than following the content's
// luminance: shading survives, and dark content still shows on the dark desktop plate.
constexpr double flatShare = 0.7;

class AccentedRenderingElement final : public ModifierElement {
public:
    AccentedRenderingElement(ElementPtr child, Tint primary, Tint accent) : ModifierElement(std::move(child)), primary_(primary), accent_(accent) {}

    void draw(DrawContext& ctx) override
    {
        bool accent = false, fullColor = false;
        // The groups found decide the cost: one drawing without groups, two with accent only,
        // three once there is full colour.
        findGroups(*child_, accent, fullColor);
        const QRectF bounds = child_->visualBounds();
        auto drawing = [&](const AccentedPass& pass) {
            return renderLayer(ctx, bounds, 0, 0, [&](DrawContext& sub) {
                const AccentedPassScope scope(&pass);
                child_->draw(sub);
            });
        };
        // The rest's colours, the groups only as coverage.
        Layer out = drawing({GroupInk::black, GroupInk::black});
        if (out.isNull()) return;
        Layer shares, colours;
        if (accent || fullColor) shares = drawing({GroupInk::coverageAndLuminance, GroupInk::coverageInBlue});
        // Accent stays black here, so what this drawing has beyond the first is the full-colour
        // content alone.
        if (fullColor) colours = drawing({GroupInk::black, GroupInk::asDrawn});
        combine(out.image, shares.image, colours.image);
        drawLayer(ctx, out.image, out.origin);
    }

private:
    // Works in place on premultiplied pixels. For an opaque pixel wholly in the accent group with
    // luminance 105, the shares hold red 255 and green 105, so k = 0.7 × 255 + 0.3 × 105 = 210,
    // and an accent channel of 0.5 gives 105.
    void combine(QImage& rest, const QImage& shares, const QImage& colours) const
    {
        // A missing layer, or one of another size, is left out, and its pixels then count as rest.
        const bool hasShares = !shares.isNull() && shares.size() == rest.size();
        const bool hasColours = !colours.isNull() && colours.size() == rest.size();
        for (int y = 0; y < rest.height(); ++y) {
            auto* o = reinterpret_cast<QRgb*>(rest.scanLine(y));
            const auto* s = hasShares ? reinterpret_cast<const QRgb*>(shares.constScanLine(y)) : nullptr;
            const auto* c = hasColours ? reinterpret_cast<const QRgb*>(colours.constScanLine(y)) : nullptr;
            for (int x = 0; x < rest.width(); ++x) {
                const QRgb b = o[x];
                const int a = qAlpha(b);
                if (a == 0) continue;
                double accentCover = 0, accentLum = 0, fullCover = 0, fr = 0, fg = 0, fb = 0;
                if (s) {
                    // The rest adds the same amount to both drawings, so the difference is the
                    // group's. If accent covers 128 of 255 over a red of 200, the black drawing
                    // has about 100 and the coded one 228, which leaves 128.
                    accentCover = std::max(0, qRed(s[x]) - qRed(b));
                    accentLum = std::max(0, qGreen(s[x]) - qGreen(b));
                    fullCover = std::max(0, qBlue(s[x]) - qBlue(b));
                }
                if (c) {
                    fr = std::max(0, qRed(c[x]) - qRed(b));
                    fg = std::max(0, qGreen(c[x]) - qGreen(b));
                    fb = std::max(0, qBlue(c[x]) - qBlue(b));
                }
                // What the groups don't cover of the pixel's alpha belongs to the rest.
                const double restCover = std::max(0.0, a - accentCover - fullCover);
                const double restLum = std::min<double>(luminance(b), restCover);
                // White rest at full cover gives 255, the whole tint; black gives about 178, so it
                // still shows.
                const double p = flatShare * restCover + (1 - flatShare) * restLum;
                const double k = flatShare * accentCover + (1 - flatShare) * std::min(accentLum, accentCover);
                // A premultiplied channel must not exceed its alpha.
                auto channel = [a](double v) { return std::clamp(int(std::lround(v)), 0, a); };
                o[x] = qRgba(channel(primary_.r * p + accent_.r * k + fr), channel(primary_.g * p + accent_.g * k + fg),
                             channel(primary_.b * p + accent_.b * k + fb), a);
            }
        }
    }

    Tint primary_, accent_;
};

}  // namespace

const AccentedPass* currentAccentedPass() { return accentedPass; }

// The former pass is saved and put back by the destructor, so scopes nest, and a null pass
// suspends accented drawing for a subtree.
AccentedPassScope::AccentedPassScope(const AccentedPass* pass) : saved_(accentedPass) { accentedPass = pass; }

AccentedPassScope::~AccentedPassScope() { accentedPass = saved_; }

QImage inked(const QImage& image, GroupInk ink)
{
    // This format lets the loops read scan lines as QRgb, and its channels are already multiplied
    // by alpha. A pixel of 100, 100, 100 with alpha 128 becomes 0, 0, 0 in black, 128, 100, 0 as
    // coverage and luminance, and 0, 0, 128 as coverage in blue, with alpha kept.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (ink == GroupInk::asDrawn) return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            switch (ink) {
            case GroupInk::black: row[x] = qRgba(0, 0, 0, a); break;
            case GroupInk::coverageAndLuminance: row[x] = qRgba(a, std::min(a, luminance(p)), 0, a); break;
            case GroupInk::coverageInBlue: row[x] = qRgba(0, 0, a, a); break;
            case GroupInk::asDrawn: break;
            }
        }
    }
    return out;
}

// Returns false when the pass codes nothing, leaving the effect to the caller, and true when the
// drawing has been dealt with here, even if a layer was empty and nothing was drawn.
bool drawsColorEffectForAccentedPass(DrawContext& ctx, Element& child, const imaging::ColorMatrix& matrix)
{
    const AccentedPass* pass = currentAccentedPass();
    auto encodes = [](GroupInk ink) { return ink == GroupInk::coverageAndLuminance || ink == GroupInk::coverageInBlue; };
    if (!pass || (!encodes(pass->accent) && !encodes(pass->fullColor))) return false;
    auto drawing = [&](const AccentedPass& p) {
        return renderLayer(ctx, child.visualBounds(), 0, 0, [&](DrawContext& sub) {
            const AccentedPassScope scope(&p);
            child.draw(sub);
        });
    };
    // rest + groups = the rest with the effect, plus the groups' channels as they are.
    const Layer encoded = drawing(*pass);
    Layer rest = drawing({GroupInk::black, GroupInk::black});
    if (encoded.isNull() || rest.isNull() || rest.image.size() != encoded.image.size()) return true;
    QImage shares = encoded.image;
    for (int y = 0; y < shares.height(); ++y) {
        auto* o = reinterpret_cast<QRgb*>(shares.scanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(rest.image.constScanLine(y));
        for (int x = 0; x < shares.width(); ++x) {
            // Alpha is 0 because only the coded channels are carried over; the pixel's alpha comes
            // from the rest.
            o[x] = qRgba(std::max(0, qRed(o[x]) - qRed(r[x])), std::max(0, qGreen(o[x]) - qGreen(r[x])), std::max(0, qBlue(o[x]) - qBlue(r[x])), 0);
        }
    }
    imaging::applyColorMatrix(rest.image, matrix);
    for (int y = 0; y < shares.height(); ++y) {
        auto* o = reinterpret_cast<QRgb*>(rest.image.scanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(shares.constScanLine(y));
        for (int x = 0; x < shares.width(); ++x) {
            const int a = qAlpha(o[x]);
            // With alpha 120, a rest of 60 and a share of 100 are held at 120, which keeps the
            // pixel validly premultiplied.
            o[x] = qRgba(std::min(a, qRed(o[x]) + qRed(g[x])), std::min(a, qGreen(o[x]) + qGreen(g[x])), std::min(a, qBlue(o[x]) + qBlue(g[x])), a);
        }
    }
    drawLayer(ctx, rest.image, rest.origin);
    return true;
}

}  // namespace detail

View View::widgetAccentable(bool accentable) const
{
    // False adds no mark, but it does not take away one set further in or out.
    if (!accentable) return *this;
    return detail::modified(*this, [](detail::ElementPtr c, const Environment&) -> detail::ElementPtr {
        return std::make_unique<detail::AccentableElement>(std::move(c));
    });
}

View View::widgetAccentedRendering(const Color& primary, const Color& accent) const
{
    // The tints are resolved against the environment when the element is built, not at each
    // drawing.
    return detail::modified(*this, [primary, accent](detail::ElementPtr c, const Environment& env) -> detail::ElementPtr {
        return std::make_unique<detail::AccentedRenderingElement>(std::move(c), detail::Tint::of(primary.toQColor(env)),
                                                                   detail::Tint::of(accent.toQColor(env)));
    });
}

}  // namespace views
