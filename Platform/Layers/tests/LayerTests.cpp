// The layer engine: presentation values at media times, composing a tree into pixels, keeping
// still subtrees as images, and a host that draws only while something moves.

#include "LayerHostWidget.h"
#include "MediaClock.h"

#include <PixelCompare.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QRadialGradient>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace layers;

namespace {

Layer::Ptr box(QRectF frame, QColor color)
{
    auto l = Layer::make();
    l->setBounds(QRectF(QPointF(), frame.size()));
    l->setAnchorPoint({0, 0});
    l->setPosition(frame.topLeft());
    l->setBackgroundColor(color);
    return l;
}

Layer::Ptr rootOf(QSizeF size)
{
    auto r = Layer::make();
    r->setBounds(QRectF(QPointF(), size));
    r->setAnchorPoint({0, 0});
    return r;
}

BasicAnimation turn(double from, double to, double begin, double duration)
{
    BasicAnimation a;
    a.valueFunction = ValueFunction::rotateZ;
    a.fromValue = {from};
    a.toValue = {to};
    a.beginTime = begin;
    a.duration = duration;
    return a;
}

QColor at(const QImage& image, double x, double y)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(x * s), int(y * s));
}

// Shows a window and waits until the platform has exposed it.
void showExposed(QWidget& w)
{
    w.show();
    for (int i = 0; i < 100 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents();
}

bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60 && c.alpha() > 200; }

}  // namespace

TEST(BasicAnimation, PresentsItsCurveBetweenItsTimes)
{
    BasicAnimation a = turn(0, 1, 10, 0.4);
    a.timing = TimingFunction::easeOut();
    EXPECT_FALSE(a.valueAt(9.9));  // not begun, no backwards fill: the model shows
    EXPECT_NEAR((*a.valueAt(10))[0], 0, 1e-9);
    EXPECT_NEAR((*a.valueAt(10.2))[0], TimingFunction::easeOut().value(0.5), 1e-9);
    EXPECT_GT((*a.valueAt(10.2))[0], 0.6);
    EXPECT_FALSE(a.valueAt(10.4));  // done and removed
    a.fillMode = FillMode::both;
    EXPECT_EQ((*a.valueAt(9))[0], 0);
    EXPECT_EQ((*a.valueAt(99))[0], 1);

    BasicAnimation spin = turn(0, 2 * std::numbers::pi, 0, 2);
    spin.repeatsForever = true;
    EXPECT_NEAR((*spin.valueAt(1001))[0], std::numbers::pi, 1e-6);
    EXPECT_FALSE(spin.isFinished(1e7));
    BasicAnimation swing = turn(0, 1, 0, 1);
    swing.repeatsForever = swing.autoreverses = true;
    EXPECT_NEAR((*swing.valueAt(1.25))[0], 0.75, 1e-9);
    EXPECT_NEAR((*swing.valueAt(2.25))[0], 0.25, 1e-9);
}

TEST(Layer, ModelStaysAndCompletedAnimationsGo)
{
    auto l = Layer::make();
    l->setOpacity(0.5);
    BasicAnimation fade;
    fade.keyPath = "opacity";
    fade.fromValue = {0};
    fade.toValue = {1};
    fade.beginTime = 0;
    fade.duration = 1;
    l->addAnimation(fade, "fade");
    EXPECT_NEAR(l->presentationOpacity(0.25), 0.25, 1e-9);
    EXPECT_EQ(l->opacity(), 0.5);
    EXPECT_TRUE(l->isAnimating(0.5));
    EXPECT_FALSE(l->isAnimating(1));
    EXPECT_NEAR(l->presentationOpacity(2), 0.5, 1e-9);
    EXPECT_TRUE(l->removeCompletedAnimations(2));
    EXPECT_TRUE(l->animationKeys().empty());

    // Same key replaces.
    l->addAnimation(fade, "fade");
    fade.toValue = {0.2};
    l->addAnimation(fade, "fade");
    ASSERT_EQ(l->animationKeys().size(), 1u);
    EXPECT_EQ(l->animation("fade")->toValue[0], 0.2);
}

TEST(Layer, TreeRefusesCyclesAndTracksChanges)
{
    auto a = Layer::make(), b = Layer::make(), c = Layer::make();
    a->addSublayer(b);
    b->addSublayer(c);
    c->addSublayer(a);  // would hold its own ancestor
    EXPECT_TRUE(c->sublayers().empty());
    const quint64 before = a->subtreeRevision();
    c->setBackgroundColor(Qt::red);
    EXPECT_GT(a->subtreeRevision(), before);
    a->addSublayer(c);  // moves it
    EXPECT_TRUE(b->sublayers().empty());
    EXPECT_EQ(c->superlayer(), a.get());
}

TEST(LayerRenderer, ComposesTransformsOpacityClipsAndFilters)
{
    auto root = rootOf({100, 100});
    root->setBackgroundColor(Qt::white);
    // A red bar pointing up from the centre, turned a quarter clockwise by an animation.
    auto bar = box({48, 10, 4, 40}, Qt::red);
    bar->setAnchorPoint({0.5, 1});
    bar->setPosition({50, 50});
    bar->addAnimation(turn(0, std::numbers::pi, 0, 2), "turn");
    root->addSublayer(bar);
    // A clipped group: its child overhangs and is cut at the group's edge.
    auto group = box({0, 80, 20, 20}, Qt::transparent);
    group->setMasksToBounds(true);
    group->addSublayer(box({10, 0, 30, 20}, Qt::blue));
    root->addSublayer(group);
    // Multiplied over white, a half-transparent grey box.
    auto dim = box({70, 80, 20, 20}, QColor(128, 128, 128));
    dim->setCompositingFilter(CompositingFilter::multiply);
    dim->setOpacity(0.5);
    root->addSublayer(dim);

    LayerRenderer r;
    const QImage f = r.render(*root, {100, 100}, 2, 1.0);  // half way: a quarter turn
    EXPECT_TRUE(isRed(at(f, 80, 50)));
    EXPECT_FALSE(isRed(at(f, 50, 20)));
    EXPECT_EQ(at(f, 15, 90), QColor(Qt::blue));
    EXPECT_EQ(at(f, 25, 90), QColor(Qt::white));
    EXPECT_NEAR(at(f, 80, 90).red(), 191, 3);
    const QImage end = r.render(*root, {100, 100}, 2, 5.0);  // removed: the model shows
    EXPECT_TRUE(isRed(at(end, 50, 20)));
}

TEST(LayerRenderer, DrawsStillSubtreesOnceAndAgainOnlyWhenTheyChange)
{
    auto root = rootOf({100, 100});
    auto deck = box({0, 0, 100, 100}, Qt::darkGray);
    auto light = box({5, 5, 10, 10}, Qt::green);
    deck->addSublayer(light);
    root->addSublayer(deck);
    auto record = box({20, 20, 60, 60}, Qt::black);
    record->addSublayer(box({25, 0, 10, 10}, Qt::red));
    BasicAnimation spin = turn(0, 2 * std::numbers::pi, 0, 4);
    spin.repeatsForever = true;
    record->setAnchorPoint({0.5, 0.5});
    record->setPosition({50, 50});
    record->addAnimation(spin, "spin");
    root->addSublayer(record);

    LayerRenderer r;
    QImage frame;
    for (double t = 0; t < 2; t += 0.1) frame = r.render(*root, {100, 100}, 2, t);
    EXPECT_EQ(r.rasterizations(), 2);  // the deck and the record, each once
    light->setBackgroundColor(Qt::yellow);
    frame = r.render(*root, {100, 100}, 2, 2.1);
    EXPECT_EQ(r.lastFrameRasterizations(), 1);
    EXPECT_EQ(at(frame, 10, 10), QColor(Qt::yellow));
    // The record's marker stands where the spin says at t = 3 (three quarters: at 9 o'clock).
    frame = r.render(*root, {100, 100}, 2, 3);
    EXPECT_TRUE(isRed(at(frame, 25, 50)));
    EXPECT_EQ(r.lastFrameRasterizations(), 0);
    EXPECT_TRUE(r.movingArea(*root, 3).contains(QRectF(20.5, 20.5, 59, 59)));
    EXPECT_TRUE(r.movingArea(*deck, 3).isEmpty());
}

TEST(LayerHostWidget, TicksOnlyWhileSomethingMoves)
{
    double now = 0;
    ScopedMediaClock clock([&] { return now; });
    LayerHostWidget host;
    host.resize(100, 100);
    host.setMaximumFrameRate(30);
    EXPECT_GE(host.frameInterval(), 33);
    auto root = rootOf({100, 100});
    root->addSublayer(box({10, 10, 10, 10}, Qt::red));
    host.setRootLayer(root);
    showExposed(host);
    host.repaint();
    EXPECT_GT(host.framesDrawn(), 0);
    EXPECT_FALSE(host.isTicking());  // nothing moves: it sleeps

    auto bar = box({40, 10, 4, 40}, Qt::blue);
    bar->addAnimation(turn(0, 1, 0, 1), "turn");
    root->addSublayer(bar);
    host.layersChanged();
    host.repaint();
    EXPECT_TRUE(host.isTicking());
    now = 1.5;
    host.repaint();
    EXPECT_FALSE(host.isTicking());
    EXPECT_TRUE(bar->animationKeys().empty());  // removed on completion

    // Hidden windows do not tick.
    bar->addAnimation(turn(0, 1, 2, 1), "turn");
    host.hide();
    host.layersChanged();
    EXPECT_FALSE(host.isTicking());
}

TEST(LayerHostWidget, PacesASlowTurnByThePixelsItsRimMoves)
{
    double now = 0;
    ScopedMediaClock clock([&] { return now; });
    QImage face(QSize(90, 90), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    {
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(24, 24, 28));
        p.drawEllipse(QRectF(0, 0, 90, 90));
        // A mark at the rim, so the whole disc shows the turn.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(42, 1, 6, 20));
    }
    auto turning = [&](double radius, double period, bool reverses = false) {
        auto l = Layer::make();
        l->setBounds(QRectF(0, 0, 2 * radius, 2 * radius));
        l->setPosition({60, 60});
        l->setContents(face.scaled(QSize(int(2 * radius), int(2 * radius))));
        BasicAnimation spin = turn(0, 2 * std::numbers::pi, 0, period);
        spin.repeatsForever = true;
        spin.autoreverses = reverses;
        l->addAnimation(spin, "spin");
        return l;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> turns;  // radius, period
        bool reverses;
        int fewest, most;  // milliseconds between frames
    } cases[] = {
        // Its rim, 46 points out (with the pixel sampling spreads), goes 16 points a second.
        {"slow turn", {{45, 18}}, false, 58, 63},
        {"fast turn", {{45, 1.8}}, false, 33, 34},
        {"the faster of two", {{45, 18}, {12, 4}}, false, 46, 52},
        {"tiny and slow", {{4, 30}}, false, 100, 100},
        {"a swing, not a steady turn", {{45, 18}}, true, 33, 34},
    };
    for (const Case& c : cases) {
        LayerHostWidget host;
        host.resize(120, 120);
        host.setMaximumFrameRate(30);
        auto root = rootOf({120, 120});
        for (const auto& [radius, period] : c.turns) root->addSublayer(turning(radius, period, c.reverses));
        host.setRootLayer(root);
        showExposed(host);
        host.repaint();
        ASSERT_TRUE(host.isTicking()) << c.what;
        EXPECT_GE(host.tickInterval(), c.fewest) << c.what;
        EXPECT_LE(host.tickInterval(), c.most) << c.what;
    }
}

namespace {

// A record as a view hands it over: a disc image, inked up to its edges, on a sublayer of the
// turning layer, with a mark near the rim and a label so a turn shows.
QImage discImage(double radius, double scale)
{
    QImage image(QSize(int(2 * radius * scale), int(2 * radius * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 24, 28));
    p.drawEllipse(QRectF(0, 0, 2 * radius, 2 * radius));
    p.setBrush(QColor(210, 60, 50));
    p.drawEllipse(QPointF(radius, radius), radius * 0.35, radius * 0.35);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(radius - 2, 3, 4, radius * 0.4));
    p.end();
    image.setDevicePixelRatio(scale);
    return image;
}

Layer::Ptr record(QPointF centre, double radius, double period, const QImage& face)
{
    auto turning = Layer::make();
    turning->setBounds(QRectF(0, 0, 2 * radius, 2 * radius));
    turning->setPosition(centre);
    auto image = Layer::make();
    image->setBounds(turning->bounds());
    image->setAnchorPoint({0, 0});
    image->setContents(face);
    turning->addSublayer(image);
    BasicAnimation spin = turn(0, 2 * std::numbers::pi, 0, period);
    spin.repeatsForever = true;
    turning->addAnimation(spin, "spin");
    return turning;
}

QImage still(QSize size, double scale)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(235 - x / 4, 220, 200 + y / 4));
    image.setDevicePixelRatio(scale);
    return image;
}


// A host at `frame` in `window`, cut to rounded corners, showing a light plate and a record
// turning once in `period` seconds about `centre`.
LayerHostWidget* plateWithRecord(QWidget& window, QRect frame, double corner, QPointF centre, double period)
{
    auto* host = new LayerHostWidget(&window);
    host->setGeometry(frame);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(), frame.size()), corner, corner);
    host->setShapeMask(corners);
    auto root = rootOf(frame.size());
    root->addSublayer(box(QRectF(QPointF(), frame.size()), QColor(240, 240, 236)));
    root->addSublayer(record(centre, 45, period, discImage(45, 1)));
    host->setRootLayer(root);
    return host;
}

}  // namespace

TEST(LayerRenderer, MovingAreaHoldsEveryChangedPixelYetOnlyTheInksReach)
{
    const double scale = 2;
    auto root = rootOf({200, 120});
    root->setBackgroundColor(Qt::white);
    root->addSublayer(record({60, 60}, 40, 4, discImage(40, scale)));
    // A bar turning about its end: its ink lies far from its bounds' centre.
    auto swinging = Layer::make();
    swinging->setBounds({0, 0, 40, 6});
    swinging->setAnchorPoint({0, 0.5});
    swinging->setPosition({150, 60});
    swinging->addSublayer(box({0, 0, 40, 6}, Qt::blue));
    BasicAnimation swing = turn(0, 2 * std::numbers::pi, 0, 3);
    swing.repeatsForever = true;
    swinging->addAnimation(swing, "swing");
    root->addSublayer(swinging);

    LayerRenderer r;
    double was = 0;
    QImage before = r.render(*root, {200, 120}, scale, was);
    for (double t : {0.1, 0.5, 0.77, 1.4, 2.25, 2.9}) {
        const QImage after = r.render(*root, {200, 120}, scale, t);
        const QRectF moving = r.movingArea(*root, was).united(r.movingArea(*root, t));
        const QRect movingPx = QRectF(moving.topLeft() * scale, moving.size() * scale).toAlignedRect();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    ASSERT_TRUE(movingPx.contains(x, y)) << "from " << was << " to " << t << " at " << x << "," << y;
                }
        EXPECT_GT(changed, 100);
        before = after;
        was = t;
    }

    // At an eighth of a turn the disc's bounds stand diagonally, 1.41 times as wide; the area
    // stays the disc's own square.
    auto alone = rootOf({200, 120});
    alone->addSublayer(record({60, 60}, 40, 4, discImage(40, scale)));
    LayerRenderer single;
    single.render(*alone, {200, 120}, scale, 0);
    const QRectF eighth = single.movingArea(*alone, 0.5);
    EXPECT_LT(eighth.width(), 83);
    EXPECT_LT(eighth.height(), 83);
    EXPECT_TRUE(eighth.contains(QRectF(20, 20, 80, 80)));
}

namespace {

// A record as the page draws one: fine even grooves to its rim round a printed label.
QImage groovedRecord(double radius, double labelRadius, double scale)
{
    const int side = int(2 * radius * scale);
    const double w = side;
    QImage image(QSize(side, side), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(w / 2, w / 2);
    QRadialGradient grooves(c, w / 2);
    grooves.setColorAt(0, QColor(14, 14, 16));
    for (double f = 0.36; f < 0.96; f += 0.03) {
        grooves.setColorAt(f - 0.008, QColor(14, 14, 16));
        grooves.setColorAt(f, QColor(34, 34, 38));
        grooves.setColorAt(f + 0.008, QColor(14, 14, 16));
    }
    grooves.setColorAt(1, QColor(14, 14, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(grooves);
    p.drawEllipse(QRectF(0, 0, w, w));
    p.setBrush(QColor(200, 70, 40));
    p.drawEllipse(c, labelRadius * scale, labelRadius * scale);
    p.setBrush(QColor(250, 235, 200));
    p.drawRect(QRectF(c.x() - 2 * scale, c.y() - labelRadius * scale * 0.8, 4 * scale, labelRadius * scale * 0.6));
    p.end();
    image.setDevicePixelRatio(scale);
    return image;
}

}  // namespace

TEST(LayerRenderer, TellsHowFarAnImageDiffersFromItselfTurned)
{
    const auto drawn = [](const std::function<void(QPainter&)>& draw) {
        QImage image(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        draw(p);
        return image;
    };
    const QImage plain = drawn([](QPainter& p) {
        p.setBrush(QColor(20, 20, 24));
        p.drawEllipse(QRectF(4, 4, 192, 192));
    });
    const QImage marked = drawn([](QPainter& p) {
        p.setBrush(QColor(20, 20, 24));
        p.drawEllipse(QRectF(4, 4, 192, 192));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(98, 10, 4, 20));  // 90 out at its far end
    });
    // Four dots a quarter turn apart: the same after a quarter turn, not after others.
    const QImage fourFold = drawn([](QPainter& p) {
        p.setBrush(QColor(20, 20, 24));
        p.drawEllipse(QRectF(4, 4, 192, 192));
        p.setBrush(Qt::white);
        for (QPointF at : {QPointF(100, 40), QPointF(160, 100), QPointF(100, 160), QPointF(40, 100)}) p.drawEllipse(at, 6, 6);
    });
    QImage grooved = groovedRecord(100, 30, 1);
    grooved.setDevicePixelRatio(1);
    struct Case {
        const char* what;
        QImage image;
        QPointF centre;
        double least, most;  // pixels
    } cases[] = {
        {"an even disc", plain, {100, 100}, 0, 2},
        {"a mark near the rim", marked, {100, 100}, 90, 93},
        {"a pattern even only by quarter turns", fourFold, {100, 100}, 66, 69},
        {"grooves round a label's printing", grooved, {100, 100}, 24, 27},
        {"about the wrong centre", plain, {104, 100}, 95, 103},
    };
    for (const Case& c : cases) {
        const std::optional<double> r = unevenRadius(c.image, c.centre);
        ASSERT_TRUE(r) << c.what;
        EXPECT_GE(*r, c.least) << c.what;
        EXPECT_LE(*r, c.most) << c.what;
    }
    EXPECT_FALSE(unevenRadius(plain.convertToFormat(QImage::Format_Grayscale8), {100, 100}));
}

TEST(LayerRenderer, TurningARecordRedrawsOnlyItsLabelAndLooksAsIfWhollyTurned)
{
    const double scale = 2;
    const QSizeF size(240, 200);
    const QImage face = groovedRecord(90, 30, scale);
    // In a y-down space and a y-up one, where the record's image stands upright and turns the
    // other way on screen.
    for (const bool yUp : {false, true}) {
        auto root = rootOf(size);
        root->setGeometryFlipped(yUp);
        root->setBackgroundColor(QColor(90, 120, 90));
        root->addSublayer(record({120, 100}, 90, 18, face));

        LayerRenderer r;
        QImage before = r.render(*root, size, scale, 0);
        double was = 0;
        for (double t : {0.3, 1.1, 4.5, 9.7}) {
            const QImage frame = r.render(*root, size, scale, t);
            // Only the square of the label's printing (24 points out) moves: not even the label's
            // plain rim, let alone the grooves.
            const QRectF moving = r.movingArea(*root, t);
            EXPECT_LT(moving.width(), 2 * 30) << "at " << t;
            EXPECT_TRUE(moving.contains(QRectF(120 - 24, 100 - 24, 48, 48))) << "at " << t;
            const QRectF both = r.movingArea(*root, was).united(moving);
            const QRect bothPx = QRectF(both.topLeft() * scale, both.size() * scale).toAlignedRect();
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (frame.pixel(x, y) != before.pixel(x, y)) ASSERT_TRUE(bothPx.contains(x, y)) << "at " << t << ": " << x << "," << y << (yUp ? " y-up" : "");
            // And it looks as the record turned whole does.
            QImage plain(frame.size(), QImage::Format_ARGB32_Premultiplied);
            plain.fill(QColor(90, 120, 90));
            QPainter p(&plain);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.scale(scale, scale);
            p.translate(120, 100);
            p.rotate((yUp ? -1 : 1) * t / 18 * 360);
            p.drawImage(QRectF(-90, -90, 180, 180), face);
            p.end();
            // Every pixel within what the wholly turned drawing has within a pixel of it. The even
            // rings are drawn sharp rather than resampled, so a groove's crest may stand up to half
            // its height (here 10 levels) above a resampled one's; a seam at the cut, a gap or a
            // stale label would be a hundred levels off.
            int worst = 0;
            for (int y = 1; y + 1 < frame.height(); ++y)
                for (int x = 1; x + 1 < frame.width(); ++x) {
                    const QRgb f = frame.pixel(x, y);
                    for (int shift : {16, 8, 0}) {
                        int lo = 255, hi = 0;
                        for (int j = -1; j <= 1; ++j)
                            for (int i = -1; i <= 1; ++i) {
                                const int c = int((plain.pixel(x + i, y + j) >> shift) & 0xff);
                                lo = std::min(lo, c);
                                hi = std::max(hi, c);
                            }
                        const int c = int((f >> shift) & 0xff);
                        worst = std::max({worst, lo - c, c - hi});
                    }
                }
            EXPECT_LE(worst, 10) << "at " << t << (yUp ? " y-up" : "");
            before = frame;
            was = t;
        }
    }
}

TEST(LayerRenderer, ComposedFramesMatchAPlainDrawingOfTheSameImages)
{
    // A widget's layers: a still background, a turning record, a second one whose turning layer
    // holds its image itself (inked to the image's edges), a half-clear still over them.
    const double scale = 2;
    const QSizeF size(200, 120);
    const QImage ground = still(size.toSize(), scale), face = discImage(45, scale), small = discImage(30, scale);
    QImage veil(QSize(120, 50) * scale, QImage::Format_ARGB32_Premultiplied);
    veil.fill(QColor(20, 40, 200, 90));
    veil.setDevicePixelRatio(scale);
    auto root = rootOf(size);
    auto back = box({0, 0, 200, 120}, Qt::transparent);
    back->setContents(ground);
    root->addSublayer(back);
    root->addSublayer(record({60, 60}, 45, 18, face));
    auto own = record({155, 60}, 30, 7, small);
    own->removeAllSublayers();
    own->setContents(small);
    root->addSublayer(own);
    auto front = box({40, 50, 120, 50}, Qt::transparent);
    front->setContents(veil);
    root->addSublayer(front);

    LayerRenderer r;
    for (double t : {0.0, 0.4, 2.25, 5.1, 11.3}) {
        const QImage frame = r.render(*root, size, scale, t);
        QImage plain(frame.size(), QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        QPainter p(&plain);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        p.drawImage(QRectF(QPointF(), size), ground);
        p.save();
        p.translate(60, 60);
        p.rotate(t / 18 * 360);
        p.drawImage(QRectF(-45, -45, 90, 90), face);
        p.restore();
        p.save();
        p.translate(155, 60);
        p.rotate(t / 7 * 360);
        p.drawImage(QRectF(-30, -30, 60, 60), small);
        p.restore();
        p.drawImage(QRectF(40, 50, 120, 50), veil);
        p.end();
        // The same pixels within the rounding of Qt's sampling (the cached image's origin lies
        // two pixels out, so a sample may round the other way), except on the disc's outermost
        // pixels where they meet its image's edge: the turned image fades there into nothing
        // instead of stretching its last pixels, a step of a few levels on a pixel of the rim.
        int inside = 0, rim = 0, off = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb f = frame.pixel(x, y), q = plain.pixel(x, y);
                const int d = std::max({std::abs(qRed(f) - qRed(q)), std::abs(qGreen(f) - qGreen(q)), std::abs(qBlue(f) - qBlue(q)),
                                        std::abs(qAlpha(f) - qAlpha(q))});
                const bool onRim = std::abs(std::hypot(x + 0.5 - 60 * scale, y + 0.5 - 60 * scale) - 45 * scale) < 2 ||
                                   std::abs(std::hypot(x + 0.5 - 155 * scale, y + 0.5 - 60 * scale) - 30 * scale) < 2;
                (onRim ? rim : inside) = std::max(onRim ? rim : inside, d);
                off += !onRim && d > 2;
            }
        EXPECT_LE(inside, 6) << "at " << t;
        EXPECT_LT(off, frame.width() * frame.height() / 1000) << "at " << t;
        EXPECT_LE(rim, 16) << "at " << t;
    }
}

TEST(LayerHostWidget, DrawsOnItsWindowAsInAnImageOfItsOwn)
{
    double now = 0.7;
    ScopedMediaClock clock([&] { return now; });
    QWidget window;
    window.resize(200, 150);
    LayerHostWidget* host = plateWithRecord(window, {30, 20, 120, 110}, 20, {55, 55}, 18);
    const Layer::Ptr root = host->rootLayer();

    // Grabbed (the picture's own image, composed in place) and rendered into the window's image
    // while the window's painter holds it (composed apart, then copied over): the same pixels,
    // cut at the corners.
    QImage onWindow(window.size(), QImage::Format_ARGB32_Premultiplied);
    onWindow.fill(Qt::green);
    window.render(&onWindow, {}, {}, QWidget::DrawChildren);
    const QImage grabbed = host->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(grabbed.size(), QSize(120, 110));
    EXPECT_EQ(testsupport::worstDifference(onWindow.copy(30, 20, 120, 110), grabbed), 0);
    EXPECT_EQ(onWindow.pixelColor(31, 21).alpha(), 0);                     // cut away
    EXPECT_EQ(onWindow.pixelColor(140, 30), QColor(240, 240, 236));        // the plate, inside the shape
    EXPECT_EQ(onWindow.pixelColor(20, 10), QColor(Qt::green));             // outside the widget: untouched
    EXPECT_EQ(onWindow.pixelColor(30 + 55, 20 + 55), QColor(210, 60, 50));  // the label, where it turns

    // A small area is composed in bands of rows; across the band edges it is still the one
    // drawing of the whole tree (compared where the corners cut nothing).
    const QImage whole = LayerRenderer().render(*root, QSizeF(120, 110), 1, now).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(testsupport::worstDifference(grabbed.copy(20, 0, 80, 110), whole.copy(20, 0, 80, 110)), 0);
}

TEST(LayerRenderer, SteadyTurnsShowTheirFramesAnglesFromKeptDrawings)
{
    const double scale = 2, period = 1.8, step = 1.0 / 30;
    const QSizeF size(200, 120);
    auto root = rootOf(size);
    auto back = box({0, 0, 200, 120}, Qt::transparent);
    back->setContents(still(size.toSize(), scale));
    root->addSublayer(back);
    root->addSublayer(record({60, 60}, 45, period, discImage(45, scale)));
    // A second record whose turning layer holds its image itself, inked to its edges.
    auto own = record({150, 60}, 40, period, discImage(40, scale));
    own->setContents(discImage(40, scale));
    own->removeAllSublayers();
    root->addSublayer(own);
    QImage veil(QSize(120, 50) * scale, QImage::Format_ARGB32_Premultiplied);
    veil.fill(QColor(20, 40, 200, 90));
    veil.setDevicePixelRatio(scale);
    auto front = box({40, 50, 120, 50}, Qt::transparent);
    front->setContents(veil);
    root->addSublayer(front);

    // Qt places a turned sample to a sixteenth of a pixel, so where the turned drawing is made
    // apart a sharp edge may land a sixteenth over: a few edge pixels a little off, no more.
    auto sameLook = [](const QImage& a, const QImage& b) {
        int worst = 0, off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                        std::abs(qAlpha(p) - qAlpha(q))});
                worst = std::max(worst, d);
                off += d > 2;
            }
        return testing::AssertionResult(worst <= 16 && off < a.width() * a.height() / 1000)
               << "worst " << worst << ", " << off << " pixels more than 2 levels off";
    };
    LayerRenderer exact, stepped;
    stepped.setFrameInterval(step);
    // A frame shows the turn as it stands at the nearest of the frames' times, as a fresh
    // turned draw would show it there.
    for (double t : {0.0, 0.2, 0.51, 0.9833, 1.31, 1.7999}) {
        const double shown = std::round(t / step) * step;
        EXPECT_TRUE(sameLook(stepped.render(*root, size, scale, t), exact.render(*root, size, scale, shown))) << "at " << t;
    }
    // One turned drawing per record and frame of a turn (the unturned one is a plain copy
    // already), kept for every turn after.
    LayerRenderer turning;
    turning.setFrameInterval(step);
    for (int frame = 0; frame < 3 * 54; ++frame) turning.render(*root, size, scale, frame * step + 0.004);
    EXPECT_EQ(turning.turnedDrawings(), 2 * 53);
    const QImage later = turning.render(*root, size, scale, 2 * period + 7 * step);
    EXPECT_EQ(turning.turnedDrawings(), 2 * 53);
    EXPECT_TRUE(sameLook(later, exact.render(*root, size, scale, 7 * step)));

    // Drawn a fraction of a pixel off (a window between pixels): the same as a fresh turned draw
    // there; moved on by whole pixels, the kept drawings serve.
    auto drawnAt = [&](LayerRenderer& r, QPointF shift, double t) {
        QImage image(QSize(260, 160) * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(shift);
        p.scale(scale, scale);
        r.draw(p, *root, t, 1, true);
        return image;
    };
    LayerRenderer offset;
    offset.setFrameInterval(step);
    EXPECT_TRUE(sameLook(drawnAt(offset, {0.37, 0.61}, 0.3), drawnAt(exact, {0.37, 0.61}, 0.3)));
    const int made = offset.turnedDrawings();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(sameLook(drawnAt(offset, {7.37, 3.61}, 0.3), drawnAt(exact, {7.37, 3.61}, 0.3)));
    EXPECT_EQ(offset.turnedDrawings(), made);

    // Turns that are no steady whole turns, and records too large to keep a turn of, are turned
    // afresh each frame (and still look the same).
    auto swinging = record({60, 60}, 45, period, discImage(45, scale));
    BasicAnimation swing = turn(0, 2 * std::numbers::pi, 0, period);
    swing.repeatsForever = true;
    swing.autoreverses = true;
    swinging->addAnimation(swing, "spin");
    auto large = record({400, 400}, 400, period, discImage(400, scale));
    for (const Layer::Ptr& turner : {swinging, large}) {
        auto alone = rootOf({800, 800});
        alone->addSublayer(turner);
        LayerRenderer r;
        r.setFrameInterval(step);
        for (double t : {0.1, 0.5}) r.render(*alone, {800, 800}, scale, t);
        EXPECT_EQ(r.turnedDrawings(), 0);
    }
    auto big = rootOf({800, 800});
    big->addSublayer(large);
    LayerRenderer bigStepped;
    bigStepped.setFrameInterval(step);
    EXPECT_TRUE(sameLook(bigStepped.render(*big, {800, 800}, 1, 0.51), exact.render(*big, {800, 800}, 1, 0.5)));
}

TEST(LayerHostWidget, FillingItsWindowItDrawsTheClocksFramesStraightOntoIt)
{
    double now = 0.2;
    ScopedMediaClock clock([&] { return now; });
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(140, 120);
    LayerHostWidget* host = plateWithRecord(window, {0, 0, 140, 120}, 18, {65, 60}, 1.8);
    host->setFillsWindow(true);
    host->setMaximumFrameRate(60);
    const Layer::Ptr root = host->rootLayer();
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    host->installEventFilter(&paints);
    showExposed(window);
    host->repaint();
    ASSERT_TRUE(host->isTicking());

    // Frames due by the clock arrive with no paint event, and the window shows them: the record
    // at the clock's angle, the plate round it, the corners cut.
    const int paintsBefore = paints.count, framesBefore = host->framesDrawn();
    double shownAt = -1;
    QObject::connect(host, &LayerHostWidget::frameDrawn, host, [&](double t) { shownAt = t; });
    now = 0.65;
    // The clock runs on (frames are drawn only as they fall due by it).
    for (int i = 0; i < 100 && host->framesDrawn() < framesBefore + 2; ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        now += 0.01;
    }
    ASSERT_GE(host->framesDrawn(), framesBefore + 2);
    now = shownAt;
    EXPECT_EQ(paints.count, paintsBefore);
    // In device pixels (the screen may have more than one a point).
    const int k = int(std::lround(host->devicePixelRatioF()));
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(140, 120) * k);
    LayerRenderer stepped;
    stepped.setFrameInterval(host->tickInterval() / 1000.0);
    const QImage expected = stepped.render(*root, QSizeF(140, 120), k, now).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Inside the corners' reach the pixels are the tree's own; the corners are cut (clear, or
    // black where the window's image has no alpha).
    EXPECT_EQ(testsupport::worstDifference(shown.copy(20 * k, 0, 100 * k, 120 * k), expected.copy(20 * k, 0, 100 * k, 120 * k)), 0);
    EXPECT_EQ(qGray(shown.pixel(1, 1)), 0);
    EXPECT_EQ(shown.pixelColor(65 * k, 60 * k), QColor(210, 60, 50));
}
