// A deck can go at any moment while its images are decoded, blurred, shadowed or measured on the pool:
// full screen closes, a display is removed, the saver is hidden. The results then reach nobody, and
// nothing is ever posted to the deck itself from a worker.

#include "DeckLayers.h"
#include "DeckTestImages.h"
#include "FullScreenDeck.h"
#include "ScriptedPageView.h"
#include "SurfaceCache.h"
#include "TestSupport.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using testsupport::waitUntil;

const QString imageManifest = QStringLiteral(R"([{"name":"desk","rect":[0,0,64,48],"image":true},
                                                 {"name":"mat","rect":[8,8,32,32],"image":true,"blur":6}])");

// Answers every image of the manifest above and the hand-over.
void answerScene(ScriptedPageView& page)
{
    page.answerOthers([](const QString& s) -> std::optional<ScriptAnswer> {
        if (s.startsWith(QStringLiteral("Rudodor.image("))) return ScriptAnswer::of(pngDataURL(QColor(40, 90, 160), {64, 48}));
        if (s.endsWith(QStringLiteral("'live')"))) return ScriptAnswer::of(true);
        return std::nullopt;
    });
}

// Lets the pool finish what it holds, then delivers what it handed to the main thread.
bool drained()
{
    const bool done = QThreadPool::globalInstance()->waitForDone(30000);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return done;
}

// Holds every worker at the hand-over until released, and records whom it posts to.
class HeldHandOver {
public:
    HeldHandOver()
    {
        deck::beforeHandOver() = [this](QObject* receiver) {
            QMutexLocker lock(&mutex_);
            receivers_.push_back(receiver);
            ++waiting_;
            while (!released_) released_changed_.wait(&mutex_);
        };
    }
    ~HeldHandOver()
    {
        release();
        QThreadPool::globalInstance()->waitForDone(30000);
        deck::beforeHandOver() = nullptr;
    }
    int waiting()
    {
        QMutexLocker lock(&mutex_);
        return waiting_;
    }
    void release()
    {
        QMutexLocker lock(&mutex_);
        released_ = true;
        released_changed_.wakeAll();
    }
    std::vector<QObject*> receivers()
    {
        QMutexLocker lock(&mutex_);
        return receivers_;
    }

private:
    QMutex mutex_;
    QWaitCondition released_changed_;
    bool released_ = false;
    int waiting_ = 0;
    std::vector<QObject*> receivers_;
};

}  // namespace

TEST(DeckLifetime, AResultFinishedAfterItsOwnerWentReachesNobody)
{
    HeldHandOver held;
    auto owner = std::make_unique<QObject>();
    std::atomic<int> delivered = 0;
    deck::offMain<int>(owner.get(), [] { return 7; }, [&delivered](int) { ++delivered; });
    ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }, 30000)) << "the work ran";

    // The owner goes on the main thread while the worker stands between its work and the hand-over.
    owner.reset();
    held.release();
    ASSERT_TRUE(drained());
    EXPECT_EQ(delivered, 0);
    ASSERT_EQ(held.receivers().size(), 1u);
    EXPECT_EQ(held.receivers().front(), QCoreApplication::instance()) << "posted to what outlives every deck";

    // An owner that stays gets its result, on the main thread.
    HeldHandOver open;
    open.release();
    QObject stays;
    bool onMain = false;
    deck::offMain<int>(&stays, [] { return 7; }, [&](int value) {
        onMain = QThread::currentThread() == stays.thread();
        delivered += value;
    });
    ASSERT_TRUE(waitUntil([&] { return delivered == 7; }, 30000));
    EXPECT_TRUE(onMain);
}

TEST(DeckLifetime, ADeckDestroyedWhileItsCapturedImagesAreMadeIsLeftAlone)
{
    HeldHandOver held;
    ScriptedPageView page;
    answerScene(page);
    FullScreenDeck::keptRotors().clear();
    const QStringList savedKeys = std::exchange(SurfaceCache::keptKeys(), {});
    auto deck = std::make_unique<FullScreenDeck>();
    deck->widget()->resize(64, 48);
    deck->capture(5, imageManifest, std::nullopt, page);
    ASSERT_TRUE(waitUntil([&] { return held.waiting() >= 1; }, 30000)) << "an image is decoded off the main thread";

    deck.reset();
    held.release();
    ASSERT_TRUE(drained());
    for (QObject* receiver : held.receivers()) EXPECT_EQ(receiver, QCoreApplication::instance());
    SurfaceCache::keptKeys() = savedKeys;
}

// Decks over real work, each ended at a random moment of its capture or of a relight after it.
TEST(DeckLifetime, DecksEndedAtRandomMomentsDuringCaptureAndRelight)
{
    FullScreenDeck::keptRotors().clear();
    const QStringList savedKeys = std::exchange(SurfaceCache::keptKeys(), {});
    QRandomGenerator random(20240611);
    int relit = 0;
    for (int round = 0; round < 24; ++round) {
        ScriptedPageView page;
        answerScene(page);
        auto deck = std::make_unique<FullScreenDeck>();
        deck->widget()->resize(64, 48);
        deck->capture(round + 1, imageManifest, std::nullopt, page);
        if (round % 2 == 1 && waitUntil([&] { return deck->shown && !deck->capturing; }, 30000)) {
            QMap<QString, QString> images;
            images.insert(QStringLiteral("desk"), pngDataURL(QColor(200, 120, 40), {64, 48}));
            images.insert(QStringLiteral("mat"), pngDataURL(QColor(20, 160, 90), {32, 32}));
            deck->relight(deck->shown->gen, images);
            ++relit;
        }
        const int turns = int(random.bounded(4));
        for (int i = 0; i < turns; ++i) QCoreApplication::processEvents();
        deck.reset();
    }
    ASSERT_TRUE(drained());
    EXPECT_GT(relit, 0) << "some decks lived to be relit";
    SurfaceCache::keptKeys() = savedKeys;
}
