/*
 * Checks how SharedStore finds its folder and reads and writes the files in it: the player state,
 * the theme, the cover and the deck customization. Most tests use a store on a temporary folder
 * and mix the store's own calls with raw files, so that damaged and older content can be planted
 * and the exact bytes inspected. Some results depend on several files: a cover is accepted only
 * for the track in the saved state, and deck options are resolved for the saved theme. Failed
 * writes must leave the previous file as it was.
 */
#include "Bundle.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SharedStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir's path, so it has to stay below dir.
    SharedStore store{dir.path()};

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(store.fileURL(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void write(const QString& name, const QJsonObject& object) { write(name, QJsonDocument(object).toJson()); }
    // Returns a marker text for a file that cannot be opened, so a comparison can tell a missing
    // file from an empty one.
    QByteArray read(const QString& name) const
    {
        QFile f(store.fileURL(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& name) const { return QFileInfo::exists(store.fileURL(name)); }
};

// Gives the permission bits alone, or -1 when the path cannot be examined, a value that matches no
// real mode.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

PlayerState current(const QString& trackID)
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = trackID;
    s.title = "Song";
    s.artist = "Band";
    s.isPlaying = true;
    // A fraction of .125 is exact in binary, so a time that has been through the file can be
    // compared for equality.
    s.updatedAt = Date(700'000'000.125);
    s.progress = TrackProgress{180, 12.5, Date(700'000'000.125)};
    return s;
}

}  // namespace

// ---- Finding the folder ----

TEST(SharedStoreContainer, TestHostGetsNoStoreEvenWithAnIdentifier)
{
    // The group setting is the same one that yields a store in the next test; what is lacking here
    // is the bundle's first argument.
    const Bundle bundle(std::nullopt, QVariantMap{{SharedStore::appGroupInfoKey(), QStringLiteral("group.com.brovik.rudodor")}});
    EXPECT_FALSE(SharedStore::appGroup(bundle));
}

TEST(SharedStoreContainer, IdentifierMustBeTextAndTheFolderIsPrivate)
{
    QTemporaryDir root;
    // The variable decides where the folder is made and belongs to the whole process, so its value
    // is kept to be written back at the end.
    const QByteArray saved = qgetenv("RUDODOR_APP_GROUP_DIR");
    const QString folder = root.path() + "/group";
    qputenv("RUDODOR_APP_GROUP_DIR", QFile::encodeName(folder));

    // A number, no value and a name that climbs out of its parent are all refused, and refused
    // before the folder is created, as the existence check shows.
    EXPECT_FALSE(SharedStore::appGroup(QVariant(42)));
    EXPECT_FALSE(SharedStore::appGroup(QVariant()));
    EXPECT_FALSE(SharedStore::appGroup(QVariant(QStringLiteral("../escape"))));
    EXPECT_FALSE(QFileInfo::exists(folder));

    const auto store = SharedStore::appGroup(QVariant(QStringLiteral("group.com.brovik.rudodor")));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->directory, folder);
    // The folder is created on demand and open to its owner alone; the files saved into it get
    // 0600.
    EXPECT_EQ(modeOf(folder), 0700);

    ASSERT_TRUE(store->save(current("a")));
    ASSERT_TRUE(store->saveThemeID("walnut68"));
    ASSERT_TRUE(store->saveCustomization(DeckCustomization{}));
    for (const char* name : {"state.json", "theme.json", "customize.json"})
        EXPECT_EQ(modeOf(store->fileURL(name)), 0600) << name;

    // A folder left open by someone else is closed again.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Asking for the store again also corrects the mode of a folder that already exists.
    ASSERT_TRUE(SharedStore::appGroup(QVariant(QStringLiteral("group.com.brovik.rudodor"))));
    EXPECT_EQ(modeOf(folder), 0700);

    qputenv("RUDODOR_APP_GROUP_DIR", saved);
}

// ---- "state.json" ----

TEST_F(SharedStoreTest, StateRoundTripsAndBadFilesReadAsNothing)
{
    EXPECT_FALSE(store.load());
    const PlayerState s = current("spotify:track:1");
    ASSERT_TRUE(store.save(s));
    EXPECT_EQ(store.load(), s);
    // An unset optional is left out instead of being written as null, and the JSON is compact, on
    // a single line.
    EXPECT_FALSE(read("state.json").contains("album"));
    EXPECT_FALSE(read("state.json").contains('\n'));

    // Broken syntax, an array, an empty file and an object lacking required members all read as no
    // state.
    for (const QByteArray& bad : {QByteArray("{"), QByteArray("[]"), QByteArray(""), QByteArray("{\"title\":\"x\"}")}) {
        write("state.json", bad);
        EXPECT_FALSE(store.load()) << bad.constData();
    }
}

TEST_F(SharedStoreTest, AFailedEncodingLeavesTheOldFile)
{
    ASSERT_TRUE(store.save(current("a")));
    const QByteArray before = read("state.json");
    PlayerState broken = current("b");
    // JSON has no form for NaN, so encoding fails before the file is touched, and the error names
    // the field.
    broken.spinStartAngle = std::nan("");
    const auto result = store.save(broken);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains("spinStartAngle")) << result.error().toStdString();
    EXPECT_EQ(read("state.json"), before);
    // The failed save must not leave a temporary file behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"state.json"});

    // A folder that cannot be written reports the failure and keeps the old file too.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
    // A process run as root can write in spite of mode 0500, so the failure is only expected where
    // access() confirms that writing is denied. The mode is then restored so that the temporary
    // folder can be removed.
    if (::access(QFile::encodeName(dir.path()).constData(), W_OK) != 0) {
        EXPECT_FALSE(store.save(current("c")));
        EXPECT_EQ(read("state.json"), before);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// A period written by a damaged or foreign file turns at the default: the state must still be saved
// after the next reading, whatever the record's angle does on the way.
TEST_F(SharedStoreTest, AStoredPeriodNoRecordCanTurnAtReadsAsTheDefault)
{
    // Zero, negative zero and negative periods, even a tiny one, are dropped on loading, which
    // leaves spinPeriod unset while the rest of the state is kept.
    for (const char* period : {"0", "-0", "-18", "-1e-300"}) {
        const auto stored = current("spotify:track:1").toJson();
        ASSERT_TRUE(stored);
        QJsonObject object = *stored;
        // The number is parsed from text inside brackets, so the document is an array and its
        // element 0 is the value, just as a file would hold it.
        object.insert("spinPeriod", QJsonDocument::fromJson(QByteArray("[") + period + "]").array().at(0));
        write("state.json", object);

        const auto loaded = store.load();
        ASSERT_TRUE(loaded) << period;
        EXPECT_EQ(loaded->spinPeriod, std::nullopt) << period;
        const Date now(700'000'010.0);
        EXPECT_TRUE(std::isfinite(loaded->angle(now))) << period;
        const PlayerState paused = loaded->togglingPlayback(now);
        // An angle that is not finite would make the save below fail, just as NaN does in the test
        // above.
        EXPECT_TRUE(std::isfinite(paused.pausedAngle)) << period;
        EXPECT_TRUE(store.save(paused)) << period;
        EXPECT_TRUE(std::isfinite(paused.togglingPlayback(now + 1).spinning(0, now + 2).angle(now + 3))) << period;
    }
    // A period a record can turn at is kept.
    PlayerState slow = current("spotify:track:1");
    slow.spinPeriod = 30;
    ASSERT_TRUE(store.save(slow));
    EXPECT_EQ(store.load()->spinPeriod, 30.0);
}

// ---- The chosen theme ----

TEST_F(SharedStoreTest, ThemeIdComesFromTheJsonFileElseTheOlderTextFile)
{
    // theme.json wins whenever it holds an id. Otherwise theme.txt is read, and its text is
    // trimmed.
    EXPECT_FALSE(store.loadThemeID());

    write("theme.txt", QByteArray("  walnut68 \n"));
    EXPECT_EQ(store.loadThemeID(), "walnut68");
    write("theme.json", QByteArray("not json"));
    EXPECT_EQ(store.loadThemeID(), "walnut68");
    write("theme.json", QJsonObject{{"name", "x"}});
    EXPECT_EQ(store.loadThemeID(), "walnut68");

    // An empty id is still an id: it is returned as it stands and does not fall through to the
    // text file.
    write("theme.json", QJsonObject{{"id", ""}});
    EXPECT_EQ(store.loadThemeID(), "");

    // Ids in the JSON file are not trimmed, so the leading space survives. Saving leaves the older
    // text file in place.
    ASSERT_TRUE(store.saveThemeID(" frost"));
    EXPECT_EQ(store.loadThemeID(), " frost");
    EXPECT_TRUE(exists("theme.txt"));

    // Without the JSON file the text file counts again, but bytes that are not UTF-8 give no
    // theme.
    QFile::remove(store.fileURL("theme.json"));
    write("theme.txt", QByteArray("\xff\xfe"));
    EXPECT_FALSE(store.loadThemeID());
}

// ---- The cover ----

TEST_F(SharedStoreTest, CoverIsStoredOnlyForTheCurrentTrack)
{
    EXPECT_EQ(store.saveArtwork("jpeg", QByteArray("big"), "a"), false);  // no state at all
    EXPECT_FALSE(exists("artwork.jpg"));

    ASSERT_TRUE(store.save(current("a")));
    write("artwork.jpg", QByteArray("old"));
    write("artwork-large.jpg", QByteArray("old big"));
    const QByteArray state = read("state.json");
    // Track "a" is current, so a cover arriving late for "b" is turned down. The result is false
    // and not an error, and neither the pictures nor the state change.
    EXPECT_EQ(store.saveArtwork("jpeg", QByteArray("big"), "b"), false);
    EXPECT_EQ(read("artwork.jpg"), "old");
    EXPECT_EQ(read("artwork-large.jpg"), "old big");
    EXPECT_EQ(read("state.json"), state);

    // Accepting a cover writes both sizes and enters the track in the state's artworkTrackID.
    EXPECT_EQ(store.saveArtwork("jpeg", QByteArray("big"), "a"), true);
    EXPECT_EQ(read("artwork.jpg"), "jpeg");
    EXPECT_EQ(read("artwork-large.jpg"), "big");
    // Nothing else in the state may change, not even updatedAt.
    PlayerState expected = current("a");
    expected.artworkTrackID = "a";
    EXPECT_EQ(store.load(), expected);
    EXPECT_TRUE(store.load()->hasArtwork());

    // Without a large picture the old large file is deleted, as it would show another cover.
    // Repeating the call with no such file left still succeeds.
    EXPECT_EQ(store.saveArtwork("small", std::nullopt, "a"), true);
    EXPECT_FALSE(exists("artwork-large.jpg"));
    EXPECT_EQ(store.saveArtwork("small", std::nullopt, "a"), true);
}

TEST_F(SharedStoreTest, ShareUsesTheLargerCoverOnlyForAPictureDisc)
{
    // Until a large file exists even a picture disc uses the normal cover.
    EXPECT_EQ(store.shareArtworkFileURL(RecordFinish::pictureDisc), store.artworkFileURL());
    write("artwork-large.jpg", QByteArray("big"));
    EXPECT_EQ(store.shareArtworkFileURL(RecordFinish::pictureDisc), store.largeArtworkFileURL());
    for (RecordFinish f : {RecordFinish::pressing, RecordFinish::classicBlack, RecordFinish::clear, RecordFinish::albumArt})
        EXPECT_EQ(store.shareArtworkFileURL(f), store.artworkFileURL());
}

// ---- Deck customisation ----

TEST_F(SharedStoreTest, CustomisationFallsBackAndMigratesTheArmSetting)
{
    const QJsonObject empty;
    const QJsonObject notFollowing{{"follows", false}};
    // Each row gives the files to plant and what loading must yield. A file with no themes member,
    // or with a theme that is no object, is rejected whole: the period is the default 18 and not
    // the stored 5. The old arm file only fills in a missing "follows" under "all". A theme
    // without its own setting takes the one from "all", so x becomes false when "all" is false,
    // while an x that says true keeps it.
    const struct {
        const char* what;
        std::optional<QJsonObject> customize;
        std::optional<QByteArray> tonearm;
        bool allFollows;
        std::map<QString, bool> themeFollows;
        double allSpinPeriod;
    } cases[] = {
        {"no files", std::nullopt, std::nullopt, true, {}, 18},
        {"only the old arm file", std::nullopt, QByteArray(R"({"moves":false})"), false, {}, 18},
        {"damaged old arm file", std::nullopt, QByteArray(R"({"moves":"no"})"), true, {}, 18},
        {"no themes member", QJsonObject{{"all", QJsonObject{{"spinPeriod", 5}}}}, std::nullopt, true, {}, 18},
        {"a theme that is no object", QJsonObject{{"all", QJsonObject{{"spinPeriod", 5}}}, {"themes", QJsonObject{{"x", 3}}}},
         std::nullopt, true, {}, 18},
        {"all follows false, entry without", QJsonObject{{"all", notFollowing}, {"themes", QJsonObject{{"x", empty}}}},
         QByteArray(R"({"moves":true})"), false, {{"x", false}}, 18},
        {"entry keeps its own", QJsonObject{{"all", empty}, {"themes", QJsonObject{{"x", QJsonObject{{"follows", true}}}}}},
         QByteArray(R"({"moves":false})"), false, {{"x", true}}, 18},
        {"entry spin period kept as stored", QJsonObject{{"all", QJsonObject{{"spinPeriod", 9}}}, {"themes", QJsonObject{{"x", QJsonObject{{"spinPeriod", 100}}}}}},
         std::nullopt, true, {{"x", true}}, 9},
    };
    for (const auto& c : cases) {
        // Both files go first, so that a row is not affected by what the row before it wrote.
        QFile::remove(store.fileURL("customize.json"));
        QFile::remove(store.fileURL("tonearm.json"));
        if (c.customize) write("customize.json", *c.customize);
        if (c.tonearm) write("tonearm.json", *c.tonearm);

        const DeckCustomization loaded = store.loadCustomization();
        EXPECT_EQ(loaded.all.follows, c.allFollows) << c.what;
        EXPECT_EQ(loaded.all.spinPeriod, c.allSpinPeriod) << c.what;
        std::map<QString, bool> follows;
        // value_or(false) would hide a setting that was never filled in; the loop after the
        // comparison therefore checks that every loaded theme has one.
        for (const auto& [id, options] : loaded.themes) follows[id] = options.follows.value_or(false);
        EXPECT_EQ(follows, c.themeFollows) << c.what;
        for (const auto& [id, options] : loaded.themes) EXPECT_TRUE(options.follows.has_value()) << c.what;
    }
    // The last case: the stored 100 resolves to the slowest speed.
    EXPECT_EQ(store.loadCustomization().themes.at("x").spinPeriod, 100);
    // The limit is applied when options are resolved and not on loading, so the stored 100 is
    // still there to be seen in the theme's entry.
    EXPECT_EQ(store.loadCustomization().options("x").spinPeriod, 30);
}

TEST_F(SharedStoreTest, FallbackAndEmptyOptionsDifferOnlyInTheSinglesSetting)
{
    // With no file the defaults apply and sevenInch is an explicit false. A file whose "all" is
    // empty leaves it unset, while "follows" is filled in as true.
    const DeckCustomization fallback = store.loadCustomization();
    EXPECT_EQ(fallback, DeckCustomization{});
    EXPECT_EQ(fallback.all.sevenInch, false);

    write("customize.json", QJsonObject{{"all", QJsonObject{}}, {"themes", QJsonObject{}}});
    const DeckCustomization fromEmpty = store.loadCustomization();
    EXPECT_FALSE(fromEmpty.all.sevenInch);
    EXPECT_EQ(fromEmpty.all.follows, true);
    DeckCustomization::Options expected;
    // Clearing this one field is all it takes to make default options equal to those loaded from
    // an empty object.
    expected.sevenInch.reset();
    EXPECT_EQ(fromEmpty.all, expected);
}

TEST_F(SharedStoreTest, CustomisationRoundTripsCompact)
{
    DeckCustomization c;
    // 4/3 has no finite decimal form, so the comparison also proves that numbers are written with
    // enough digits to come back exactly. "Zoë" does the same for text beyond ASCII.
    c.all.spinPeriod = 4.0 / 3.0;
    c.all.armPosition = 0.3;
    c.all.hiddenParts = {DeckPart::grille, DeckPart::adapter};
    c.all.etchName = QString::fromUtf8("Zoë");
    c.themes["sorbet"].finish = RecordFinish::clear;
    c.themes["sorbet"].sevenInch = true;
    c.themes["walnut68"].follows = false;
    ASSERT_TRUE(store.saveCustomization(c));
    EXPECT_FALSE(read("customize.json").contains('\n'));
    EXPECT_EQ(store.loadCustomization(), c);

    // The NaN is refused, and the file from the first save stays. Setting the period back makes c
    // equal to that file again.
    c.all.spinPeriod = std::nan("");
    EXPECT_FALSE(store.saveCustomization(c));
    c.all.spinPeriod = 4.0 / 3.0;
    EXPECT_EQ(store.loadCustomization(), c);
}

TEST_F(SharedStoreTest, DeckOptionsResolveForTheSavedTheme)
{
    DeckCustomization c;
    c.all.spinPeriod = 20;
    c.themes["walnutBare"].spinPeriod = 12;
    ASSERT_TRUE(store.saveCustomization(c));
    // The theme's own 12 takes precedence over the 20 set for all themes.
    EXPECT_EQ(store.loadDeckOptions().spinPeriod, 12);  // no theme saved: "walnutBare"

    ASSERT_TRUE(store.saveThemeID("pictureDisc"));
    const DeckCustomization::Options disc = store.loadDeckOptions();
    // This theme has no entry in c, so the period comes from "all". The finish and the etching
    // that is off were never saved here: they follow from the theme itself.
    EXPECT_EQ(disc.spinPeriod, 20);
    EXPECT_EQ(disc.finish, RecordFinish::pictureDisc);
    EXPECT_EQ(disc.etchStyle, EtchStyle::off);
}
