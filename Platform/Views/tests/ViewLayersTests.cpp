// Views drawn into layers: moving parts become animated layers, still parts cached images, and
// only the layers whose part of the view changed get new contents.

#include "ViewTestSupport.h"

#include <LayerRenderer.h>
#include <MediaClock.h>

#include <QDir>
#include <QCoreApplication>
#include <QPainter>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace views;
using namespace viewtest;

namespace {

Date clockTop(double period) { return Date::fromTimeIntervalSince1970(std::floor(1.8e9 / period) * period); }

bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

QPointF onCircle(QPointF centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)};
}

// A small deck: a panel, a record turning with the clock (marker near its rim, a label that
// can change), an arm over it and a line of text.
View deck(const QString& label, double armDegrees, const std::optional<ClockHandRotation>& clock, const QString& title = "Title")
{
    const View record = ZStack({
                            Circle().fill(Color::rgb(0.1, 0.1, 0.1)),
                            Circle().fill(Color::rgb(1, 0, 0)).frame(12, 12).offset(0, -50),
                            Text(label).font(Font::system(9)).foregroundColor(Color::white()),
                        })
                            .frame(120, 120)
                            .clockHandRotationEffect(clock);
    const View arm = Rectangle()
                         .fill(Color::rgb(0, 0, 1))
                         .frame(6, 70)
                         .rotationEffect(Angle::degrees(armDegrees), UnitPoint::top())
                         .animation(Animation::timingCurve(UnitCurve::easeOut(), 0.4), armDegrees);
    return ZStack(Alignment::topLeading(), {
                                               Rectangle().fill(Color::rgb(0.8, 0.8, 0.75)),
                                               record.offset(20, 25),
                                               arm.offset(170, 20),
                                               Text(title).font(Font::system(12)).offset(200, 130),
                                           })
        .frame(356, 170, Alignment::topLeading());
}

const QPointF recordCentre(80, 85);

}  // namespace

TEST(ViewLayers, ASpinningRecordIsALayerThatTurnsWithTheClock)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date top = clockTop(8);
    ViewLayers tree({356, 170}, 2);
    tree.frames().setView(deck("A", 0, clock), top);
    tree.update(top, 100.0);
    EXPECT_FALSE(tree.isVolatile());
    EXPECT_TRUE(tree.root()->isSubtreeAnimating(100.0));

    layers::LayerRenderer renderer;
    std::vector<QImage> frames;
    for (double quarter : {0.0, 1.0, 2.0}) {
        const QImage f = renderer.render(*tree.root(), {356, 170}, 2, 100.0 + quarter * 2);
        frames.push_back(f);
        for (double other : {0.0, 1.0, 2.0, 3.0}) {
            const QPointF p = onCircle(recordCentre, 50, other * 90);
            EXPECT_EQ(isRed(pixelAt(f, p.x(), p.y())), other == quarter) << "quarter " << quarter << ", looking at " << other;
        }
        // The same frame as the view drawn whole at that date.
        const QImage whole = render(deck("A", 0, clock), {356, 170}, 2, {}, top + quarter * 2);
        for (QPointF p : {QPointF(10, 10), QPointF(173, 60), QPointF(80, 110), QPointF(300, 150)}) {
            EXPECT_TRUE(near(pixelAt(f, p.x(), p.y()), pixelAt(whole, p.x(), p.y()), 10)) << p.x() << "," << p.y();
        }
    }
    // Only the moving record is drawn into images again when frames go by: nothing at all.
    EXPECT_EQ(renderer.lastFrameRasterizations(), 0);

    QImage sheet(QSize(712, 340 * int(frames.size())), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        QImage f = frames[i];
        f.setDevicePixelRatio(1);
        p.drawImage(0, int(i) * 340, f);
    }
    p.end();
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(sheet.save(dir.filePath(QStringLiteral("sheets/views-layers-deck.png"))));
}

TEST(ViewLayers, AChangeRedrawsOnlyTheLayersItTouches)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date t = clockTop(8);
    ViewLayers tree({356, 170}, 2);
    tree.frames().setView(deck("A", 0, clock), t);
    tree.update(t, 0);
    const int first = tree.contentRenders();
    EXPECT_GE(first, 3);  // below the record, the record, above it

    // The same view at a later date: nothing to draw again.
    tree.update(t + 1, 1);
    EXPECT_EQ(tree.lastContentRenders(), 0);

    // The label on the turning record changes: only the record's layer.
    tree.frames().setView(deck("B", 0, clock), t + 2);
    tree.update(t + 2, 2);
    EXPECT_EQ(tree.lastContentRenders(), 1);

    // The title beside it changes: only what lies above the record.
    tree.frames().setView(deck("B", 0, clock, "Other title"), t + 3);
    tree.update(t + 3, 3);
    EXPECT_EQ(tree.lastContentRenders(), 1);
}

TEST(ViewLayers, AnArmGlideIsAnEaseOutLayerAnimation)
{
    ViewLayers tree({356, 170}, 1);
    const Date t(500);
    tree.frames().setView(deck("A", 0, std::nullopt), t - 1);
    tree.frames().setView(deck("A", 40, std::nullopt), t);
    tree.update(t, 10.0);
    EXPECT_FALSE(tree.isVolatile());
    layers::LayerRenderer renderer;
    // The arm hangs from (173, 20): find its angle 50 points down.
    auto armAngle = [&](double media) {
        const QImage f = renderer.render(*tree.root(), {356, 170}, 1, media);
        double sum = 0, n = 0;
        for (double a = -90; a <= 90; a += 0.25) {
            const QPointF p = onCircle({173, 20}, 50, 180 + a);
            const QColor c = pixelAt(f, p.x(), p.y());
            if (c.blue() > 200 && c.red() < 60) {
                sum += a;
                ++n;
            }
        }
        return n > 0 ? sum / n : qQNaN();
    };
    EXPECT_NEAR(armAngle(10.0), 0, 1.5);
    EXPECT_NEAR(armAngle(10.2), 40 * UnitCurve::easeOut().value(0.5), 1.5);
    EXPECT_NEAR(armAngle(10.4), 40, 1.5);
    EXPECT_NEAR(armAngle(12.0), 40, 1.5);
    EXPECT_FALSE(tree.root()->isSubtreeAnimating(10.41));
}

TEST(ViewLayers, ReduceMotionHoldsTheSpinStill)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date top = clockTop(8);
    ViewLayers tree({356, 170}, 1, Environment().setting(accessibilityReduceMotion, true));
    tree.frames().setView(deck("A", 0, clock), top + 2);
    tree.update(top + 2, 0);
    EXPECT_FALSE(tree.root()->isSubtreeAnimating(0));
    layers::LayerRenderer renderer;
    const QImage f = renderer.render(*tree.root(), {356, 170}, 1, 5);
    const QPointF up = onCircle(recordCentre, 50, 0);
    EXPECT_TRUE(isRed(pixelAt(f, up.x(), up.y())));
}

TEST(ViewLayers, MotionALayerCannotCarryIsDrawnEveryFrame)
{
    // A moving part inside a drawing group, and an animated frame.
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    ViewLayers grouped({100, 100}, 1);
    grouped.frames().setView(Circle().fill(Color::red()).frame(40, 40).clockHandRotationEffect(clock).drawingGroup(), Date(0));
    grouped.update(Date(0), 0);
    EXPECT_TRUE(grouped.isVolatile());

    const auto bar = [](double w) { return Rectangle().fill(Color::red()).frame(w, 10).animation(Animation::linear(1), w); };
    ViewLayers growing({100, 100}, 1);
    growing.frames().setView(bar(10), Date(0));
    growing.frames().setView(bar(90), Date(1));
    growing.update(Date(1.5), 0);
    EXPECT_TRUE(growing.isVolatile());
    growing.update(Date(3), 0);
    EXPECT_FALSE(growing.isVolatile());
}

TEST(ViewHost, SleepsWhenStillAndTicksWhileTheRecordTurns)
{
    double media = 0;
    layers::ScopedMediaClock mediaClock([&] { return media; });
    const Date top = clockTop(8);
    ScopedClock wall(top);
    ViewHost host;
    host.resize(356, 170);
    host.setView(deck("A", 0, std::nullopt));
    host.show();
    for (int i = 0; i < 100 && !(host.windowHandle() && host.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents();
    host.repaint();
    EXPECT_GT(host.framesDrawn(), 0);
    EXPECT_FALSE(host.isTicking());

    host.setView(deck("A", 0, ClockHandRotation{UnitPoint::center(), 8, QStringLiteral("UTC"), false}));
    host.repaint();
    EXPECT_TRUE(host.isTicking());

    // What the window shows a quarter turn later: the marker at 3 o'clock, the panel around it.
    media = 2;
    const QImage shown = host.grab().toImage();
    const double s = shown.devicePixelRatio();
    const QPointF right = onCircle(recordCentre, 50, 90);
    EXPECT_TRUE(isRed(shown.pixelColor(int(right.x() * s), int(right.y() * s))));
    EXPECT_TRUE(near(shown.pixelColor(int(5 * s), int(5 * s)), QColor::fromRgbF(0.8, 0.8, 0.75), 3));
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(shown.save(dir.filePath(QStringLiteral("sheets/views-host.png"))));

    host.setEnvironment(Environment().setting(accessibilityReduceMotion, true));
    host.repaint();
    EXPECT_FALSE(host.isTicking());
}
