/*
 * Follows scene cards from their keys to their files and back: how a key is chosen and mapped to a
 * path, how a picture survives encoding, and when a card is drawn, found on disk, held in memory
 * or dropped. Most cases ask for a card, pump until the page has answered, and call finishSaving
 * before looking at the folder, since files are written apart from the answer. The counters and
 * lists of the fixture then tell a card that was drawn from one that was merely found. Cases that
 * need cards beforehand write them straight into the card folder.
 */
#include "CardFiles.h"
#include "ImageIO.h"
#include "PreviewsFixture.h"

#include "Display/FullScreenPayload.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace previewstest;

namespace {

QDateTime at(int hour, int minute) { return QDateTime(QDate(2026, 6, 1), QTime(hour, minute)); }

// Every file below a folder.
QStringList filesBelow(const QString& root)
{
    // Hidden files are listed too, so a leftover under a dotted name would also count as a file
    // written.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// A card file as the preview process encodes it and the program writes it.
CardFiles::Written writeCard(const QImage& card, const QString& path)
{
    // A failed encoding goes on as empty bytes, so callers check the returned result before
    // relying on the file.
    return CardFiles::write(CardFiles::encode(card).value_or(QByteArray()), path);
}

void touch(const QString& path, const QDateTime& modified)
{
    // ReadWrite creates a missing file and leaves the content of an existing one alone, so this
    // both makes empty placeholders and redates real cards. A failed assertion leaves only this
    // helper, not the test that called it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

}  // namespace

TEST(CardKeys, ScenesThatFollowTheHourAreKeyedByTheirLight)
{
    struct Case {
        QString scene;
        QDateTime time;
        QString key;
    };
    // The pair at 19:14 and 19:15 pins the minute where golden turns to dusk. "sunpatch" and
    // "sunpatch-terrazzo" at the same time show that the whole scene name decides whether the hour
    // counts, not its beginning.
    const std::vector<Case> cases = {
        {"window", at(9, 59), "window-morning"},   {"window", at(19, 14), "window-golden"},
        {"window", at(19, 15), "window-dusk"},     {"window", at(20, 0), "window-dusk"},
        {"window", at(23, 0), "window-night"},     {"sunpatch-terrazzo", at(15, 30), "sunpatch-terrazzo-afternoon"},
        {"sunpatch", at(15, 30), "sunpatch"},      {"plinth", at(3, 0), "plinth"},
        {"lamplight-walnut", at(8, 0), "lamplight-walnut"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScenePreviews::cardKey(c.scene, c.time), c.key) << c.scene.toStdString();
}

TEST_F(PreviewsTest, ACardKeyThatIsNotOneFileNameHasNoFile)
{
    const QString cards = folder.filePath("Scene Cards/7-1700000000-1440x900");
    EXPECT_EQ(previews->cardFolder(), cards);
    EXPECT_EQ(previews->cardFile("plinth"), cards + "/plinth.heic");
    EXPECT_EQ(previews->cardFile("lamplight-walnut-1440x900-ab12-0,24,0,0"), cards + "/lamplight-walnut-1440x900-ab12-0,24,0,0.heic");
    // These cover the empty name, the two dot names, relative paths with a separator and an
    // absolute path.
    for (const QString key : {"", ".", "..", "../../escape", "a/b", "/etc/passwd"})
        EXPECT_EQ(previews->cardFile(key), std::nullopt) << key.toStdString();
}

TEST_F(PreviewsTest, AKeyThatIsNotOneFileNameIsKeptInMemoryOnly)
{
    std::optional<QImage> card;
    // Joined to the card folder, this key would climb two levels and land directly in the
    // fixture's folder, which is why the search below starts there and not in the card folder.
    previews->card("plinth", "../../escape", LiveWallpaper::Custom(), std::nullopt, {1440, 900}, 356, [&](auto c) { card = c; });
    pump(1);
    ScenePreviews::finishSaving();
    ASSERT_TRUE(card);
    EXPECT_TRUE(filesBelow(folder.path()).isEmpty());
    // With no file to read, this answer can come only from memory, where the fixture's hold keeps
    // the card.
    EXPECT_TRUE(previews->image("../../escape"));
}

TEST(CardFilesOnDisk, AHeicCardReadsBackAsThePictureItWas)
{
    QTemporaryDir dir;
    const QImage card = sceneShot(356, 222);
    const QString path = dir.filePath("plinth.heic");
    ASSERT_EQ(writeCard(card, path), CardFiles::Written::written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The first four bytes are the length of the opening box; its type "ftyp" and the brand "heic"
    // follow, so the eight bytes from offset 4 identify the format.
    EXPECT_EQ(bytes.mid(4, 8), QByteArray("ftypheic"));
    // The card reader and the program's shared decoder, which reads the photos, see one picture.
    const auto shared = imaging::decodeImage(bytes, 356 * 222);
    ASSERT_TRUE(shared.has_value());
    const auto read = CardFiles::read(path);
    ASSERT_TRUE(read);
    for (const QImage& back : {*read, *shared}) {
        EXPECT_EQ(back.size(), card.size());
        for (const QPoint p : {QPoint(10, 10), QPoint(178, 111), QPoint(340, 200)}) {
            const QColor a = card.pixelColor(p), b = back.pixelColor(p);
            // Encoding may shift colours slightly, so each channel may be off by up to 12; the
            // size has to match exactly.
            EXPECT_NEAR(a.red(), b.red(), 12);
            EXPECT_NEAR(a.green(), b.green(), 12);
            EXPECT_NEAR(a.blue(), b.blue(), 12);
        }
    }
    // Writing does not create the folder, so a path in a missing one ends as notOpened.
    EXPECT_EQ(writeCard(card, dir.filePath("missing/plinth.heic")), CardFiles::Written::notOpened);
    EXPECT_FALSE(CardFiles::read(dir.filePath("missing/plinth.heic")));
    QFile junk(dir.filePath("junk.heic"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closed before the read so that the buffered bytes are in the file, and the refusal is about
    // its content.
    junk.close();
    EXPECT_FALSE(CardFiles::read(junk.fileName()));
}

TEST_F(PreviewsTest, ARenderedCardIsSavedAndAnotherLaunchFindsItOnDisk)
{
    std::optional<QImage> first;
    previews->card("plinth", 356, [&](auto c) { first = c; });
    pump(1);
    ScenePreviews::finishSaving();
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFileInfo::exists(*previews->cardFile("plinth")));

    // A second object on the same folder starts with an empty memory, so it has to read the file.
    ScenePreviews later(services());
    const auto again = later.image("plinth");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), first->size());
    EXPECT_LT(again->pixelColor(again->width() / 2, again->height() / 2).value(), 40);
    EXPECT_EQ(made(), 1) << "found on disk, not drawn again";
}

TEST_F(PreviewsTest, CardsStayInMemoryWhileHeldAndComeBackFromTheirFilesOnceTheLastHolderWent)
{
    // Two galleries show the cards: the fixture's and another.
    auto second = previews->holdCards();
    std::optional<QImage> first;
    previews->card("plinth", 356, [&](auto c) { first = c; });
    pump(1);
    ScenePreviews::finishSaving();
    ASSERT_TRUE(first);
    EXPECT_TRUE(previews->cache().count("plinth"));

    // The fixture's hold is one of two, so letting it go must change nothing; the second reset is
    // the one that empties the memory.
    cardsHeld.reset();
    EXPECT_TRUE(previews->cache().count("plinth")) << "dropped while the other gallery shows it";
    EXPECT_EQ(memoryGivenBack, 0);
    second.reset();
    EXPECT_TRUE(previews->cache().empty()) << "kept after the last gallery went";
    EXPECT_EQ(memoryGivenBack, 1) << "the freed memory is given back once";

    // A gallery opened again finds the card at once, from its file, without a page.
    cardsHeld = previews->holdCards();
    std::optional<QImage> again;
    previews->card("plinth", 356, [&](auto c) { again = c; });
    // Nothing is pumped between the request and this check, so the callback must have run inside
    // card().
    ASSERT_TRUE(again) << "not answered at once";
    EXPECT_EQ(again->size(), first->size());
    EXPECT_LT(again->pixelColor(again->width() / 2, again->height() / 2).value(), 40);
    EXPECT_EQ(made(), 1) << "drawn again";
    EXPECT_TRUE(previews->cache().count("plinth"));

    // With nothing holding them, a card drawn meanwhile (the background pass) goes to its file only.
    cardsHeld.reset();
    std::optional<QImage> unheld;
    previews->card("liner", 356, [&](auto c) { unheld = c; });
    pump(3);
    ScenePreviews::finishSaving();
    ASSERT_TRUE(unheld);
    EXPECT_TRUE(previews->cache().empty());
    EXPECT_TRUE(QFileInfo::exists(*previews->cardFile("liner")));
    // The second count comes from the reset above; the card drawn without a holder adds none.
    EXPECT_EQ(memoryGivenBack, 2);
}

TEST_F(PreviewsTest, TheFirstCardOfANewPageVersionClearsTheOlderVersionsOnly)
{
    const QString root = folder.filePath("Scene Cards");
    QDir().mkpath(root + "/6-1690000000-1440x900");
    QDir().mkpath(root + "/7-1700000000-1920x1080");
    // Gives the old version's folder some content, so clearing it takes more than removing an
    // empty folder.
    touch(root + "/6-1690000000-1440x900/plinth.heic", QDateTime::currentDateTime());
    touch(root + "/stray.heic", QDateTime::currentDateTime());

    std::optional<QImage> card;
    previews->card("plinth", 356, [&](auto c) { card = c; });
    pump(1);
    ScenePreviews::finishSaving();
    ASSERT_TRUE(card);
    EXPECT_FALSE(QFileInfo::exists(root + "/6-1690000000-1440x900"));
    EXPECT_FALSE(QFileInfo::exists(root + "/stray.heic"));
    // Same page version at another screen size: only the version part of the name decides what is
    // cleared.
    EXPECT_TRUE(QFileInfo::exists(root + "/7-1700000000-1920x1080"));
    EXPECT_TRUE(QFileInfo::exists(root + "/7-1700000000-1440x900/plinth.heic"));
}

TEST_F(PreviewsTest, TheStoredWindowCardIsThisHoursElseTheNewestOfAnotherHour)
{
    const QString cards = previews->cardFolder();
    QDir().mkpath(cards);
    const QDateTime day(QDate(2026, 6, 1), QTime(8, 0));
    // The minutes count from 8:00, so the files are dated 8:10, 8:30 and 9:30. "windowsill" is the
    // newest but belongs to another scene, and would win if the match were on the bare prefix
    // "window".
    for (const auto& [key, minutes] : std::vector<std::pair<QString, int>>{{"window-morning", 10}, {"window-night", 30}, {"windowsill", 90}}) {
        ASSERT_EQ(writeCard(sceneShot(356, 222, key == "window-night" ? QColor(20, 30, 90) : QColor(230, 200, 150)),
                            cards + "/" + key + ".heic"),
                  CardFiles::Written::written);
        // Dated after the write, which would otherwise leave the current time on the file.
        touch(cards + "/" + key + ".heic", day.addSecs(minutes * 60));
    }
    now = at(20, 0);  // dusk: no card of its own
    const auto night = previews->storedCard("window");
    ASSERT_TRUE(night);
    // The night colour has 90 blue against 20 red, a lead of 70; in the morning colour red is
    // ahead, so the two cannot be confused.
    EXPECT_GT(night->pixelColor(5, 5).blue(), night->pixelColor(5, 5).red() + 30) << "the night card, modified last";
    EXPECT_FALSE(previews->storedCard("plinth"));
    EXPECT_EQ(made(), 0);
}

TEST_F(PreviewsTest, CardsAreDrawnOneAtATimeInOrderAndACardAskedTwiceIsDrawnOnce)
{
    std::vector<QString> answered;
    for (const QString scene : {"plinth", "liner", "plinth"})
        previews->card(scene, 356, [&, scene](auto c) {
            if (c) answered.push_back(scene);
        });
    pump(0);
    EXPECT_EQ(shown, QStringList{"plinth"}) << "the second waits for the first";
    pump(3);
    EXPECT_EQ(answered, (std::vector<QString>{"plinth", "liner", "plinth"}));
    // The third request finds the card the first one made by the time its turn comes, so it
    // answers without a drawing.
    EXPECT_EQ(shown, (QStringList{"plinth", "liner"}));
    EXPECT_EQ(made(), 1) << "one page for cards of one size";
    // Asked again, the card answers at once from memory.
    bool atOnce = false;
    previews->card("liner", 356, [&](auto c) { atOnce = c.has_value(); });
    EXPECT_TRUE(atOnce);
    pump(2.1);
    EXPECT_EQ(localPages->cardPage(), nullptr) << "let go 2 s after the last card";
}

TEST_F(PreviewsTest, TheBackgroundPassDrawsOnlyMissingCardsAndWaitsOutLowPower)
{
    // Every scene but two has its card already.
    const QString cards = previews->cardFolder();
    QDir().mkpath(cards);
    // Keys are taken for the fixture's current time, so scenes that follow the hour count as
    // present for this hour.
    for (const auto& [id, name] : FullScreenPayload::sceneNames())
        if (id != "liner" && id != "window")
            ASSERT_EQ(writeCard(sceneShot(356, 222), cards + "/" + ScenePreviews::cardKey(id, now) + ".heic"),
                      CardFiles::Written::written);
    EXPECT_EQ(previews->missingScenes(), (QStringList{"liner", "window"}));

    lowPower = true;
    previews->startRefreshing();
    // At 59 s the first minute is not over and nothing is scheduled. By 259 s low power has put
    // the pass off, leaving it scheduled with no page made.
    pump(59);
    EXPECT_FALSE(previews->refreshScheduled());
    pump(200);
    EXPECT_TRUE(previews->refreshScheduled()) << "offered again later";
    EXPECT_EQ(made(), 0);

    lowPower = false;
    pump(61);
    EXPECT_EQ(shown, (QStringList{"liner", "window"}));
    EXPECT_FALSE(previews->refreshScheduled());
    EXPECT_TRUE(previews->missingScenes().isEmpty());
}

TEST_F(PreviewsTest, NoBackgroundPassWhenEveryCardIsThere)
{
    const QString cards = previews->cardFolder();
    QDir().mkpath(cards);
    // Small pictures are enough here, since a card counts as present whatever its size.
    for (const auto& [id, name] : FullScreenPayload::sceneNames())
        ASSERT_EQ(writeCard(sceneShot(64, 40), cards + "/" + ScenePreviews::cardKey(id, now) + ".heic"), CardFiles::Written::written);
    previews->startRefreshing();
    // Runs well past the first minute, so the pass has had its chance to find work.
    pump(200);
    EXPECT_FALSE(previews->refreshScheduled());
    EXPECT_EQ(made(), 0);
}
