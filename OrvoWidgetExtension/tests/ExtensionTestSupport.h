#pragma once
// A small container of the test's own with a fake clock: the extension's services point at it, the
// main program's presence is a flag, and the skip wait's pauses move the clocks instead of sleeping.

#include "ExtensionServices.h"
#include "Record/DodazSpin.h"
#include "Store/SharedStore.h"

#include <Date.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace exttest {

// The date every fixture starts from: a whole second, so file dates compare exactly.
inline Date startDate() { return Date::fromTimeIntervalSinceReferenceDate(800'000'000.0); }

class FakeClock {
public:
    FakeClock() : scoped_([this] { return now(); }) {}
    Date now() const
    {
        std::lock_guard lock(mutex_);
        return at_;
    }
    void set(Date at)
    {
        std::lock_guard lock(mutex_);
        at_ = at;
    }
    void advance(TimeInterval by) { set(now() + by); }

private:
    mutable std::mutex mutex_;
    Date at_ = startDate();
    ScopedClock scoped_;
};

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = SharedStore(dir.path());
        setLowPowerQuery([this] { return lowPower.load(); });
        ExtensionServices::setShared(ExtensionServices{
            .store = [this]() -> std::optional<SharedStore> {
                if (!hasContainer) return std::nullopt;
                return store;
            },
            .isHostRunning = [this] { return hostRunning.load(); },
            .sleep =
                [this](TimeInterval seconds) {
                    ++sleeps;
                    clock.advance(seconds);
                    steadyTime.store(steadyTime.load() + seconds);
                    if (onSleep) onSleep();
                },
            .uptime = [this] { return steadyTime.load(); },
        });
    }
    void TearDown() override
    {
        ExtensionServices::setShared(std::nullopt);
        setLowPowerQuery({});
    }

    // A song three minutes from its end, playing since a minute ago.
    PlayerState playing(const QString& trackID = QStringLiteral("spotify:track:1")) const
    {
        PlayerState s;
        s.player = MusicPlayer::spotify;
        s.trackID = trackID;
        s.title = QStringLiteral("Blue Monday");
        s.artist = QStringLiteral("New Order");
        s.album = QStringLiteral("Power, Corruption & Lies");
        s.isPlaying = true;
        s.updatedAt = clock.now() - 60;
        s.progress = TrackProgress{240, 60, clock.now()};
        s.artworkTrackID = trackID;
        return s;
    }

    void save(const PlayerState& state) { ASSERT_TRUE(store.save(state)); }

    QString path(const QString& name) const { return store.fileURL(name); }

    void touch(const QString& name)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // A solid picture written as JPEG.
    void writeImage(const QString& file, QColor color, int side = 64)
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(color);
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(image.save(file, "JPG"));
    }

    FakeClock clock;
    QTemporaryDir dir;
    SharedStore store;
    std::atomic<bool> hasContainer{true};
    std::atomic<bool> hostRunning{true};
    std::atomic<bool> lowPower{false};
    std::atomic<int> sleeps{0};
    // The steady clock: moves with the pauses only, never with the wall clock set by a test.
    std::atomic<TimeInterval> steadyTime{5000};
    std::function<void()> onSleep;
};

}  // namespace exttest
