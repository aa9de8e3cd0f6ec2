/*
 * Feeds theme values into one running seed and compares them by the same folded forms, so that
 * values sameValue::same calls equal do not hash apart over sign of zero, rectangle direction or
 * text composition.
 */
#include "Theme/ValueHash.h"

#include "Color.h"

#include <QHashFunctions>

void ValueHasher::combine(std::size_t value)
{
    // The old seed is shifted into the sum, so the result depends on the order of the fields.
    seed_ ^= value + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2);
}

void ValueHasher::add(double value)
{
    // 0 and −0 compare equal, so they must hash alike.
    if (value == 0) value = 0;
    combine(qHash(value));
}

void ValueHasher::add(const QString& text)
{
    combine(qHash(text.normalized(QString::NormalizationForm_C)));
}

void ValueHasher::add(QPointF point)
{
    add(point.x());
    add(point.y());
}

void ValueHasher::add(const QRectF& rect)
{
    // A rectangle at x 20 with width −10 becomes x 10 with width 10, the form same() compares too.
    const QRectF r = rect.normalized();
    add(r.x());
    add(r.y());
    add(r.width());
    add(r.height());
}

void ValueHasher::add(const views::Color& color)
{
    const views::ResolvedColor c = color.resolve();
    add(c.red);
    add(c.green);
    add(c.blue);
    add(c.opacity);
    add(color.isSemantic());
}

void ValueHasher::add(const views::Font& font)
{
    combine(views::qHash(font));
}

namespace sameValue {

bool same(const QRectF& a, const QRectF& b)
{
    const QRectF x = a.normalized(), y = b.normalized();
    return x.x() == y.x() && x.y() == y.y() && x.width() == y.width() && x.height() == y.height();
}

bool same(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool same(const views::Color& a, const views::Color& b) { return a == b; }

bool same(const views::Font& a, const views::Font& b) { return a == b; }

}  // namespace sameValue
