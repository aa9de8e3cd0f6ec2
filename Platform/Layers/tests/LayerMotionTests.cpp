// Motion beyond basic animations: keyframes, springs, copies that continue mid-way, implicit
// animations in transactions, the frame rates animations ask for, and layers placed y-up.

#include "LayerHostWidget.h"
#include "MediaClock.h"

#include <PixelCompare.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace layers;

namespace {

const QString kRotation = QStringLiteral("transform.rotation.z");

Layer::Ptr plainLayer(QRectF frame)
{
    auto l = Layer::make();
    l->setBounds(QRectF(QPointF(), frame.size()));
    l->setAnchorPoint({0, 0});
    l->setPosition(frame.topLeft());
    return l;
}

double presented(const Layer& l, const QString& path, double t)
{
    const auto v = l.presentationValue(path, t);
    return v && !v->empty() ? (*v)[0] : std::nan("");
}

double numberAt(const BasicAnimation& a, double t)
{
    const auto v = a.valueAt(t);
    return v && !v->empty() ? (*v)[0] : std::nan("");
}

// Whole turns, evenly and forever: `turns` of them (negative: clockwise on a y-up screen) a period.
BasicAnimation endlessTurn(double turns, double period, FrameRateRange range = {})
{
    BasicAnimation spin;
    spin.keyPath = kRotation;
    spin.fromValue = {0};
    spin.toValue = {turns * 2 * std::numbers::pi};
    spin.duration = period;
    spin.repeatsForever = true;
    spin.timing = TimingFunction::linear();
    spin.preferredFrameRateRange = range;
    return spin;
}

// A fade in over 100 s, at the rates `range` asks for.
BasicAnimation slowFadeIn(FrameRateRange range)
{
    BasicAnimation a;
    a.keyPath = QStringLiteral("opacity");
    a.fromValue = {0};
    a.toValue = {1};
    a.beginTime = 0;
    a.duration = 100;
    a.preferredFrameRateRange = range;
    return a;
}

// Top half red, bottom half blue: which way up it is drawn shows.
QImage redOverBlue(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter p(&image);
    p.fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
    return image;
}

void writeMotionSheet(const std::vector<QImage>& pictures, const QString& name)
{
    int width = 0, height = 0;
    for (const QImage& p : pictures) width += p.width() + 10, height = std::max(height, p.height());
    QImage sheet(width + 10, height + 20, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(90, 90, 96));
    QPainter painter(&sheet);
    int x = 10;
    for (QImage p : pictures) {
        p.setDevicePixelRatio(1);
        painter.drawImage(x, 10, p);
        x += p.width() + 10;
    }
    painter.end();
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(sheet.save(dir.filePath(QStringLiteral("sheets/") + name)));
}

void showAndExpose(QWidget& w)
{
    w.show();
    for (int i = 0; i < 100 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(KeyframeAnimation, PassesItsValuesAtTheirKeyTimesWithEachSegmentsCurve)
{
    BasicAnimation a = BasicAnimation::keyframes(kRotation, {{0}, {1}, {2}, {3}}, {0, 0.2, 0.8, 1},
                                                 {TimingFunction::linear(), TimingFunction::easeInOut(), TimingFunction::linear()});
    a.beginTime = 10;
    a.duration = 2;
    struct Case {
        double at, expected;
    } cases[] = {
        {10, 0},
        {10.2, 0.5},  // half way through the first fifth, linear
        {10.4, 1},    // a key time: its value
        {10.7, 1 + TimingFunction::easeInOut().value(0.25)},
        {11, 1.5},
        {11.6, 2},
        {11.8, 2.5},
    };
    for (const Case& c : cases) EXPECT_NEAR(numberAt(a, c.at), c.expected, 1e-9) << "at " << c.at;
    EXPECT_FALSE(a.valueAt(12));  // done and removed: the model shows again
    a.fillMode = FillMode::forwards;
    EXPECT_NEAR(numberAt(a, 50), 3, 1e-12);

    // Key times that do not match the values in number space them evenly.
    BasicAnimation even = BasicAnimation::keyframes(QStringLiteral("position"), {{0, 0}, {10, 20}, {30, 20}}, {0, 1});
    even.beginTime = 0;
    even.duration = 1;
    EXPECT_EQ(*even.valueAt(0.25), (std::vector<double>{5, 10}));
    EXPECT_EQ(*even.valueAt(0.75), (std::vector<double>{20, 20}));
}

TEST(KeyframeAnimation, AnAdditiveGlideOffsetsWhatLiesBeneathIt)
{
    // A creep from the model angle on, and a glide that starts where the arm was seen (1.5)
    // and ends on the creep: the glide adds its values to the creep's.
    auto arm = plainLayer({0, 0, 10, 100});
    const double target = 0.5, seen = 1.5;
    arm->setValue(kRotation, {target});
    BasicAnimation creep = BasicAnimation::keyframes(kRotation, {{target}, {0.9}}, {0, 1});
    creep.beginTime = 0;
    creep.duration = 100;
    creep.fillMode = FillMode::forwards;
    creep.removedOnCompletion = false;
    BasicAnimation glide = BasicAnimation::keyframes(kRotation, {{seen - target}, {seen - target}, {0}, {0}}, {0, 0.2, 0.8, 1},
                                                     {TimingFunction::linear(), TimingFunction::easeInOut(), TimingFunction::linear()});
    glide.additive = true;
    glide.beginTime = 0;
    glide.duration = 1.3;
    arm->addAnimation(creep, "creep");
    arm->addAnimation(glide, "glide");
    EXPECT_NEAR(presented(*arm, kRotation, 0), seen, 1e-6);
    EXPECT_NEAR(presented(*arm, kRotation, 0.2), seen + 0.002 * 0.4, 1e-5);  // waits, while the creep moves on beneath
    EXPECT_NEAR(presented(*arm, kRotation, 1.3), target + 0.013 * 0.4, 1e-5);  // on the creep
    EXPECT_NEAR(presented(*arm, kRotation, 50), target + 0.5 * 0.4, 1e-5);
    // The model stays where it was set; a part set on the transform keeps the others.
    EXPECT_NEAR((*arm->value(kRotation))[0], target, 1e-6);
    arm->setValue(QStringLiteral("transform.scale"), {2});
    EXPECT_NEAR((*arm->value(kRotation))[0], target, 1e-6);
    EXPECT_NEAR((*arm->value(QStringLiteral("transform.scale")))[0], 2, 1e-6);
}

TEST(SpringAnimation, SettlesAsADampedSpringAndStaysSettledAfterItsDuration)
{
    struct Case {
        const char* what;
        double stiffness, damping, mass, velocity;
    } cases[] = {
        {"the needles' spring", 169, 20.8, 1, 0},
        {"bouncy, with a push", 300, 6, 1, 4},
        {"heavy", 100, 10, 3, 0},
        {"critically damped", 100, 20, 1, 0},
        {"overdamped", 100, 60, 1, 0},
    };
    for (const Case& c : cases) {
        const BasicAnimation s = BasicAnimation::spring(kRotation, {1}, {0}, c.stiffness, c.damping, c.mass, c.velocity);
        const auto x = [&](double t) { return s.springDisplacement(t); };
        // It is the spring's motion: x'' = −(k·x + c·x') / m, from 1 with the given velocity.
        EXPECT_NEAR(x(0), 1, 1e-12) << c.what;
        const double h = 1e-5;
        EXPECT_NEAR((x(h) - x(0)) / h, -c.velocity, 2e-2 * (1 + c.velocity) + 1e-3 * c.stiffness) << c.what;
        for (double t : {0.05, 0.13, 0.3, 0.61}) {
            const double v = (x(t + h) - x(t - h)) / (2 * h), acc = (x(t + h) - 2 * x(t) + x(t - h)) / (h * h);
            EXPECT_NEAR(acc, -(c.stiffness * x(t) + c.damping * v) / c.mass, 1e-2 * (1 + std::abs(acc))) << c.what << " at " << t;
        }
        // Settled: from its duration on, always within 0.1 % of the distance; just before, not.
        const double settled = s.settlingDuration();
        EXPECT_EQ(s.duration, settled) << c.what;
        EXPECT_GT(settled, 0.05) << c.what;
        EXPECT_NEAR(std::abs(x(settled)), 0.001, 1e-6) << c.what;
        for (double t = settled + 1e-6; t < settled + 5; t += 0.0007) ASSERT_LT(std::abs(x(t)), 0.001) << c.what << " at " << t;
        // As an animation: from its value to the other, ending exactly there when it fills.
        BasicAnimation fall = s;
        fall.beginTime = 2;
        fall.fillMode = FillMode::forwards;
        EXPECT_NEAR(numberAt(fall, 2), 1, 1e-12) << c.what;
        EXPECT_NEAR(numberAt(fall, 2.1), x(0.1), 1e-12) << c.what;
        EXPECT_EQ(numberAt(fall, 2 + settled + 1), 0) << c.what;
    }
    // The needles' spring swings past rest once before it settles, within about two thirds of a second.
    const BasicAnimation needles = BasicAnimation::spring(kRotation, {0.3}, {0}, 169, 20.8);
    EXPECT_GT(needles.duration, 0.4);
    EXPECT_LT(needles.duration, 0.8);
    EXPECT_LT(needles.springDisplacement(0.4), 0);
}

TEST(AnimationCopies, ACopyGivenAPhaseContinuesWhereTheOriginalWas)
{
    // A loop that ran for 3.7 s and was paused; a copy added at 20 with that phase goes on
    // from there, as the original would have, with no jump.
    BasicAnimation loop = BasicAnimation::keyframes(QStringLiteral("position"), {{0, 0}, {40, 10}, {10, 30}, {0, 0}});
    loop.beginTime = 1;
    loop.duration = 4;
    loop.repeatsForever = true;
    BasicAnimation copy = loop;
    copy.beginTime = 20;
    copy.timeOffset = 3.7;
    for (double x : {0.0, 0.2, 0.3, 1.9, 4.05, 9.5}) {
        const std::vector<double> a = *copy.valueAt(20 + x), b = *loop.valueAt(1 + 3.7 + x);
        ASSERT_EQ(a.size(), 2u);
        EXPECT_NEAR(a[0], b[0], 1e-9) << "after " << x;
        EXPECT_NEAR(a[1], b[1], 1e-9) << "after " << x;
    }

    // A basic turn that does not repeat: the copy starts part-way, wraps past its end as the
    // timing does, and still ends at its own begin time plus its duration.
    BasicAnimation once;
    once.keyPath = kRotation;
    once.fromValue = {0};
    once.toValue = {1};
    once.beginTime = 0;
    once.duration = 2;
    BasicAnimation later = once;
    later.beginTime = 10;
    later.timeOffset = 0.5;
    EXPECT_NEAR(numberAt(later, 10), 0.25, 1e-12);
    EXPECT_NEAR(numberAt(later, 11), 0.75, 1e-12);
    EXPECT_NEAR(numberAt(later, 11.75), 0.125, 1e-12);
    EXPECT_FALSE(later.valueAt(12));
}

TEST(Transaction, ChangesInsideAnimateFromWhatIsShownAndOutsideShowAtOnce)
{
    double now = 5;
    ScopedMediaClock clock([&] { return now; });
    auto l = plainLayer({10, 10, 40, 40});

    // Outside any transaction, and inside one that disables actions: at once.
    l->setOpacity(0.5);
    {
        ScopedTransaction quiet;
        Transaction::setDisableActions(true);
        l->setPosition({30, 30});
        l->setValue(kRotation, {1});
    }
    EXPECT_TRUE(l->animations().empty());
    EXPECT_EQ(l->presentationOpacity(now), 0.5);

    // Inside one with a duration and a curve: from the value shown to the new one.
    {
        ScopedTransaction t;
        Transaction::setAnimationDuration(0.4);
        Transaction::setAnimationTimingFunction(TimingFunction::linear());
        l->setOpacity(1);
        l->setPosition({50, 70});
    }
    EXPECT_EQ(l->opacity(), 1);  // the model changes at once
    EXPECT_NEAR(l->presentationOpacity(5), 0.5, 1e-12);
    EXPECT_NEAR(l->presentationOpacity(5.2), 0.75, 1e-12);
    EXPECT_EQ(l->presentationPosition(5.1), QPointF(35, 40));
    EXPECT_EQ(l->presentationPosition(5.4), QPointF(50, 70));

    // Changed again half way: it turns back from where it is seen, not from where it was going.
    now = 5.2;
    {
        ScopedTransaction t;
        Transaction::setAnimationDuration(1);
        Transaction::setAnimationTimingFunction(TimingFunction::linear());
        l->setOpacity(0);
        // A nested transaction starts with the outer one's settings.
        ScopedTransaction inner;
        l->setValue(kRotation, {2});
        EXPECT_EQ(Transaction::animationDuration(), 1);
    }
    EXPECT_NEAR(l->presentationOpacity(5.2), 0.75, 1e-12);
    EXPECT_NEAR(l->presentationOpacity(5.7), 0.375, 1e-12);
    EXPECT_NEAR(presented(*l, kRotation, 5.2), 1, 1e-6);
    EXPECT_NEAR(presented(*l, kRotation, 5.7), 1.5, 1e-6);
    EXPECT_NEAR(presented(*l, kRotation, 6.5), 2, 1e-6);
    EXPECT_FALSE(Transaction::isOpen());
}

TEST(ContentsFade, NewContentsFadeInOverTheOldAndThenStay)
{
    double now = 0;
    ScopedMediaClock clock([&] { return now; });
    QImage red(QSize(8, 8), QImage::Format_ARGB32_Premultiplied), blue = red;
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    auto l = plainLayer({0, 0, 8, 8});
    l->setContents(red);
    auto root = plainLayer({0, 0, 8, 8});
    root->addSublayer(l);
    // As a relight does it: the fade, then the new contents set at once.
    BasicAnimation fade = BasicAnimation::contentsFade(red, blue, 4);
    fade.beginTime = 1;
    l->addAnimation(fade, "relight");
    {
        ScopedTransaction t;
        Transaction::setDisableActions(true);
        l->setContents(blue);
    }
    LayerRenderer r;
    EXPECT_EQ(r.render(*root, {8, 8}, 1, 1).pixelColor(4, 4), QColor(Qt::red));
    const QColor half = r.render(*root, {8, 8}, 1, 3).pixelColor(4, 4);
    EXPECT_NEAR(half.red(), 128, 2);
    EXPECT_NEAR(half.blue(), 128, 2);
    EXPECT_EQ(r.render(*root, {8, 8}, 1, 5).pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_TRUE(root->isSubtreeAnimating(3));

    // Set inside a transaction that allows actions, contents fade by themselves from what shows.
    now = 10;
    {
        ScopedTransaction t;
        Transaction::setAnimationDuration(2);
        l->setContents(red);
    }
    const QColor between = r.render(*root, {8, 8}, 1, 11).pixelColor(4, 4);
    EXPECT_NEAR(between.red(), 128, 2);
    EXPECT_NEAR(between.blue(), 128, 2);
    EXPECT_EQ(r.render(*root, {8, 8}, 1, 12.5).pixelColor(4, 4), QColor(Qt::red));
}

TEST(LayerHostWidget, FramesComeAtThePreferredRateOfWhatMovesWithinTheCap)
{
    double now = 1;
    ScopedMediaClock clock([&] { return now; });
    struct Case {
        const char* what;
        int cap;
        std::vector<FrameRateRange> ranges;
        int interval;  // ms, at a 60 Hz screen or the cap
    } cases[] = {
        {"drift at 20", 60, {{10, 30, 20}}, 50},
        {"the faster of two wins", 60, {{10, 30, 20}, {30, 40, 40}}, 25},
        {"an arm creeping at 4 a second", 60, {{2, 8, 4}}, 250},
        {"a glide at 60 under a widget's cap of 30", 30, {{30, 60, 60}}, 34},
        {"a wallpaper spin at 24", 30, {{15, 30, 24}}, 42},
        {"one that asks nothing wants the cap", 60, {{2, 8, 4}, {}}, 17},
    };
    for (const Case& c : cases) {
        LayerHostWidget host;
        host.resize(60, 60);
        host.setMaximumFrameRate(c.cap);
        auto root = plainLayer({0, 0, 60, 60});
        int i = 0;
        for (const FrameRateRange& range : c.ranges) {
            auto l = plainLayer({0, 0, 20, 20});
            l->setBackgroundColor(Qt::red);
            l->addAnimation(slowFadeIn(range), QStringLiteral("fade%1").arg(i++));
            root->addSublayer(l);
        }
        host.setRootLayer(root);
        showAndExpose(host);
        ASSERT_TRUE(host.isTicking()) << c.what;
        // Where the screen is slower than 60 Hz its own rate caps too.
        EXPECT_EQ(host.tickInterval(), std::max(c.interval, host.frameInterval())) << c.what;
    }

    // A slow turn draws fewer frames than its range prefers, but never below its minimum.
    QImage disc(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::black);
    for (const double minimum : {0.0, 30.0}) {
        LayerHostWidget host;
        host.resize(60, 60);
        auto root = plainLayer({0, 0, 60, 60});
        auto turning = Layer::make();
        turning->setBounds({0, 0, 20, 20});
        turning->setPosition({30, 30});
        turning->setContents(disc);
        turning->addAnimation(endlessTurn(-1, 30, {minimum, 40, 40}), "spin");
        root->addSublayer(turning);
        host.setRootLayer(root);
        showAndExpose(host);
        host.repaint();
        ASSERT_TRUE(host.isTicking());
        EXPECT_EQ(host.tickInterval(), minimum > 0 ? 33 : 100) << "minimum " << minimum;
    }
}

TEST(LayerRenderer, ALayerPreferringFewerFramesStepsOnItsOwnGridAndIsLeftOutBetween)
{
    // A record turning at 40 frames a second on the left, an arm creeping at 4 on the right.
    auto root = plainLayer({0, 0, 200, 100});
    auto record = Layer::make();
    record->setBounds({0, 0, 60, 60});
    record->setPosition({40, 50});
    record->setBackgroundColor(Qt::black);
    record->addAnimation(endlessTurn(-1, 1.8, {30, 40, 40}), "spin");
    root->addSublayer(record);
    auto arm = plainLayer({150, 10, 8, 80});
    arm->setBackgroundColor(Qt::red);
    BasicAnimation creep = BasicAnimation::keyframes(QStringLiteral("position"), {{150, 10}, {190, 10}}, {0, 1});
    creep.beginTime = 0;
    creep.duration = 10;
    creep.preferredFrameRateRange = {2, 8, 4};
    arm->addAnimation(creep, "creep");
    root->addSublayer(arm);

    LayerRenderer r;
    r.setFrameInterval(0.025);
    // Shown where it stood at the last quarter second.
    EXPECT_EQ(r.shownTime(*arm, 1.24), 1.0);
    EXPECT_EQ(r.shownTime(*record, 1.24), 1.24);
    const auto armLeft = [&](double t) {
        const QImage image = r.render(*root, {200, 100}, 1, t);
        for (int x = 140; x < 200; ++x)
            if (image.pixelColor(x, 50) == QColor(Qt::red)) return x;
        return -1;
    };
    EXPECT_EQ(armLeft(1.0), 154);
    EXPECT_EQ(armLeft(1.24), 154);
    EXPECT_EQ(armLeft(1.25), 155);
    // Between its steps only the record counts as moving; at a step the arm too, where it was and is.
    const QRectF between = r.movingArea(*root, 1.1, 1.075);
    EXPECT_LT(between.right(), 100);
    const QRectF step = r.movingArea(*root, 1.25, 1.225);
    EXPECT_TRUE(step.contains(QPointF(154.5, 50)));
    EXPECT_TRUE(step.contains(QPointF(162.5, 50)));
    // Rendering a single moment (no frame interval) shows it exactly.
    LayerRenderer exact;
    EXPECT_EQ(exact.shownTime(*arm, 1.24), 1.24);
    EXPECT_TRUE(exact.movingArea(*root, 1.1, 1.075).contains(QPointF(155, 50)));
}

TEST(LayerRenderer, ASlowCreepStepsOnlyWhenItHasMovedADevicePixelAndKeepsItsPace)
{
    // An arm 200 long hung from its top, and its shadow a little longer, turning 0.05 radians
    // over a minute (its tip 10 units in 60 s): a step of its 4-a-second grid moves it a
    // twenty-fourth of a unit.
    const auto hung = [](double length) {
        auto l = Layer::make();
        l->setBounds({0, 0, 8, length});
        l->setAnchorPoint({0.5, 0});
        l->setPosition({100, 10});
        l->setBackgroundColor(Qt::red);
        BasicAnimation creep = BasicAnimation::keyframes(kRotation, {{0}, {0.05}}, {0, 1});
        creep.beginTime = 0;
        creep.duration = 60;
        creep.preferredFrameRateRange = {2, 8, 4};
        l->addAnimation(creep, "creep");
        return l;
    };
    struct Case {
        double pixelsPerUnit;
        int mostSteps;  // in 20 s: the tip's travel in device pixels, and one more
    } cases[] = {{1, 4}, {2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        auto root = plainLayer({0, 0, 300, 300});
        auto arm = hung(200), shadow = hung(210);
        root->addSublayer(shadow);
        root->addSublayer(arm);
        LayerRenderer r;
        r.setFrameInterval(0.025, c.pixelsPerUnit);
        const auto tip = [&](double t) { return arm->toSuperlayer(t).map(QPointF(4, 200)); };
        int steps = 0;
        double lastShown = r.shownTime(*arm, 10);
        for (int frame = 1; frame <= 800; ++frame) {
            const double t = 10 + frame * 0.025, since = 10 + (frame - 1) * 0.025;
            const double shown = r.shownTime(*arm, t);
            EXPECT_EQ(r.shownTime(*shadow, t), shown) << "the shadow left the arm at " << t;
            EXPECT_LE(shown, t + 1e-6);
            // The pose drawn never falls more than a step of two device pixels behind the true
            // one: the creep keeps its pace.
            EXPECT_LT(QLineF(tip(shown), tip(t)).length() * c.pixelsPerUnit, 2.0) << "at " << t;
            const bool moving = !r.movingArea(*root, t, since).isEmpty();
            EXPECT_EQ(moving, shown != lastShown) << "at " << t;
            if (shown != lastShown) {
                ++steps;
                // Each step it is drawn again, it has moved at least about a device pixel.
                EXPECT_GT(QLineF(tip(lastShown), tip(shown)).length() * c.pixelsPerUnit, 0.9) << "at " << t;
            }
            lastShown = shown;
        }
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, c.mostSteps);
    }
}

TEST(LayerRenderer, ASlowFadeIsNoMoveAndKeepsEveryStepOfItsRate)
{
    // Its place never changes, yet every step of it shows: it must not wait for a pixel of travel.
    auto fading = plainLayer({0, 0, 20, 20});
    fading->setBackgroundColor(Qt::red);
    fading->addAnimation(slowFadeIn({2, 8, 4}), "fade");
    LayerRenderer r;
    r.setFrameInterval(0.025);
    EXPECT_EQ(r.shownTime(*fading, 10.3), 10.25);
}

TEST(LayerRenderer, OpaqueContentsAreCopiedWhereTheyLandPixelForPixel)
{
    // Contents that break the promise show it: copied, their half-clear pixel replaces the red
    // beneath; not promised, it is blended over it.
    QImage contents(QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
    contents.fill(QColor(0, 0, 255));
    contents.setPixel(5, 5, qPremultiply(qRgba(0, 0, 255, 128)));
    for (const bool opaque : {true, false}) {
        auto root = plainLayer({0, 0, 20, 20});
        root->setBackgroundColor(Qt::red);
        auto top = plainLayer({5, 5, 10, 10});
        top->setContents(contents);
        top->setOpaque(opaque);
        root->addSublayer(top);
        const QImage image = LayerRenderer().render(*root, {20, 20}, 1, 0);
        EXPECT_EQ(image.pixelColor(7, 7), QColor(0, 0, 255));
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
        const QColor middle = image.pixelColor(10, 10);
        EXPECT_EQ(middle.red() > 100, !opaque) << "opaque " << opaque;
    }
}

TEST(LayerRenderer, AYUpRootPlacesFromTheBottomAndKeepsImagesUpright)
{
    const QSizeF size(100, 80);
    auto root = plainLayer({0, 0, 100, 80});
    root->setGeometryFlipped(true);
    // 10 points above the bottom, red over blue.
    auto low = plainLayer({40, 10, 20, 10});
    low->setContents(redOverBlue({20, 10}));
    root->addSublayer(low);
    // A bar pointing right, turned a quarter turn: in a y-up space that points up.
    auto bar = plainLayer({0, 0, 30, 4});
    bar->setAnchorPoint({0, 0.5});
    bar->setPosition({20, 40});
    bar->setBackgroundColor(Qt::green);
    bar->setValue(kRotation, {std::numbers::pi / 2});
    root->addSublayer(bar);

    LayerRenderer r;
    const QImage image = r.render(*root, size, 2, 0);
    const auto colourAt = [&](double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); };
    EXPECT_EQ(colourAt(50, 62), QColor(Qt::red));   // the upper half, above
    EXPECT_EQ(colourAt(50, 68), QColor(Qt::blue));  // the lower half, 10 points from the bottom
    EXPECT_EQ(colourAt(50, 72).alpha(), 0);
    EXPECT_EQ(colourAt(50, 15).alpha(), 0);
    EXPECT_EQ(colourAt(20, 40 - 25), QColor(Qt::green));  // up
    EXPECT_EQ(colourAt(20, 40 + 25).alpha(), 0);
    EXPECT_EQ(colourAt(45, 40).alpha(), 0);

    // The same scene built y-down (positions mirrored, turns the other way) draws the same
    // pixels, also through kept drawings of still subtrees and of a steady turn's frames.
    const auto scene = [&](bool yUp) {
        const auto y = [&](double v, double h) { return yUp ? size.height() - v - h : v; };
        auto top = plainLayer({0, 0, 100, 80});
        top->setGeometryFlipped(yUp);
        auto group = plainLayer({10, y(5, 30), 40, 30});
        auto inner = plainLayer({5, yUp ? 30 - 5 - 12 : 5, 16, 12});
        inner->setContents(redOverBlue({16, 12}));
        group->addSublayer(inner);
        group->setBackgroundColor(QColor(250, 240, 200));
        top->addSublayer(group);
        auto record = Layer::make();
        record->setBounds({0, 0, 36, 36});
        record->setPosition({70, y(45, 0)});
        QImage face = redOverBlue({36, 36});
        record->setContents(face);
        auto label = plainLayer({14, yUp ? 36 - 2 - 8 : 2, 8, 8});
        label->setBackgroundColor(Qt::white);
        record->addSublayer(label);
        record->addAnimation(endlessTurn(yUp ? 1 : -1, 1.2), "spin");
        top->addSublayer(record);
        return top;
    };
    const Layer::Ptr down = scene(false), up = scene(true);
    LayerRenderer plainDown, plainUp, steppedUp, steppedDown;
    steppedUp.setFrameInterval(0.1);
    steppedDown.setFrameInterval(0.1);
    for (double t : {0.0, 0.3, 0.7, 1.3}) {
        EXPECT_LE(testsupport::worstDifference(plainUp.render(*up, size, 2, t), plainDown.render(*down, size, 2, t)), 2) << "at " << t;
        EXPECT_LE(testsupport::worstDifference(steppedUp.render(*up, size, 2, t), steppedDown.render(*down, size, 2, t)), 2) << "at " << t;
    }
    EXPECT_GT(steppedUp.turnedDrawings(), 0);
    writeMotionSheet({image, plainUp.render(*up, size, 2, 0.3), plainDown.render(*down, size, 2, 0.3)}, QStringLiteral("layers-y-up.png"));
    // The moving area is the turning record's (its square's reach about its centre, 45 points
    // down on screen), where it is on screen.
    const QRectF moving = plainUp.movingArea(*up, 0.3);
    EXPECT_TRUE(moving.contains(QPointF(70, 68))) << moving.y() << " to " << moving.bottom();
    EXPECT_FALSE(moving.contains(QPointF(70, 12))) << moving.y() << " to " << moving.bottom();
}
