// The layer engine: presentation values at media times, composing a tree into pixels, keeping
// still subtrees as images, and a host that draws only while something moves.

#include "LayerHostWidget.h"
#include "MediaClock.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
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
    host.show();
    for (int i = 0; i < 100 && !(host.windowHandle() && host.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents();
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
