/*
 * Checks a settings store kept in one JSON file: values written through one object are read back
 * through it or through a second one opened on the same path, which shows what really reached the
 * disk. The tests cover type rules, refused values, damaged files, the standard file's name and
 * change notices. Each test gets a temporary folder of its own from the fixture, and tests that
 * need a damaged file write its bytes before the store is constructed.
 */
#include "UserDefaults.h"

#include "Logger.h"
#include "ScopedEnvironment.h"
#include "ScopedLogFile.h"

#include <TestSupport.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <sys/stat.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath("rudodor/rudodor.json"); }

    // Puts raw bytes in place without going through UserDefaults. QFile does not make missing
    // folders, hence mkpath. A failed ASSERT here leaves only this helper, and the calling test
    // goes on.
    void writeFile(const QByteArray& bytes) const
    {
        QDir().mkpath(dir_.filePath("rudodor"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Lists the copies set aside when a file could not be read in full; the name pattern leaves
    // out the settings file itself.
    QStringList damagedCopies() const
    {
        return QDir(dir_.filePath("rudodor")).entryList({"rudodor.damaged-*.json"}, QDir::Files);
    }

    QTemporaryDir dir_;
};

TEST_F(UserDefaultsTest, AbsentIsNotFalse)
{
    UserDefaults d(path());
    EXPECT_FALSE(d.contains("saverEnabled"));
    // boolForKey gives false both for a missing key and for a stored false; only contains or an
    // invalid objectForKey tells them apart.
    EXPECT_FALSE(d.boolForKey("saverEnabled"));
    EXPECT_FALSE(d.objectForKey("saverEnabled").isValid());

    ASSERT_TRUE(d.set(false, "saverEnabled").has_value());
    EXPECT_TRUE(d.contains("saverEnabled"));
    EXPECT_FALSE(d.boolForKey("saverEnabled"));

    ASSERT_TRUE(d.removeObject("saverEnabled").has_value());
    // A second object reads the file anew, so this shows that the removal was saved and not just
    // made in memory.
    EXPECT_FALSE(UserDefaults(path()).contains("saverEnabled"));
}

TEST_F(UserDefaultsTest, TextNeverReadsAsBooleanOrNumber)
{
    UserDefaults d(path());
    // Even text that looks like a value, such as "1", gives false and zero from the other getters,
    // though the key is present.
    for (const char* text : {"true", "YES", "1", "3.5"}) {
        ASSERT_TRUE(d.set(text, "k").has_value());
        EXPECT_TRUE(d.contains("k"));
        EXPECT_FALSE(d.boolForKey("k")) << text;
        EXPECT_EQ(d.integerForKey("k"), 0) << text;
        EXPECT_EQ(d.doubleForKey("k"), 0.0) << text;
        EXPECT_EQ(d.stringForKey("k"), QString(text));
    }
}

TEST_F(UserDefaultsTest, EachTypeReadsBackFromTheFileAsStored)
{
    const Date when(756'000'123.456789);
    // The length is given because the first byte is zero, which would otherwise end the text at
    // once: two escaped bytes, a space and six letters make 9.
    const QByteArray bytes("\x00\xff binary", 9);
    const QVariantList list{true, 7, 2.5, "s", QVariant::fromValue(Date(1.25)), QByteArray("b")};
    const QVariantMap map{{"n", 1}, {"inner", QVariantMap{{"d", QVariant::fromValue(Date(-3))}}}, {"l", QStringList{"a", "b"}}};
    {
        UserDefaults d(path());
        ASSERT_TRUE(d.set(true, "bool").has_value());
        ASSERT_TRUE(d.set(qint64(1) << 62, "big").has_value());
        ASSERT_TRUE(d.set(15, "minutes").has_value());
        ASSERT_TRUE(d.set(0.1, "double").has_value());
        ASSERT_TRUE(d.set(3.0, "wholeDouble").has_value());
        ASSERT_TRUE(d.set(QString("walnutBare"), "scene").has_value());
        ASSERT_TRUE(d.set(when, "date").has_value());
        ASSERT_TRUE(d.set(bytes, "data").has_value());
        ASSERT_TRUE(d.set(list, "list").has_value());
        ASSERT_TRUE(d.set(map, "map").has_value());
    }
    // The writing object is gone, so everything below comes from the file.
    const UserDefaults d(path());
    EXPECT_TRUE(d.boolForKey("bool"));
    EXPECT_EQ(d.integerForKey("big"), qint64(1) << 62);
    EXPECT_EQ(d.integerForKey("minutes"), 15);
    // An int goes in and a 64-bit integer comes out: integers have one stored type, whatever their
    // width was.
    EXPECT_EQ(d.objectForKey("minutes").typeId(), QMetaType::LongLong);
    EXPECT_EQ(d.doubleForKey("double"), 0.1);
    // A whole double such as 3.0 must not turn into an integer on its way through JSON.
    EXPECT_EQ(d.objectForKey("wholeDouble").typeId(), QMetaType::Double);
    EXPECT_EQ(d.stringForKey("scene"), "walnutBare");
    ASSERT_TRUE(d.dateForKey("date").has_value());
    // Comparing the bits is stricter than comparing the numbers, so the date may not lose even its
    // last digit.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(d.dateForKey("date")->timeIntervalSinceReferenceDate()),
              std::bit_cast<std::uint64_t>(when.timeIntervalSinceReferenceDate()));
    EXPECT_EQ(d.dataForKey("data"), bytes);

    const auto readList = d.arrayForKey("list");
    ASSERT_TRUE(readList.has_value());
    ASSERT_EQ(readList->size(), 6);
    EXPECT_EQ((*readList)[0].typeId(), QMetaType::Bool);
    EXPECT_EQ((*readList)[1].toLongLong(), 7);
    EXPECT_EQ((*readList)[2].toDouble(), 2.5);
    EXPECT_EQ((*readList)[3].toString(), "s");
    EXPECT_EQ((*readList)[4].value<Date>(), Date(1.25));
    EXPECT_EQ((*readList)[5].toByteArray(), "b");

    const auto readMap = d.dictionaryForKey("map");
    ASSERT_TRUE(readMap.has_value());
    EXPECT_EQ(readMap->value("n").toLongLong(), 1);
    EXPECT_EQ(readMap->value("inner").toMap().value("d").value<Date>(), Date(-3));
    // A string list comes back as a plain list of variants, so it is compared as one.
    EXPECT_EQ(readMap->value("l").toList(), (QVariantList{"a", "b"}));

    // The getters of other types find nothing.
    EXPECT_EQ(d.stringForKey("minutes"), std::nullopt);
    EXPECT_EQ(d.dateForKey("double"), std::nullopt);
    EXPECT_EQ(d.arrayForKey("map"), std::nullopt);
    EXPECT_EQ(d.dictionaryForKey("list"), std::nullopt);
    EXPECT_EQ(d.dataForKey("scene"), std::nullopt);
}

TEST_F(UserDefaultsTest, NumbersAndBooleansConvert)
{
    UserDefaults d(path());
    ASSERT_TRUE(d.set(2.9, "x").has_value());
    // The fraction is cut off, not rounded: 2.9 gives 2.
    EXPECT_EQ(d.integerForKey("x"), 2);
    EXPECT_TRUE(d.boolForKey("x"));
    ASSERT_TRUE(d.set(true, "y").has_value());
    EXPECT_EQ(d.integerForKey("y"), 1);
    EXPECT_EQ(d.doubleForKey("y"), 1.0);
    ASSERT_TRUE(d.set(0, "z").has_value());
    EXPECT_FALSE(d.boolForKey("z"));
}

TEST_F(UserDefaultsTest, RefusedValuesChangeNothing)
{
    UserDefaults d(path());
    ASSERT_TRUE(d.set(1.5, "k").has_value());
    EXPECT_FALSE(d.set(std::nan(""), "k").has_value());
    EXPECT_FALSE(d.set(INFINITY, "k").has_value());
    // One value that cannot be stored, even deep in a list, refuses the whole list.
    EXPECT_FALSE(d.set(QVariantList{1, std::nan("")}, "k").has_value());
    EXPECT_FALSE(d.set(QVariant(QPointF(1, 2)), "k").has_value());
    // The earlier 1.5 must survive in memory and, on the next line, in the file as well.
    EXPECT_EQ(d.doubleForKey("k"), 1.5);
    EXPECT_EQ(UserDefaults(path()).doubleForKey("k"), 1.5);
}

TEST_F(UserDefaultsTest, FileIsOwnerOnlyJson)
{
    UserDefaults d(path());
    ASSERT_TRUE(d.set(true, "liveWallpaperOn").has_value());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).isObject());
}

TEST_F(UserDefaultsTest, DamagedFileReadsEmptyAndIsKept)
{
    // Cut off inside an object, so it does not parse as JSON at all.
    const QByteArray damaged = "{\"saverMinutes\": {\"type\":\"integer\",";
    writeFile(damaged);
    // The log is redirected before the store is made, so a message written while loading is
    // caught. Its file lies outside the settings folder.
    ScopedLogFile log(dir_.filePath("test.log"));
    UserDefaults d(path());
    EXPECT_TRUE(d.dictionaryRepresentation().isEmpty());
    EXPECT_EQ(Logger::recentLines(100).filter("Settings file damaged").size(), 1);

    const QStringList copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QDir(dir_.filePath("rudodor")).filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    // The next change writes a sound file; the copy stays.
    ASSERT_TRUE(d.set(5, "saverMinutes").has_value());
    // The store stays usable after the damage, and saving over the bad file makes no second copy.
    EXPECT_EQ(UserDefaults(path()).integerForKey("saverMinutes"), 5);
    EXPECT_EQ(damagedCopies().size(), 1);
}

TEST_F(UserDefaultsTest, ADamagedEntryCostsOnlyItself)
{
    // The first entry is sound, the second holds text under a bool type, and the third names an
    // unknown type. Both bad ones are dropped singly, yet the file is set aside just once.
    writeFile(R"({"good":{"type":"bool","value":true},"bad":{"type":"bool","value":"yes"},"odd":{"type":"blob","value":1}})");
    UserDefaults d(path());
    EXPECT_TRUE(d.boolForKey("good"));
    EXPECT_FALSE(d.contains("bad"));
    EXPECT_FALSE(d.contains("odd"));
    EXPECT_EQ(damagedCopies().size(), 1);
}

TEST_F(UserDefaultsTest, StandardFileIsNamedAfterTheProgram)
{
    ScopedEnvironment env("XDG_CONFIG_HOME", dir_.path().toUtf8());
    EXPECT_EQ(UserDefaults::standardFilePath(), dir_.path() + "/rudodor/" + QCoreApplication::applicationName() + ".json");
    const QString saved = QCoreApplication::applicationName();
    // An application name that would lead out of the settings folder is not used in the path; the
    // file falls back to rudodor.json.
    QCoreApplication::setApplicationName("../evil");
    EXPECT_EQ(UserDefaults::standardFilePath(), dir_.path() + "/rudodor/rudodor.json");
    QCoreApplication::setApplicationName(saved);
}

}  // namespace

// Windows follow settings that others change: a write through the object is announced once, and a
// file another writer replaced is read again and announced; our own write read back is no change.
TEST_F(UserDefaultsTest, ChangesAreAnnouncedFromThisObjectAndFromTheFile)
{
    UserDefaults d(path());
    int heard = 0;
    QObject context;
    // The context is declared after the counter and so destroyed before it, which ends the
    // connection while the counter still exists.
    QObject::connect(d.changes(), &UserDefaultsChanges::changed, &context, [&heard] { ++heard; });

    ASSERT_TRUE(d.set(true, "liveWallpaperOn").has_value());
    // Read straight after the write with no event loop run in between, so the notice must be sent
    // from within set itself.
    EXPECT_EQ(heard, 1);
    ASSERT_TRUE(d.removeObject("liveWallpaperOn").has_value());
    EXPECT_EQ(heard, 2);

    // The folder's watch reports our own writes first, and they change nothing.
    UserDefaults other(path());
    // The second object writes the same file but has its own notices, so the first can learn of
    // the value only by reading the file again.
    ASSERT_TRUE(other.set(QStringLiteral("spotlight"), "fullScreenScene").has_value());
    EXPECT_TRUE(testsupport::waitUntil([&] { return d.stringForKey("fullScreenScene") == QStringLiteral("spotlight"); }, 20000))
        << "the replaced file is read again";
    // One for the set, one for the removal and one for the outside write; a higher count would
    // mean that an own write was announced twice.
    EXPECT_EQ(heard, 3);
}
