#include "LayerRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace layers {

namespace {

QRectF unite(const QRectF& a, const QRectF& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a.united(b);
}

// The empty border of every cached image, in device pixels.
constexpr double edge = 2;

// A steady turn keeps one turned drawing per frame of a turn: up to this many frames a turn,
// and this many bytes for all of one layer's drawings together. A record that would need
// more (a large one on a fast screen) is turned afresh every frame.
constexpr int kMostTurnSteps = 180;
constexpr qint64 kTurnedBytes = 24LL * 1024 * 1024;

// A layer on a grid of its own slower rate skips at most this many of its steps while each
// moves it less than a device pixel.
constexpr int kMostGridSteps = 64;

bool movesOnlyGeometry(const QString& keyPath)
{
    return keyPath.startsWith(QLatin1String("transform")) || keyPath.startsWith(QLatin1String("position")) ||
           keyPath == QLatin1String("bounds");
}

bool nearlySame(const QTransform& a, const QTransform& b)
{
    const auto close = [](double x, double y, double tolerance) { return std::abs(x - y) <= tolerance; };
    return close(a.m11(), b.m11(), 1e-6) && close(a.m12(), b.m12(), 1e-6) && close(a.m21(), b.m21(), 1e-6) && close(a.m22(), b.m22(), 1e-6) &&
           close(a.dx(), b.dx(), 1e-3) && close(a.dy(), b.dy(), 1e-3);
}

double scaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// Turns a rectangle upside down in place: what a y-up space needs to show an image upright.
QTransform flipWithin(const QRectF& r) { return QTransform(1, 0, 0, -1, 0, r.top() + r.bottom()); }

bool hasOwnDrawing(const Layer& l) { return !l.contents().isNull() || l.backgroundColor().alpha() > 0; }

std::optional<QPainter::CompositionMode> modeFor(CompositingFilter f)
{
    switch (f) {
    case CompositingFilter::multiply: return QPainter::CompositionMode_Multiply;
    case CompositingFilter::screen: return QPainter::CompositionMode_Screen;
    case CompositingFilter::none: break;
    }
    return std::nullopt;
}

// Draws an image over `rect`; when the painter maps it one to one onto whole device pixels,
// as a plain blit (Qt's fast path) instead of a scaled draw. An image whose edge pixels are
// all transparent (`clearEdges`) has no edge to soften, so a turned draw of it skips Qt's
// antialiased edges, which cost a fifth more. An `opaque` image is copied, as over nothing.
void blit(QPainter& p, const QRectF& rect, const QImage& image, bool& cleared, bool clearEdges = false, bool opaque = false)
{
    const bool overNothing = std::exchange(cleared, false);
    const bool copies = (overNothing || opaque) && p.opacity() == 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QTransform& t = p.worldTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        const QRectF device = t.mapRect(rect);
        if (std::abs(device.width() - image.width()) < 0.01 && std::abs(device.height() - image.height()) < 0.01 &&
            std::abs(device.x() - std::round(device.x())) < 0.01 && std::abs(device.y() - std::round(device.y())) < 0.01) {
            p.save();
            p.resetTransform();
            // Pixel onto pixel, smoothing changes nothing, but with the hint on Qt blends through
            // its general path at twice the cost.
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
            // Over nothing, laying an image over is copying it, which Qt does row by row.
            if (copies) p.setCompositionMode(QPainter::CompositionMode_Source);
            // A target rectangle, so the image's own pixel ratio does not shrink it.
            p.drawImage(QRect(QPoint(int(std::round(device.x())), int(std::round(device.y()))), image.size()), image);
            p.restore();
            return;
        }
    }
    if (clearEdges && p.testRenderHint(QPainter::Antialiasing)) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawImage(rect, image);
        p.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    p.drawImage(rect, image);
}


// An animation that turns the layer about its anchor point and does nothing else.
bool turnsOnly(const BasicAnimation& a)
{
    return (a.keyPath == QLatin1String("transform") && a.valueFunction == ValueFunction::rotateZ) ||
           a.keyPath == QLatin1String("transform.rotation.z") || a.keyPath == QLatin1String("transform.rotation");
}

// Everything that moves the layer at `t` turns it about its anchor point, and nothing under it
// or in its drawing changes.
bool onlyTurns(const Layer& layer, double t)
{
    if (layer.animatesOwnDrawing(t)) return false;
    for (const auto& [key, a] : layer.animations())
        if (!a.isFinished(t) && !turnsOnly(a)) return false;
    return std::none_of(layer.sublayers().begin(), layer.sublayers().end(), [t](const Layer::Ptr& s) { return s->isSubtreeAnimating(t); });
}

}  // namespace

std::optional<double> unevenRadius(const QImage& image, QPointF centre)
{
    if (image.isNull() || !std::isfinite(centre.x()) || !std::isfinite(centre.y())) return std::nullopt;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_RGB32)
        return std::nullopt;
    // The image's rings: the mean of every channel over the pixels at each quarter pixel of
    // distance. Ink that is even all round matches its ring's mean; printing, pictures and
    // anything across the rings do not.
    constexpr int kBinsPerPixel = 4;
    const double corner = std::max({std::hypot(centre.x(), centre.y()), std::hypot(image.width() - centre.x(), centre.y()),
                                    std::hypot(centre.x(), image.height() - centre.y()),
                                    std::hypot(image.width() - centre.x(), image.height() - centre.y())});
    const std::size_t bins = std::size_t(std::ceil(corner * kBinsPerPixel)) + 2;
    std::vector<std::array<double, 4>> sum(bins, {0, 0, 0, 0});
    std::vector<int> count(bins, 0);
    const auto binOf = [&](int x, int y) {
        return std::size_t(std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) * kBinsPerPixel);
    };
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::size_t b = binOf(x, y);
            const QRgb v = row[x];
            sum[b][0] += qAlpha(v);
            sum[b][1] += qRed(v);
            sum[b][2] += qGreen(v);
            sum[b][3] += qBlue(v);
            ++count[b];
        }
    }
    // Each ring's mean, an empty one taking its inner neighbour's.
    std::vector<std::array<double, 4>> mean(bins, {0, 0, 0, 0});
    for (std::size_t b = 0; b < bins; ++b) {
        if (count[b] == 0) {
            mean[b] = b > 0 ? mean[b - 1] : std::array<double, 4>{0, 0, 0, 0};
            continue;
        }
        for (int c = 0; c < 4; ++c) mean[b][std::size_t(c)] = sum[b][std::size_t(c)] / count[b];
    }
    // How much a pixel may stray from its ring's mean: a little, and more where the rings change
    // fast (a smoothed edge, a groove's flank), by as much as they change over half a pixel.
    constexpr double kTolerance = 6;
    std::vector<std::array<double, 4>> allowed(bins);
    for (std::size_t b = 0; b < bins; ++b) {
        const std::size_t lo = b >= 2 ? b - 2 : 0, hi = std::min(bins - 1, b + 2);
        for (std::size_t c = 0; c < 4; ++c) {
            double least = mean[b][c], most = mean[b][c];
            for (std::size_t k = lo; k <= hi; ++k) {
                least = std::min(least, mean[k][c]);
                most = std::max(most, mean[k][c]);
            }
            allowed[b][c] = kTolerance + (most - least);
        }
    }
    double far = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::size_t b = binOf(x, y);
            const QRgb v = row[x];
            const double channels[4] = {double(qAlpha(v)), double(qRed(v)), double(qGreen(v)), double(qBlue(v))};
            bool uneven = false;
            for (std::size_t c = 0; c < 4 && !uneven; ++c) uneven = std::abs(channels[c] - mean[b][c]) > allowed[b][c];
            if (uneven) far = std::max(far, std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()));
        }
    }
    // What smooth sampling spreads a pixel and a half beyond.
    return far + 1.5;
}

namespace {

// The transform that draws as `world` does, but unturned about `anchor`: the same size (and
// mirroring), the anchor in the same place. Nothing when `world` squeezes or shears.
std::optional<QTransform> unturned(const QTransform& world, QPointF anchor)
{
    if (!world.isAffine()) return std::nullopt;
    const double a = world.m11(), b = world.m12(), c = world.m21(), d = world.m22();
    const double det = a * d - b * c;
    const double size = std::sqrt(std::abs(det));
    const double tolerance = 1e-6 * std::max(1.0, size);
    if (!(size > 0)) return std::nullopt;
    const bool turn = std::abs(a - d) <= tolerance && std::abs(b + c) <= tolerance;
    const bool mirror = std::abs(a + d) <= tolerance && std::abs(b - c) <= tolerance;
    if (!turn && !mirror) return std::nullopt;
    const double sy = det > 0 ? size : -size;
    const QPointF at = world.map(anchor);
    return QTransform(size, 0, 0, sy, at.x() - size * anchor.x(), at.y() - sy * anchor.y());
}

}  // namespace

std::optional<LayerRenderer::Entry::Split> LayerRenderer::splitAtEvenRings(const QImage& image, QPointF centre, double scale)
{
    const std::optional<double> uneven = unevenRadius(image, centre);
    if (!uneven) return std::nullopt;
    // The cut goes through rings that are opaque all round, a pixel inside it to three beyond:
    // there the rings drawn over the turned middle hide its rim wholly.
    const double corner = std::max({std::hypot(centre.x(), centre.y()), std::hypot(image.width() - centre.x(), centre.y()),
                                    std::hypot(centre.x(), image.height() - centre.y()),
                                    std::hypot(image.width() - centre.x(), image.height() - centre.y())});
    std::vector<int> leastAlpha(std::size_t(corner) + 2, 255);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const double dy = y + 0.5 - centre.y();
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x + 0.5 - centre.x();
            int& least = leastAlpha[std::size_t(std::sqrt(dx * dx + dy * dy))];
            least = std::min(least, qAlpha(row[x]));
        }
    }
    const int rings = int(leastAlpha.size());
    int cut = -1;
    for (int k = std::max(1, int(std::ceil(*uneven))); k + 3 < rings && cut < 0; ++k) {
        bool opaque = true;
        for (int j = k - 1; j <= k + 3 && opaque; ++j) opaque = leastAlpha[std::size_t(j)] == 255;
        if (opaque) cut = k;
    }
    if (cut < 0) return std::nullopt;
    Entry::Split split;
    const double innerEdge = cut + 2;
    const QRect box = QRectF(centre.x() - innerEdge, centre.y() - innerEdge, 2 * innerEdge, 2 * innerEdge).toAlignedRect() & image.rect();
    split.inner = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    split.outer = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    split.outer.setDevicePixelRatio(1);
    for (int y = 0; y < image.height(); ++y) {
        auto* outer = reinterpret_cast<QRgb*>(split.outer.scanLine(y));
        const bool inBox = y >= box.top() && y <= box.bottom();
        auto* inner = inBox ? reinterpret_cast<QRgb*>(split.inner.scanLine(y - box.top())) : nullptr;
        const double dy = y + 0.5 - centre.y();
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x + 0.5 - centre.x();
            const double d = std::sqrt(dx * dx + dy * dy);
            if (inner && x >= box.left() && x <= box.right()) inner[x - box.left()] = d < innerEdge ? outer[x] : 0;
            if (d < cut) outer[x] = 0;
        }
    }
    split.innerRect = QRectF(QPointF(box.topLeft()) / scale, QSizeF(box.size()) / scale);
    // Smooth sampling reaches a pixel beyond the middle's edge.
    split.reach = innerEdge + 1;
    return split;
}


QRectF subtreeRect(const Layer& layer, double t)
{
    const QRectF bounds = layer.presentationBounds(t);
    QRectF r = hasOwnDrawing(layer) ? bounds : QRectF();
    const QTransform below = layer.sublayerTransform(t);
    for (const Layer::Ptr& s : layer.sublayers()) {
        if (s->isHidden()) continue;
        const QRectF sub = subtreeRect(*s, t);
        if (!sub.isEmpty()) r = unite(r, (s->toSuperlayer(t) * below).mapRect(sub));
    }
    if (layer.masksToBounds()) r = r.intersected(bounds);
    return r;
}

void LayerRenderer::draw(QPainter& painter, const Layer& root, double mediaTime, double pixelRatio, bool cleared)
{
    cleared_ = cleared;
    ++frame_;
    lastFrameRasterizations_ = 0;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawLayer(painter, root, mediaTime, pixelRatio);
    painter.restore();
    // Forget images of layers that are gone or were not drawn lately.
    std::erase_if(cache_, [this](const auto& kv) { return kv.second.layer.expired() || frame_ - kv.second.frame > 120; });
    std::erase_if(poseSteps_, [](const auto& kv) { return kv.second.layer.expired(); });
}

void LayerRenderer::setFrameInterval(double seconds, double pixelsPerUnit)
{
    frameInterval_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    pixelsPerUnit_ = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 1.0;
}

double LayerRenderer::shownTime(const Layer& layer, double t) const
{
    if (frameInterval_ <= 0) return t;
    const std::optional<double> rate = layer.preferredFrameRate(t);
    // Only a rate well below the frames' gets a grid: one near it would beat against them.
    if (!rate || 1 / *rate < 1.5 * frameInterval_) return t;
    const double perStep = gridStepsPerPixel(layer, t, *rate);
    return std::floor(t * *rate / perStep + 1e-9) * perStep / *rate;
}

int LayerRenderer::gridStepsPerPixel(const Layer& layer, double t, double rate) const
{
    // The span over which the layer's animations move it; one that never ends cannot be told.
    double begin = std::numeric_limits<double>::infinity(), end = -begin;
    for (const auto& [key, a] : layer.animations()) {
        if (a.isFinished(t)) continue;
        if (a.repeatsForever) return 1;
        // Only where it stands is measured: a slow fade or a change of drawing keeps every step.
        if (!movesOnlyGeometry(a.keyPath)) return 1;
        begin = std::min(begin, a.beginTime);
        end = std::max(end, a.beginTime + a.duration * (a.autoreverses ? 2 : 1));
    }
    if (!(end > begin)) return 1;
    // Device pixels per unit of the layer's superlayer, as it stands now.
    double scale = pixelsPerUnit_;
    for (const Layer* s = layer.superlayer(); s; s = s->superlayer()) scale *= scaleOf(s->sublayerTransform(t)) * scaleOf(s->toSuperlayer(t));

    const auto it = poseSteps_.find(&layer);
    if (it != poseSteps_.end() && !it->second.layer.expired() && it->second.begin == begin && it->second.end == end &&
        it->second.rate == rate && it->second.scale == scale)
        return it->second.steps;

    // How far its corners travel over the span, sampled finely enough to follow a bend, in
    // device pixels; spread over the grid's steps, what one step moves it on average.
    constexpr int kSamples = 16;
    const QRectF& b = layer.bounds();
    const std::array<QPointF, 4> corners{b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()};
    // The last sample falls just inside the span: at its end an animation that does not fill
    // is gone, and the layer would seem to jump back.
    const double last = end - (end - begin) * 1e-6;
    QTransform before = layer.toSuperlayer(begin);
    double travel = 0;
    for (int i = 1; i <= kSamples; ++i) {
        const QTransform at = layer.toSuperlayer(begin + (last - begin) * i / kSamples);
        double farthest = 0;
        for (const QPointF& c : corners) {
            const QPointF d = at.map(c) - before.map(c);
            farthest = std::max(farthest, std::hypot(d.x(), d.y()));
        }
        travel += farthest;
        before = at;
    }
    const double perStep = travel * scale / ((end - begin) * rate);
    // Steps that together move it less than a device pixel would redraw it where it already
    // stands: it steps only as often as it moves a pixel, on a grid that halves into the finer
    // one, so layers that move together stay in step.
    int steps = 1;
    while (steps < kMostGridSteps && steps * perStep < 0.999) steps *= 2;
    poseSteps_[&layer] = PoseStep{layer.weak_from_this(), begin, end, rate, scale, steps};
    return steps;
}

QImage LayerRenderer::render(const Layer& root, QSizeF size, double scale, double mediaTime)
{
    const QSize px(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6)));
    QImage image(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        draw(p, root, mediaTime, 1, true);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

void LayerRenderer::drawOwn(QPainter& p, const Layer& layer, double mediaTime)
{
    const double t = shownTime(layer, mediaTime);
    const QRectF bounds = layer.presentationBounds(t);
    if (layer.backgroundColor().alpha() > 0) {
        cleared_ = false;
        p.fillRect(bounds, layer.backgroundColor());
    }
    if (layer.contents().isNull()) return;
    const QImage contents = layer.presentationContents(t);
    if (contents.isNull()) return;
    if (!flipped_) {
        blit(p, bounds, contents, cleared_, false, layer.isOpaque());
        return;
    }
    p.save();
    p.setWorldTransform(flipWithin(bounds) * p.worldTransform());
    blit(p, bounds, contents, cleared_, false, layer.isOpaque());
    p.restore();
}

void LayerRenderer::drawSublayers(QPainter& p, const Layer& layer, double t, double pixelRatio)
{
    if (!layer.isGeometryFlipped()) {
        for (const Layer::Ptr& s : layer.sublayers()) drawLayer(p, *s, t, pixelRatio);
        return;
    }
    // The one flip of a y-up space: its sublayers' geometry goes through it, their images are
    // turned back upright where they are drawn.
    p.save();
    p.setWorldTransform(layer.sublayerTransform(t) * p.worldTransform());
    flipped_ = !flipped_;
    for (const Layer::Ptr& s : layer.sublayers()) drawLayer(p, *s, t, pixelRatio);
    flipped_ = !flipped_;
    p.restore();
}

void LayerRenderer::drawKept(QPainter& p, Entry& e, const Layer& layer, double t, const std::optional<TurnStep>& turn)
{
    if (flipped_) {
        p.save();
        p.setWorldTransform(flipWithin(e.rect) * p.worldTransform());
    }
    const Entry::Split* split = onlyTurns(layer, t) ? splitOf(layer, e) : nullptr;
    const QPointF anchor = split ? e.rect.topLeft() + anchorInImage(layer, e) / e.scale : QPointF();
    const std::optional<QTransform> still = split ? unturned(p.worldTransform(), anchor) : std::nullopt;
    if (still) {
        // The middle turned, then the even rings round it as they always stand: they cover the
        // middle's rim, so the two meet without a seam.
        if (!turn || !drawTurned(p, e, layer, *turn, split->innerRect, split->inner, false)) blit(p, split->innerRect, split->inner, cleared_, true);
        p.save();
        p.setWorldTransform(*still);
        blit(p, e.rect, split->outer, cleared_, true);
        p.restore();
    } else if (!turn || !drawTurned(p, e, layer, *turn, e.rect, e.image, true)) {
        blit(p, e.rect, e.image, cleared_, true);
    }
    if (flipped_) p.restore();
}

void LayerRenderer::drawLayer(QPainter& p, const Layer& layer, double t, double pixelRatio)
{
    if (layer.isHidden()) return;
    const double shown = shownTime(layer, t);
    const double opacity = layer.presentationOpacity(shown);
    if (opacity <= 0) return;
    p.save();
    const std::optional<TurnStep> turn = turnStep(layer, t);
    p.setWorldTransform(layer.toSuperlayer(turn ? turn->time : shown) * p.worldTransform());
    p.setOpacity(p.opacity() * opacity);
    if (const auto mode = modeFor(layer.compositingFilter())) p.setCompositionMode(*mode);
    const bool still = !layer.animatesOwnDrawing(t) &&
                       std::none_of(layer.sublayers().begin(), layer.sublayers().end(), [t](const Layer::Ptr& s) { return s->isSubtreeAnimating(t); });
    if (still) {
        drawStill(p, layer, t, pixelRatio, turn);
    } else {
        drawOwn(p, layer, t);
        if (layer.masksToBounds()) p.setClipRect(layer.presentationBounds(t), Qt::IntersectClip);
        drawSublayers(p, layer, t, pixelRatio);
    }
    p.restore();
}

void LayerRenderer::drawStill(QPainter& p, const Layer& layer, double t, double pixelRatio, const std::optional<TurnStep>& turn)
{
    if (layer.sublayers().empty()) {
        // A turning layer alone keeps its contents with a clear border (as any kept image has),
        // so a turned draw of them needs no antialiased edges, which cost Qt half as much again.
        if (!drawTurning(p, layer, t, turn)) drawOwn(p, layer, t);
        return;
    }
    // Device pixels per unit of this layer, in steps fine enough to stay sharp and coarse
    // enough that a wobbling transform does not redraw every frame.
    const double scale = std::max(0.01, std::round(scaleOf(p.worldTransform()) * pixelRatio * 100) / 100);
    Entry& e = cache_[&layer];
    const quint64 revision = layer.subtreeRevision();
    if (e.layer.expired() || e.revision != revision || e.scale != scale || e.flipped != flipped_) {
        e = Entry{};
        e.layer = layer.weak_from_this();
        e.revision = revision;
        e.scale = scale;
        e.flipped = flipped_;
        // Two pixels of nothing all round: a turned draw of the image then never meets an edge
        // that has ink (smooth sampling reaches one pixel in).
        e.rect = subtreeRect(layer, t);
        if (!e.rect.isEmpty()) e.rect.adjust(-edge / scale, -edge / scale, edge / scale, edge / scale);
        const QSize px(int(std::ceil(e.rect.width() * scale)), int(std::ceil(e.rect.height() * scale)));
        if (!e.rect.isEmpty() && !px.isEmpty() && qint64(px.width()) * px.height() <= 64LL * 1024 * 1024) {
            // Its rectangle grows to whole pixels so the image maps onto it exactly.
            e.rect.setSize(QSizeF(px.width() / scale, px.height() / scale));
            e.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
            e.image.fill(Qt::transparent);
            QPainter sub(&e.image);
            sub.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            sub.scale(scale, scale);
            sub.translate(-e.rect.topLeft());
            // In a y-up space the image is kept upright, as a contents image is, and drawn so.
            if (flipped_) sub.setWorldTransform(flipWithin(e.rect) * sub.worldTransform());
            drawOwn(sub, layer, t);
            if (layer.masksToBounds()) sub.setClipRect(layer.presentationBounds(t), Qt::IntersectClip);
            drawSublayers(sub, layer, t, 1);
            sub.end();
        }
        ++rasterizations_;
        ++lastFrameRasterizations_;
    }
    e.frame = frame_;
    if (e.image.isNull()) return;
    drawKept(p, e, layer, t, turn);
}

namespace {

// The layer's one running animation when it is a steady turn: whole turns, evenly, over and
// over, with nothing else moving the layer.
const BasicAnimation* steadyTurn(const Layer& layer, double t)
{
    const BasicAnimation* turning = nullptr;
    for (const auto& [key, a] : layer.animations()) {
        if (a.isFinished(t)) continue;
        const bool steady = turnsOnly(a) && a.kind == AnimationKind::basic && !a.additive && a.repeatsForever &&
                            !a.autoreverses && a.timing == TimingFunction::linear() && a.fromValue.size() == 1 && a.toValue.size() == 1 &&
                            std::abs(std::abs(a.toValue[0] - a.fromValue[0]) - 2 * std::numbers::pi) < 1e-9 && a.duration > 0 &&
                            t >= a.beginTime;
        if (!steady || turning) return nullptr;
        turning = &a;
    }
    return turning;
}

}  // namespace

std::optional<LayerRenderer::TurnStep> LayerRenderer::turnStep(const Layer& layer, double t) const
{
    if (frameInterval_ <= 0 || !layer.isAnimating(t)) return std::nullopt;
    const BasicAnimation* turning = steadyTurn(layer, t);
    if (!turning) return std::nullopt;
    const double frames = std::round(turning->duration / frameInterval_);
    if (frames < 2 || frames > kMostTurnSteps) return std::nullopt;
    const double step = turning->duration / frames;
    const double k = std::round((t - turning->beginTime) / step);
    const int count = int(frames);
    return TurnStep{int(std::fmod(k, frames)), count, turning->beginTime + k * step};
}

bool LayerRenderer::drawTurning(QPainter& p, const Layer& layer, double t, const std::optional<TurnStep>& turn)
{
    const QImage& contents = layer.contents();
    const QRectF& b = layer.bounds();
    if (contents.isNull() || b.isEmpty() || layer.backgroundColor().alpha() > 0 || !layer.isAnimating(t) || layer.animatesOwnDrawing(t)) return false;
    const double sx = contents.width() / b.width(), sy = contents.height() / b.height();
    if (std::abs(sx - sy) > 0.01 * sx) return false;
    Entry& e = cache_[&layer];
    const quint64 revision = layer.subtreeRevision();
    if (e.layer.expired() || e.revision != revision || e.flipped != flipped_) {
        e = Entry{};
        e.layer = layer.weak_from_this();
        e.revision = revision;
        e.scale = sx;
        e.flipped = flipped_;
        e.image = QImage(contents.size() + QSize(2 * int(edge), 2 * int(edge)), QImage::Format_ARGB32_Premultiplied);
        e.image.fill(Qt::transparent);
        QPainter copy(&e.image);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        // A target rectangle, so the contents' own pixel ratio does not shrink them.
        copy.drawImage(QRect(QPoint(int(edge), int(edge)), contents.size()), contents);
        copy.end();
        e.rect = b.adjusted(-edge / sx, -edge / sy, edge / sx, edge / sy);
    }
    e.frame = frame_;
    drawKept(p, e, layer, t, turn);
    return true;
}

bool LayerRenderer::drawTurned(QPainter& p, Entry& e, const Layer& layer, const TurnStep& step, const QRectF& rect, const QImage& image, bool crop)
{
    const QTransform& world = p.worldTransform();
    // Unturned, it is a plain blit already.
    if (!world.isAffine() || (world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0)) return false;
    // Whole pixels of shift are left to the copy, so a widget moved by whole pixels keeps them.
    const QPoint whole(int(std::floor(world.dx())), int(std::floor(world.dy())));
    const QTransform at = world * QTransform::fromTranslate(-whole.x(), -whole.y());
    if (int(e.turns.size()) != step.count) e.turns.assign(std::size_t(step.count), {});
    Entry::Turned& turned = e.turns[std::size_t(step.index)];
    if (turned.image.isNull() || !nearlySame(turned.at, at)) {
        QRectF area = at.mapRect(rect);
        // Turning, the ink keeps to its circle about the anchor point (a pixel more for sampling).
        if (const std::optional<double> reach = crop ? inkReach(layer) : std::nullopt) {
            const QRectF& b = layer.bounds();
            const QPointF centre = at.map(QPointF(b.x() + layer.anchorPoint().x() * b.width(), b.y() + layer.anchorPoint().y() * b.height()));
            const double r = *reach * scaleOf(at) + 1;
            area &= QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        }
        const QRect box = area.toAlignedRect();
        if (box.isEmpty() || qint64(box.width()) * box.height() * 4 * step.count > kTurnedBytes) {
            e.turns.clear();
            return false;
        }
        turned.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        turned.image.fill(Qt::transparent);
        QPainter q(&turned.image);
        // As a turned draw onto the frame would sample it: smoothly, without antialiased edges
        // (the image's border is clear).
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.setTransform(at * QTransform::fromTranslate(-box.x(), -box.y()));
        q.drawImage(rect, image);
        q.end();
        turned.at = at;
        turned.origin = box.topLeft();
        ++turnedDrawings_;
    }
    p.save();
    p.resetTransform();
    blit(p, QRectF(turned.origin + whole, turned.image.size()), turned.image, cleared_);
    p.restore();
    return true;
}

double LayerRenderer::movingSpeed(const Layer& root, double t) const
{
    double fastest = 0;
    addMovingSpeed(fastest, root, QTransform(), t);
    return fastest;
}

void LayerRenderer::addMovingSpeed(double& fastest, const Layer& l, const QTransform& toRoot, double t) const
{
    if (l.isHidden() || std::isinf(fastest)) return;
    const QTransform here = l.toSuperlayer(t) * toRoot;
    if (l.isAnimating(t)) {
        const BasicAnimation* turning = steadyTurn(l, t);
        const std::optional<double> reach = turning ? movingReach(l, t, here) : std::nullopt;
        if (!reach || !here.isAffine()) {
            fastest = std::numeric_limits<double>::infinity();
            return;
        }
        // The rim of its ink goes round fastest: its reach, scaled into the root, each turn.
        const double scale = std::max(std::hypot(here.m11(), here.m21()), std::hypot(here.m12(), here.m22()));
        fastest = std::max(fastest, 2 * std::numbers::pi * *reach * scale / turning->duration);
        return;
    }
    const QTransform below = l.sublayerTransform(t) * here;
    for (const Layer::Ptr& s : l.sublayers()) {
        if (s->isSubtreeAnimating(t)) addMovingSpeed(fastest, *s, below, t);
    }
}

QRectF LayerRenderer::movingArea(const Layer& root, double t, double since) const
{
    QRectF area;
    addMovingArea(area, root, QTransform(), t, since);
    return area;
}

QRectF LayerRenderer::ownMovingArea(const Layer& l, const QTransform& here, double t) const
{
    if (const std::optional<double> reach = movingReach(l, t, here); reach && here.isAffine()) {
        // The ink lies in a circle about the anchor point; the transform makes it an ellipse.
        const QRectF& b = l.bounds();
        const QPointF centre = here.map(QPointF(b.x() + l.anchorPoint().x() * b.width(), b.y() + l.anchorPoint().y() * b.height()));
        const double rx = *reach * std::hypot(here.m11(), here.m21()), ry = *reach * std::hypot(here.m12(), here.m22());
        return QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    }
    return here.mapRect(subtreeRect(l, t));
}

void LayerRenderer::addMovingArea(QRectF& area, const Layer& l, const QTransform& toRoot, double t, double since) const
{
    if (l.isHidden()) return;
    const double shown = shownTime(l, t);
    const QTransform here = l.toSuperlayer(shown) * toRoot;
    if (l.isAnimating(t)) {
        // On a grid of its own, it moved only when it stepped to another of the grid's times.
        const bool gridded = shown != t && std::isfinite(since);
        const double before = gridded ? shownTime(l, since) : shown;
        if (!gridded || before != shown) {
            area = unite(area, ownMovingArea(l, here, shown));
            if (gridded) area = unite(area, ownMovingArea(l, l.toSuperlayer(before) * toRoot, before));
            return;
        }
    }
    QRectF below;
    const QTransform toBelow = l.sublayerTransform(shown) * here;
    for (const Layer::Ptr& s : l.sublayers()) {
        if (s->isSubtreeAnimating(t)) addMovingArea(below, *s, toBelow, t, since);
    }
    // What moves under a layer that cuts its sublayers to its bounds shows only there.
    if (l.masksToBounds() && !below.isEmpty()) below &= here.mapRect(l.bounds());
    area = unite(area, below);
}

QPointF LayerRenderer::anchorInImage(const Layer& layer, const Entry& e)
{
    const QRectF& b = layer.bounds();
    QPointF anchor(b.x() + layer.anchorPoint().x() * b.width(), b.y() + layer.anchorPoint().y() * b.height());
    // An image kept upright in a y-up space holds the anchor's row turned over.
    if (e.flipped) anchor.setY(e.rect.top() + e.rect.bottom() - anchor.y());
    return (anchor - e.rect.topLeft()) * e.scale;
}

const LayerRenderer::Entry::Split* LayerRenderer::splitOf(const Layer& layer, const Entry& e) const
{
    if (!e.splitTried) {
        e.splitTried = true;
        e.split = splitAtEvenRings(e.image, anchorInImage(layer, e), e.scale);
        if (e.split) e.split->innerRect.translate(e.rect.topLeft());
    }
    return e.split ? &*e.split : nullptr;
}

std::optional<double> LayerRenderer::movingReach(const Layer& layer, double t, const QTransform& here) const
{
    const std::optional<double> reach = inkReach(layer);
    // Only a turn that keeps shapes (no squeeze or shear) leaves even rings looking the same.
    if (!reach || !onlyTurns(layer, t) || !unturned(here, QPointF())) return reach;
    const Entry::Split* split = splitOf(layer, cache_.at(&layer));
    return split ? std::min(*reach, split->reach / cache_.at(&layer).scale) : reach;
}

std::optional<double> LayerRenderer::inkReach(const Layer& layer) const
{
    const auto it = cache_.find(&layer);
    if (it == cache_.end()) return std::nullopt;
    const Entry& e = it->second;
    if (e.layer.expired() || e.revision != layer.subtreeRevision() || e.image.isNull()) return std::nullopt;
    if (!e.reach) {
        // In the image's pixels; each row's ink ends are the farthest it has from any point.
        const QPointF c = anchorInImage(layer, e);
        double far2 = -1;
        const int w = e.image.width();
        for (int y = 0; y < e.image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(e.image.constScanLine(y));
            int x0 = 0;
            while (x0 < w && qAlpha(row[x0]) == 0) ++x0;
            if (x0 == w) continue;
            int x1 = w;
            while (qAlpha(row[x1 - 1]) == 0) --x1;
            const double dy = std::max(std::abs(y - c.y()), std::abs(y + 1 - c.y()));
            const double dx = std::max(std::abs(x0 - c.x()), std::abs(x1 - c.x()));
            far2 = std::max(far2, dx * dx + dy * dy);
        }
        // One pixel more for what smooth sampling spreads beyond the last inked pixel.
        e.reach = far2 < 0 ? 0.0 : (std::sqrt(far2) + 1) / e.scale;
    }
    return e.reach;
}

}  // namespace layers
