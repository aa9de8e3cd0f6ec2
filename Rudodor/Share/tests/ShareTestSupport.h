#pragma once
// A shared folder of the test's own with a song, a theme and a cover written the way the main
// program writes them, and small probes of rendered pictures.

#include "Artwork/LastPlayed.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Record/DodazSpin.h"
#include "ShareContent.h"
#include "Store/SharedStore.h"

#include <Date.h>
#include <TestSupport.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sharetest {

inline Date now() { return Date::fromTimeIntervalSinceReferenceDate(800'000'000.0); }

inline PlayerState song(const QString& trackID = QStringLiteral("spotify:track:1"))
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = trackID;
    s.title = QStringLiteral("Linden Street");
    s.artist = QStringLiteral("The Quiet Hours");
    s.isPlaying = true;
    s.updatedAt = now() - 3;
    s.progress = TrackProgress{200, 30, now() - 10};
    return s;
}

// A cover of one colour, a little noisy so it is a real picture.
inline QImage cover(QColor color, int side = 300)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = SharedStore(dir.path());
        setDodazSpinEnabled(false);  // as the main program runs
    }
    void TearDown() override { setDodazSpinEnabled(true); }

    void saveCover(const QImage& image, bool large = false) const
    {
        ASSERT_TRUE(image.save(large ? store.largeArtworkFileURL() : store.artworkFileURL(), "JPEG", 95));
    }
    void saveOptions(const std::function<void(DeckCustomization::Options&)>& change) const
    {
        DeckCustomization c = store.loadCustomization();
        change(c.all);
        ASSERT_TRUE(store.saveCustomization(c));
    }
    ShareContent load() const
    {
        auto content = ShareContent::load(store, now());
        EXPECT_TRUE(content.has_value());
        return content.value_or(ShareContent());
    }

    QTemporaryDir dir;
    SharedStore store;
};

// The colour at a point given in points on a picture rendered at its device pixel ratio.
inline QColor at(const QImage& image, QPointF p)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(p.x() * s), int(p.y() * s));
}

// How many pixels of a region (points) are nearly white: text drawn there.
inline int whitePixels(const QImage& image, QRectF region)
{
    const double s = image.devicePixelRatio();
    const QRect r(int(region.x() * s), int(region.y() * s), int(region.width() * s), int(region.height() * s));
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() > 200 && c.blue() > 200) ++count;
    return count;
}

}  // namespace sharetest
