/*
 * Checks when a display counts as seen, how much room the system's bars take, and how painted
 * stills are named, tracked and deleted. A still's file name carries the key of the picture it
 * covers, and the Originals map leads from that key, or from the display's id, back to the user's
 * picture. covered() files originals and putBack() looks them up, so both have to read names in
 * the same way. The current time is passed in, so no test waits for a clock.
 */
#include "Display/LiveWallpaperLooks.h"
#include "Display/LiveWallpaperStills.h"
#include "Display/LiveWallpaperVisibility.h"

#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace LiveWallpaper;

namespace {

// The ids contain dashes themselves, so a file name can't be split at its first dash; the whole id
// has to be taken off. They differ only in the last digit, which shows up a comparison that stops
// early.
const QString display = "3A1B2C3D-0000-4000-8000-00000000000A";
const QString other = "3A1B2C3D-0000-4000-8000-00000000000B";
const QString folder = "/home/u/.local/share/rudodor/stills";

bool inFolder(const QUrl& url) { return isStill(url, folder); }
QUrl still(const QString& name) { return QUrl::fromLocalFile(folder + "/" + name); }
// Lies outside the stills folder, so it counts as an original and not as one of the stills.
Picture own(const QString& path = "/home/u/Pictures/lake.jpg") { return Picture{QUrl::fromLocalFile(path), 2, true, {}}; }

}  // namespace

TEST(LiveWallpaperVisibility, CoverGraceAndSeenState)
{
    const Date now(1000);
    // The grace lasts 15 seconds and its end counts as covered: 14.9 seconds is too short, 15 is
    // enough.
    EXPECT_FALSE(isCovered(std::nullopt, now));
    EXPECT_FALSE(isCovered(now - 14.9, now));
    EXPECT_TRUE(isCovered(now - 15, now));

    const QSet<QString> none, asleep{"asleep"};
    // With the third argument false, neither the cover time nor the occlusion flag counts; only a
    // non-empty set hides the display. The result is the new state, or nothing if it equals the
    // last argument.
    for (bool occlusion : {true, false}) {
        for (std::optional<Date> since : {std::optional<Date>(), std::optional(now - 60)}) {
            EXPECT_EQ(visibilityChange(since, now, false, occlusion, none, true), std::nullopt);
            EXPECT_EQ(visibilityChange(since, now, false, occlusion, asleep, true), false);
            EXPECT_EQ(visibilityChange(since, now, false, occlusion, asleep, false), std::nullopt);
        }
    }
    // Once the third argument is true, 20 seconds under cover hides the display and 10 seconds is
    // still within the grace. A false occlusion flag hides it at once, without a cover time.
    EXPECT_EQ(visibilityChange(now - 20, now, true, true, none, true), false);
    EXPECT_EQ(visibilityChange(now - 10, now, true, true, none, true), std::nullopt);
    EXPECT_EQ(visibilityChange(std::nullopt, now, true, false, none, true), false);
    EXPECT_EQ(visibilityChange(std::nullopt, now, true, true, none, false), true);
    EXPECT_FALSE(isSeen(true, false, none));
    EXPECT_TRUE(isSeen(false, false, none));
    EXPECT_FALSE(isSeen(false, true, asleep));
}

TEST(LiveWallpaperVisibility, DisplayChangesAndInsets)
{
    // The old list comes first: 3 is new, 1 is gone, and 2 is in both and so left alone.
    const auto diff = changes<int>({1, 2}, {3, 2});
    EXPECT_EQ(diff.add, std::vector<int>{3});
    EXPECT_EQ(diff.remove, std::vector<int>{1});

    const QRectF frame(0, 0, 1440, 900);
    // The four values run top, right, bottom, left, as the dock on the second display's left edge
    // shows below.
    EXPECT_EQ(insets(frame, frame, 0), (Insets{0, 0, 0, 0}));
    // A 24-point menu bar at the top and a 70-point dock at the bottom, in top-left coordinates.
    EXPECT_EQ(insets(frame, QRectF(0, 24, 1440, 806), 38), (Insets{38, 0, 70, 0}));
    // The bottom is 900 - (24 + 806) = 70. The last argument is a lower bound for the top: 38
    // beats the 24 points above, and with 0 the 24 stays.
    EXPECT_EQ(insets(frame, QRectF(0, 24, 1440, 806), 0), (Insets{24, 0, 70, 0}));
    // A second display to the right, with a dock on its left edge.
    EXPECT_EQ(insets(QRectF(1440, 0, 1920, 1080), QRectF(1500, 25, 1860, 1055), 0), (Insets{25, 0, 0, 60}));
}

TEST(LiveWallpaperVisibility, HoldsStill)
{
    // One cause is enough to stop the motion. Heat counts from serious upwards, so fair still lets
    // it run.
    EXPECT_FALSE(holdsStill(false, false, ThermalState::fair, false));
    EXPECT_TRUE(holdsStill(true, false, ThermalState::nominal, false));
    EXPECT_TRUE(holdsStill(false, true, ThermalState::nominal, false));
    EXPECT_TRUE(holdsStill(false, false, ThermalState::serious, false));
    EXPECT_TRUE(holdsStill(false, false, ThermalState::critical, false));
    EXPECT_TRUE(holdsStill(false, false, ThermalState::nominal, true));
    EXPECT_EQ(spinRate, (FrameRateRange{15, 30, 24}));
}

TEST(LiveWallpaperStills, HashesAndNames)
{
    // These are 64-bit FNV-1a values. File names and the saved keys contain them, so another hash
    // would no longer match stills and originals already stored.
    EXPECT_EQ(stableHash(""), "cbf29ce484222325");
    EXPECT_EQ(stableHash("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(stableHash("foobar"), "85944171f73967e8");

    const QString painted = stillFile(display, "1.0 (1) page 7", "walnut");
    EXPECT_TRUE(painted.startsWith(display + "-"));
    EXPECT_TRUE(painted.endsWith(".jpg"));
    // A painted name has no further dash after the id and its separator. An extra dash is what
    // tells a linked name from a painted one.
    EXPECT_EQ(painted.mid(display.size() + 1).count('-'), 0);
    EXPECT_NE(painted, stillFile(display, "1.0 (2) page 7", "walnut"));
    EXPECT_NE(painted, stillFile(display, "1.0 (1) page 7", "oak"));
    EXPECT_EQ(painted, display + "-" + stableHash("1.0 (1) page 7 walnut") + ".jpg");

    // The linked name puts the covering key in place of the display id: id-hash.jpg becomes
    // id-picture-hash.jpg. Taking off the last part gives the key back, which for a painted still
    // is the id alone.
    const QString key = display + "-" + pictureKey(own());
    const QString linked = stillName(painted, display, key);
    EXPECT_EQ(linked, key + painted.mid(display.size()));
    EXPECT_EQ(coveringKey(still(linked), display), key);
    EXPECT_EQ(coveringKey(still(painted), display), display);
    EXPECT_EQ(coveringKey(still(painted), other), std::nullopt);
    EXPECT_EQ(coveringKey(still("notes.txt"), display), std::nullopt);

    EXPECT_NE(pictureKey(own()), pictureKey(own("/home/u/Pictures/sea.jpg")));
    // A fill with NaN gives the hash of an empty string, as in the first check above, instead of
    // failing.
    Picture broken = own();
    broken.fill = std::vector<double>{NAN, 0, 0, 1};
    EXPECT_EQ(pictureKey(broken), "cbf29ce484222325");
}

TEST(LiveWallpaperStills, FolderTests)
{
    EXPECT_TRUE(inFolder(still("a.jpg")));
    // A plain prefix test would accept "stills-old", and one that leaves ".." unresolved would
    // accept the next path.
    EXPECT_FALSE(inFolder(QUrl::fromLocalFile(folder + "-old/a.jpg")));
    EXPECT_FALSE(inFolder(QUrl::fromLocalFile(folder + "/../a.jpg")));
    EXPECT_TRUE(isManagedBySystem(QUrl::fromLocalFile("/Users/u/Pictures/Photos Library.photoslibrary/x.heic")));
    EXPECT_TRUE(isManagedBySystem(QUrl::fromLocalFile("/Library/Application Support/com.apple.idleassetsd/a.mov")));
    EXPECT_FALSE(isManagedBySystem(QUrl::fromLocalFile("/home/u/Pictures/lake.jpg")));
}

TEST(LiveWallpaperStills, CoveringAndPuttingBack)
{
    Originals store;
    // Without a picture to cover, the key ends in "-none" and nothing is filed, so there is
    // nothing to put back later.
    EXPECT_EQ(covered(display, std::nullopt, inFolder, store), display + "-none");
    EXPECT_TRUE(store.empty());

    const QString key = covered(display, own(), inFolder, store);
    EXPECT_EQ(key, display + "-" + pictureKey(own()));
    // The original is filed twice: under the display's id as its latest, and under the covering
    // key, where it stays reachable after a newer original takes the first place.
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.at(display), own());

    const QString painted = stillFile(display, "b", "k");
    const QString linked = stillName(painted, display, key);
    Picture shownStill{still(linked), {}, {}, {}};
    // The display now shows a still, so the key comes from the still's name and the still is not
    // taken for an original.
    EXPECT_EQ(covered(display, shownStill, inFolder, store), key);

    // A painted still carries no covering key: the display's latest original is filed under its own key.
    Originals latestOnly{{display, own("/home/u/Pictures/sea.jpg")}};
    EXPECT_EQ(covered(display, Picture{still(painted), {}, {}, {}}, inFolder, latestOnly),
              display + "-" + pictureKey(own("/home/u/Pictures/sea.jpg")));
    EXPECT_EQ(latestOnly.size(), 2u);

    Originals two{{display, own("/home/u/Pictures/sea.jpg")}, {key, own()}};
    // The linked still finds own() by its key although the display's latest is sea.jpg; the
    // painted one has just the id to go by.
    EXPECT_EQ(putBack(still(linked), display, inFolder, two), own());
    EXPECT_EQ(putBack(still(painted), display, inFolder, two), own("/home/u/Pictures/sea.jpg"));
    // A display that no longer shows a still gets nothing back, so a picture chosen in the
    // meantime isn't replaced.
    EXPECT_EQ(putBack(own().url, display, inFolder, two), std::nullopt);
    EXPECT_EQ(putBack(std::nullopt, display, inFolder, two), std::nullopt);
    EXPECT_EQ(putBack(still(painted), display, inFolder, {}), std::nullopt);

    // One picture on every display: the other display shows this display's still, and reads (or
    // gets back) what it covers, though nothing was ever filed for the other display itself.
    EXPECT_EQ(putBack(still(linked), other, inFolder, two), own());
    EXPECT_EQ(putBack(still(painted), other, inFolder, two), own("/home/u/Pictures/sea.jpg"));
    const Originals itsOwnToo{{display, own("/home/u/Pictures/sea.jpg")}, {key, own()}, {other, own("/home/u/Pictures/old.jpg")}};
    EXPECT_EQ(putBack(still(linked), other, inFolder, itsOwnToo), own()) << "the still says best what lies beneath it";
    // The "-none" key has no entry, so the lookup goes to the shown display's own id and gives
    // old.jpg, not the sea.jpg filed for the display that made the still.
    EXPECT_EQ(putBack(still(stillName(painted, display, display + "-none")), other, inFolder, itsOwnToo), own("/home/u/Pictures/old.jpg"))
        << "a still that covers nothing known falls back to the display's own latest";
}

TEST(LiveWallpaperStills, OriginalsStore)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("settings.json"));
    EXPECT_TRUE(originals(defaults).empty());
    const Originals store{{display, own()}, {display + "-abc", Picture{QUrl::fromLocalFile("/a b.png"), {}, {}, std::vector<double>{0, 0.5, 1, 1}}}};
    ASSERT_TRUE(saveOriginals(store, defaults));
    EXPECT_EQ(originals(defaults), store);
    // An entry without a URL can't become a Picture; the reader then gives an empty store.
    ASSERT_TRUE(defaults.set(QByteArray(R"({"x": {"scaling": 1}})"), originalsKey()));
    EXPECT_TRUE(originals(defaults).empty());
}

TEST(LiveWallpaperStills, OldStillsToDelete)
{
    const Date now(100'000'000);
    const auto painting = [&](int n) { return stillFile(display, "b", QString::number(n)); };
    const QString key = display + "-" + pictureKey(own());
    std::vector<StillFileEntry> files;
    // Painting 1 is the oldest at 4000 seconds, painting 4 the newest at 1000. Each has a linked
    // copy one second younger.
    for (int n = 1; n <= 4; ++n) {
        files.push_back({painting(n), now - 1000.0 * (5 - n)});
        files.push_back({stillName(painting(n), display, key), now - 1000.0 * (5 - n) + 1});
    }
    files.push_back({other + "-old.jpg", now - 31 * 86400.0});
    files.push_back({other + "-recent.jpg", now - 29 * 86400.0});
    // By far the oldest entry, yet it is never listed for deletion, as it isn't a .jpg.
    files.push_back({display + "-notes.txt", now - 400 * 86400.0});

    const QStringList doomed = stillsToDelete(files, {display}, now, 3);
    // The limit of 3 counts paintings, not files: a painting and its linked copy go together, so
    // the eight files are four paintings and only the first pair goes. For a display not in the
    // list, age decides instead: 31 days is too old, 29 is not. The oldest comes first.
    EXPECT_EQ(doomed, (QStringList{other + "-old.jpg", painting(1), stillName(painting(1), display, key)}));
    // With the other display listed, its two stills are within the limit of 3, so only the pair
    // goes.
    EXPECT_TRUE(stillsToDelete(files, {display, other}, now, 3).size() == 2);
    EXPECT_EQ(stillsToDelete(files, {display}, now, 4).size(), 1);
}

TEST(LiveWallpaperStills, DeletingStaysInsideTheFolder)
{
    QTemporaryDir root;
    QDir(root.path()).mkdir("stills");
    const QString stills = root.filePath("stills");
    for (const QString& path : {stills + "/a.jpg", stills + "/b.jpg", root.filePath("outside.jpg")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto listed = stillFiles(stills);
    EXPECT_EQ(listed.size(), 2u);
    // Only a plain file name is acted on. A path that climbs out, "..", and an empty name, which
    // would stand for the folder itself, are passed over.
    deleteStills(stills, {"a.jpg", "../outside.jpg", "..", ""});
    EXPECT_FALSE(QFile::exists(stills + "/a.jpg"));
    EXPECT_TRUE(QFile::exists(stills + "/b.jpg"));
    EXPECT_TRUE(QFile::exists(root.filePath("outside.jpg")));
}
