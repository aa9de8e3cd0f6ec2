/*
 * Builds image views and draws them. Each modifier of Image copies the view, changes its Data and
 * rebuilds the leaf node, whose factory makes an ImageElement from that data and the environment.
 * The element measures with intrinsicSize and draws with paintImage, which takes separate paths
 * for symbols, tiled bitmaps and stretched bitmaps. Size, baseline and outline of a symbol all use
 * the font from symbolFont, so they agree with each other.
 */
#include "ImageView.h"

#include "Accented.h"
#include "Element.h"
#include "Symbols/Symbols.h"
#include "TextView.h"

#include <cmath>

namespace views {

namespace detail {

namespace {

// The environment's font, or body without one; a weight set in the environment replaces the font's
// own.
Font symbolFont(const Environment& env)
{
    Font f = env[fontKey].value_or(Font::body());
    if (const auto w = env[fontWeightKey]) f = f.weight(*w);
    return f;
}

// Recolours a copy of the image: SourceIn takes the brush's colour and multiplies its alpha by the
// image's, so a half-transparent pixel under an opaque brush stays half transparent.
QImage tinted(const QImage& image, const QBrush& brush)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), brush);
    p.end();
    return out;
}

class ImageElement final : public Element, public AccentGroupMember {
public:
    ImageElement(Image::Data data, Environment env) : data_(std::move(data)), env_(std::move(env)) {}

    AccentGroup accentGroup() const override
    {
        return data_.accentedMode == WidgetAccentedRenderingMode::fullColor ? AccentGroup::fullColor : AccentGroup::none;
    }

    // Only a symbol at its own size reports a baseline, the same one for first and last since it
    // is a single glyph. Bitmaps and resizable symbols give none.
    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize&, GuideScope) override
    {
        if (data_.symbol.isEmpty() || data_.resizable || axis != Axis::vertical) return std::nullopt;
        if (key != AlignmentKey::firstTextBaseline && key != AlignmentKey::lastTextBaseline) return std::nullopt;
        return symbolMetrics(data_.symbol, symbolFont(env_)).baseline;
    }
    void draw(DrawContext& ctx) override
    {
        const AccentedPass* pass = currentAccentedPass();
        if (pass && accentGroup() == AccentGroup::fullColor && pass->fullColor != GroupInk::asDrawn && !data_.image.isNull()) {
            // The ink goes onto a copy, so data_ keeps the original colours for later passes.
            Image::Data inkedData = data_;
            inkedData.image = inked(data_.image, pass->fullColor);
            paintImage(*ctx.painter, inkedData, frame_, env_);
            return;
        }
        paintImage(*ctx.painter, data_, frame_, env_);
    }

protected:
    // A fixed image ignores the proposal. A resizable one takes each proposed side by itself,
    // without keeping proportions: a 200 x 100 pixel bitmap at scale 2 is 100 x 50 points, and a
    // proposal of width 300 with no height gives 300 x 50.
    QSizeF measure(const ProposedSize& p) override
    {
        const QSizeF own = intrinsicSize(data_, env_);
        if (!data_.resizable) return own;
        return {p.width.value_or(own.width()), p.height.value_or(own.height())};
    }

private:
    Image::Data data_;
    Environment env_;
};

}  // namespace

QSizeF intrinsicSize(const Image::Data& image, const Environment& env)
{
    if (!image.symbol.isEmpty()) {
        const QSizeF size = symbolMetrics(image.symbol, symbolFont(env)).size;
        // Negative metrics count as an empty size, so layout does not receive a negative one.
        return size.isValid() ? size : QSizeF(0, 0);
    }
    const double s = image.scale > 0 ? image.scale : 1;
    return {image.image.width() / s, image.image.height() / s};
}

void paintImage(QPainter& painter, const Image::Data& image, const QRectF& rect, const Environment& env)
{
    if (rect.isEmpty()) return;
    const bool templated = !image.symbol.isEmpty() || image.renderingMode == ImageRenderingMode::template_;
    const QBrush tint = templated ? ShapeStyle().resolvedForeground(env).brush(rect, env) : QBrush();

    if (!image.symbol.isEmpty()) {
        const Font font = symbolFont(env);
        std::optional<QPainterPath> path;
        if (image.resizable) {
            const SymbolMetrics m = symbolMetrics(image.symbol, font);
            // The outline is made at the origin and scaled before it is moved, so the rectangle's
            // offset is not scaled with it. A 20 x 10 symbol in a 40 x 40 rectangle is stretched
            // by 2 and 4.
            path = symbolOutline(image.symbol, font, QPointF());
            if (path && m.size.width() > 0 && m.size.height() > 0) {
                *path = QTransform::fromScale(rect.width() / m.size.width(), rect.height() / m.size.height())
                            .map(*path)
                            .translated(rect.topLeft());
            }
        } else {
            path = symbolOutline(image.symbol, font, rect.topLeft());
        }
        if (path) painter.fillPath(*path, tint);
        return;
    }
    if (image.image.isNull()) return;

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, image.interpolation != ImageInterpolation::none);
    painter.setRenderHint(QPainter::Antialiasing, image.antialiased);
    QImage source = templated ? tinted(image.image, tint) : image.image;
    if (image.resizable && image.resizingMode == ImageResizingMode::tile) {
        QBrush texture(source);
        const double s = image.scale > 0 ? image.scale : 1;
        // Scaling comes first, then the shift, so tiling starts at the rectangle's corner. At
        // scale 2 a 64 pixel tile repeats every 32 points.
        texture.setTransform(QTransform::fromScale(1 / s, 1 / s) * QTransform::fromTranslate(rect.x(), rect.y()));
        painter.fillRect(rect, texture);
    } else {
        // An image that is not resizable is drawn at its own size from the top left corner, even
        // where the rectangle has another size.
        const QRectF target = image.resizable ? rect : QRectF(rect.topLeft(), intrinsicSize(image, env));
        // Resampling is limited to transforms without rotation or shear, where the mapped
        // rectangle gives the true size in device pixels.
        const QTransform& t = painter.worldTransform();
        const QRectF device = t.mapRect(target);
        // Bilinear filtering alone aliases when shrinking a lot; resample smoothly first.
        if (image.interpolation >= ImageInterpolation::medium && t.type() <= QTransform::TxScale && device.width() > 0 &&
            device.width() < source.width() * 0.5 && device.height() < source.height() * 0.5) {
            // Reached only when both sides shrink below half: 1000 x 800 pixels shown at 300 x 240
            // are resampled to that size, while at 600 x 480 the painter's filter does the work.
            // The target stays the same; only the source's resolution changes.
            source = source.scaled(QSize(std::max(1, int(std::ceil(device.width()))), std::max(1, int(std::ceil(device.height())))),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawImage(target, source);
    }
    painter.restore();
}

}  // namespace detail

Image::Image(const QImage& image, double scale)
{
    data_.image = image;
    // The small floor keeps the scale positive, since sizes are divided by it.
    data_.scale = scale > 0 ? scale : std::max(image.devicePixelRatio(), 1e-6);
    rebuild();
}

Image Image::systemName(const QString& name)
{
    Image i;
    i.data_.symbol = name;
    i.data_.renderingMode = ImageRenderingMode::template_;
    i.rebuild();
    return i;
}

// The node holds its own copy of data_, so a change to data_ shows only after calling this.
void Image::rebuild()
{
    node_ = detail::leaf([data = data_](const Environment& env) -> detail::ElementPtr { return std::make_unique<detail::ImageElement>(data, env); }).node();
}

Image Image::with(const std::function<void(Data&)>& change) const
{
    Image i = *this;
    change(i.data_);
    i.rebuild();
    return i;
}

// The mode matters for bitmaps only; a resizable symbol is stretched in either mode.
Image Image::resizable(ImageResizingMode mode) const
{
    return with([mode](Data& d) {
        d.resizable = true;
        d.resizingMode = mode;
    });
}

// With none, pixels are not smoothed. Medium and high draw alike, adding the resampling for strong
// shrinking that low leaves out. Symbols are filled as paths and ignore this.
Image Image::interpolation(ImageInterpolation quality) const
{
    return with([quality](Data& d) { d.interpolation = quality; });
}

Image Image::antialiased(bool on) const
{
    return with([on](Data& d) { d.antialiased = on; });
}

Image Image::renderingMode(ImageRenderingMode mode) const
{
    return with([mode](Data& d) { d.renderingMode = mode; });
}

Image Image::widgetAccentedRenderingMode(std::optional<WidgetAccentedRenderingMode> mode) const
{
    return with([mode](Data& d) { d.accentedMode = mode; });
}

}  // namespace views
