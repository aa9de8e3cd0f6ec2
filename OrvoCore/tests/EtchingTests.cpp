/*
 * Checks how an album's record becomes an etched line and a wear level, and how that result
 * reaches the saved player state. The first tests call Etching::text, RingWear::level and etched
 * directly with a given time zone, so their dates do not depend on the machine. The RefreshEtching
 * tests go through SharedStore instead: they save a listening log and a state in a temporary
 * folder, call refreshEtching, then load the state again. There the log has to be saved before the
 * refresh, because the etching is worked out from the log on disk.
 */
#include "Log/Etching.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QTimeZone berlin("Europe/Berlin");
const QTimeZone newYork("America/New_York");

// Turns a wall-clock time in the given zone into an instant, so the same numbers in another zone
// give a different Date.
Date localMoment(int y, int m, int d, int h, int min, const QTimeZone& zone)
{
    return Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min), zone));
}

// A positive play count and a filled fourth field make this an album that has been played. The
// prospective case further down has zero plays and leaves that field empty.
AlbumRecord record(std::int64_t serial, Date firstSpun, std::int64_t plays = 3)
{
    return AlbumRecord{serial, firstSpun, plays, firstSpun + 100};
}

// The style stays at the struct's default, which has to be one that etches, because callers
// dereference the result of Etching::text without checking it. A message has no parameter here;
// tests that need one set it on the returned object.
DeckCustomization::Options options(EtchContent content = EtchContent::serialDate, std::optional<QString> name = {},
                                   bool keepsSerial = true)
{
    DeckCustomization::Options o;
    o.etchContent = content;
    o.etchName = name;
    o.etchKeepsSerial = keepsSerial;
    return o;
}

// Needs berlin to be constructed already. Globals in one source file are initialised in the order
// they are defined, so this line has to stay below the zones.
const Date march5 = localMoment(2024, 3, 5, 20, 0, berlin);
// The standard text for serial 7 and march5: the serial padded to four digits, the day without a
// leading zero, and the month as a Roman numeral, so 5 March reads "5 III". It is also what the
// fallback cases expect.
const QString standard7 = QStringLiteral("TN-0007 \u00B7 first spun 5 III 2024");

}  // namespace

TEST(Etching, SerialTextHasAtLeastFourDigits)
{
    // Four digits are a minimum and not a limit: 12 is padded to 0012 while 12345 keeps all five.
    // Serials below 1 are raised to 1, so 0 and -3 both read TN-0001.
    const std::pair<std::int64_t, const char*> cases[] = {
        {7, "TN-0007"}, {12, "TN-0012"}, {9999, "TN-9999"}, {12345, "TN-12345"}, {1, "TN-0001"}, {0, "TN-0001"}, {-3, "TN-0001"},
    };
    for (const auto& [serial, text] : cases) EXPECT_EQ(Etching::serialText(serial), QString::fromLatin1(text)) << serial;
}

TEST(Etching, StandardTextNamesTheFirstSpinInTheLocalCalendar)
{
    EXPECT_EQ(Etching::text(record(7, march5), options(), berlin)->first, standard7);
    EXPECT_EQ(Etching::text(record(12, localMoment(2026, 10, 26, 9, 0, berlin)), options(), berlin)->first,
              QStringLiteral("TN-0012 \u00B7 first spun 26 X 2026"));
    EXPECT_EQ(Etching::text(record(12345, march5), options(), berlin)->first,
              QStringLiteral("TN-12345 \u00B7 first spun 5 III 2024"));
    EXPECT_EQ(Etching::text(record(0, march5), options(), berlin)->first, QStringLiteral("TN-0001 \u00B7 first spun 5 III 2024"));

    // 00:30 UTC on New Year's Day is still the old year in New York.
    const Date justAfterMidnightUtc = Date::fromQDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 30), QTimeZone::utc()));
    // New York is five hours behind UTC in winter, so 00:30 on 1 January is 19:30 on 31 December
    // there. Day, month and year all differ from the UTC text below.
    EXPECT_EQ(Etching::text(record(3, justAfterMidnightUtc), options(), newYork)->first,
              QStringLiteral("TN-0003 \u00B7 first spun 31 XII 2024"));
    EXPECT_EQ(Etching::text(record(3, justAfterMidnightUtc), options(), QTimeZone::utc())->first,
              QStringLiteral("TN-0003 \u00B7 first spun 1 I 2025"));
}

TEST(Etching, OwnNamesAndMessages)
{
    // 23 letters, a space and 16 more letters make 40 characters. The cut at 24 keeps the space as
    // its last character, so trimming has to happen after the cut as well to leave just the 23
    // letters.
    const QString fortyWithSpaceAt24 = QString(23, QLatin1Char('a')) + QLatin1Char(' ') + QString(16, QLatin1Char('b'));
    // Three emoji held together by two zero-width joiners: one visible character, but eight UTF-16
    // units. After 23 letters it is the 24th character and must survive whole; a cut at 24 units
    // would leave half of the first surrogate pair.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    struct Case {
        const char* what;
        EtchContent content;
        std::optional<QString> text;
        bool keepsSerial;
        QString expected;
    };
    // Runs of white space, the em space included, shrink to one space, while control characters
    // vanish without leaving one. A name with right-to-left letters is wrapped in U+2068 and
    // U+2069 when the serial follows, so that the two directions do not reorder each other on
    // screen; with nothing after it there is no wrapping. Blank or absent text gives the standard
    // line.
    const Case cases[] = {
        {"name with serial", EtchContent::name, QStringLiteral("Side B"), true, QStringLiteral("Side B \u00B7 TN-0007")},
        {"name alone", EtchContent::name, QStringLiteral("Side B"), false, QStringLiteral("Side B")},
        {"line breaks, tabs, runs of spaces", EtchContent::name, QStringLiteral("  Side\tB\n\nfor   you \u2003"), false,
         QStringLiteral("Side B for you")},
        {"control characters", EtchContent::name, QStringLiteral("Si\u0000de\u0007 B\u009F"), false, QStringLiteral("Side B")},
        {"cut at 24 loses the space", EtchContent::message, fortyWithSpaceAt24, false, QString(23, QLatin1Char('a'))},
        {"cut counts whole characters", EtchContent::message, QString(23, QLatin1Char('x')) + family + QStringLiteral("yz"),
         false, QString(23, QLatin1Char('x')) + family},
        {"spaces only", EtchContent::name, QStringLiteral(" \t\n "), true, standard7},
        {"no name", EtchContent::name, std::nullopt, true, standard7},
        {"right-to-left name is isolated", EtchContent::name, QStringLiteral("שלום"), true,
         QStringLiteral("\u2068שלום\u2069 \u00B7 TN-0007")},
        {"Arabic name is isolated", EtchContent::name, QStringLiteral("Mix سلام"), true,
         QStringLiteral("\u2068Mix سلام\u2069 \u00B7 TN-0007")},
        {"right-to-left alone is not", EtchContent::name, QStringLiteral("שלום"), false, QStringLiteral("שלום")},
    };
    for (const auto& c : cases) {
        auto o = options(c.content, std::nullopt, c.keepsSerial);
        // The content decides which option receives the text. The other one stays empty, so a case
        // passes just when the matching option is read.
        if (c.content == EtchContent::message) o.etchMessage = c.text;
        else o.etchName = c.text;
        EXPECT_EQ(Etching::text(record(7, march5), o, berlin)->first, c.expected) << c.what;
    }

    // The message is etched only for the message content, the name only for the name content.
    auto mixed = options(EtchContent::message, QStringLiteral("My name"));
    EXPECT_EQ(Etching::text(record(7, march5), mixed, berlin)->first, standard7);
    mixed.etchContent = EtchContent::serialDate;
    mixed.etchMessage = QStringLiteral("Hello");
    EXPECT_EQ(Etching::text(record(7, march5), mixed, berlin)->first, standard7);
}

TEST(Etching, StyleComesFromTheOptionsAndOffEtchesNothing)
{
    auto o = options();
    o.etchStyle = EtchStyle::gold;
    EXPECT_EQ(Etching::text(record(7, march5), o, berlin)->second, EtchStyle::gold);
    o.etchStyle = EtchStyle::off;
    // Off gives no value at all rather than an empty text, so a caller has to test the result
    // before reading the pair.
    EXPECT_FALSE(Etching::text(record(7, march5), o, berlin));
}

TEST(RingWear, LevelsFollowThePlayCount)
{
    // Both sides of each threshold: levels rise at 25, 100 and 250 plays. 24 is still level 0 and
    // 25 is level 1; negative counts stay at 0, and 100000 does not go past 3.
    const std::pair<std::int64_t, int> cases[] = {{-1, 0}, {0, 0},  {24, 0},  {25, 1},   {99, 1},
                                                  {100, 2}, {249, 2}, {250, 3}, {100000, 3}};
    for (const auto& [plays, level] : cases) EXPECT_EQ(RingWear::level(plays), level) << plays;
}

TEST(Etching, EtchedStateCarriesTheAlbumsFacts)
{
    // The base already carries stale etching facts. Every case has to replace or clear them, so a
    // leftover "old", level 2 or 9 plays would show up as a mismatch.
    PlayerState base = PlayerState::notPlaying();
    base.title = QStringLiteral("Song");
    base.etching = QStringLiteral("old");
    base.etchStyle = EtchStyle::faint;
    base.wearLevel = 2;
    base.albumPlays = 9;
    base.albumFirstSpun = Date(1);

    struct Case {
        const char* what;
        std::optional<AlbumRecord> record;
        EtchStyle style;
        bool ringWear;
        std::optional<QString> etching;
        std::optional<qint64> wearLevel;
        std::optional<qint64> albumPlays;
    };
    // 30 plays fall between 25 and 99 and give level 1. 300 plays would give level 3, but with
    // ring wear switched off the level is absent while the count stays. A prospective pressing
    // gets its text but no plays, wear or first-spin date, and without a record all five facts are
    // cleared.
    const Case cases[] = {
        {"played album", record(7, march5, 30), EtchStyle::scratched, true, standard7, 1, 30},
        {"style off keeps plays and wear", record(7, march5, 30), EtchStyle::off, true, std::nullopt, 1, 30},
        {"no ring wear", record(7, march5, 300), EtchStyle::stamped, false, standard7, std::nullopt, 300},
        {"prospective pressing", AlbumRecord{7, march5, 0, std::nullopt}, EtchStyle::scratched, true, standard7,
         std::nullopt, std::nullopt},
        {"no record", std::nullopt, EtchStyle::scratched, true, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto o = options();
        o.etchStyle = c.style;
        o.ringWear = c.ringWear;
        const PlayerState s = etched(base, c.record, o, berlin);
        EXPECT_EQ(s.etching, c.etching) << c.what;
        // The style is present exactly when an etching is, so a state never names a style for text
        // that does not exist.
        EXPECT_EQ(s.etchStyle, c.etching ? std::optional(c.style) : std::nullopt) << c.what;
        EXPECT_EQ(s.wearLevel, c.wearLevel) << c.what;
        EXPECT_EQ(s.albumPlays, c.albumPlays) << c.what;
        EXPECT_EQ(s.albumFirstSpun, c.albumPlays ? std::optional(march5) : std::nullopt) << c.what;
        // Puts the five etching fields back to their base values and compares the whole state. A
        // change to some other field is caught this way without listing the fields.
        PlayerState rest = s;
        rest.etching = base.etching;
        rest.etchStyle = base.etchStyle;
        rest.wearLevel = base.wearLevel;
        rest.albumPlays = base.albumPlays;
        rest.albumFirstSpun = base.albumFirstSpun;
        EXPECT_EQ(rest, base) << c.what << ": nothing else changes";
    }
}

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder. dir
// has to be declared before store, because members are initialised in that order and store takes
// its path from dir.
class RefreshEtching : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SharedStore store{dir.path()};

    // Uses fixed values throughout, updatedAt included, so two calls with the same album compare
    // equal. The blank-album test relies on that.
    PlayerState stateFor(std::optional<QString> album)
    {
        PlayerState s = PlayerState::notPlaying();
        s.trackID = QStringLiteral("t1");
        s.title = QStringLiteral("Song");
        s.artist = QStringLiteral("Artist");
        s.album = std::move(album);
        s.updatedAt = Date(700'000'000);
        return s;
    }
    // Gives empty bytes when the file cannot be opened, so two empty results would compare equal.
    // Callers should know that the file exists before they compare.
    QByteArray stateBytes() const
    {
        QFile f(dir.filePath("state.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(RefreshEtching, WritesOnlyWhenSomethingChanged)
{
    const DeckCustomization::Options o;
    EXPECT_EQ(store.refreshEtching(o), false);  // no state saved
    EXPECT_FALSE(QFile::exists(dir.filePath("state.json")));

    ListeningLog log;
    // The first play creates the album with serial 40. The other 29 only raise its count, and the
    // first-spin date stays at that of the first play, 600'000'000.
    log.nextSerial = 40;
    for (int i = 0; i < 30; ++i) log.recordPlay(QStringLiteral("artist"), QStringLiteral("album"), Date(600'000'000 + i));
    ASSERT_TRUE(store.saveListeningLog(log, Date(600'000'100)));
    // The state says "Artist" and "Album" while the log was filled with lower-case keys. The
    // refresh must still find the entry, otherwise the album would count as new and have no plays.
    ASSERT_TRUE(store.save(stateFor(QStringLiteral("Album"))));

    ASSERT_EQ(store.refreshEtching(o), true);
    const auto refreshed = store.load();
    ASSERT_TRUE(refreshed);
    // Checks just the start of the text, because refreshEtching takes no zone and the day could
    // differ from one machine to another.
    EXPECT_TRUE(refreshed->etching->startsWith(QStringLiteral("TN-0040 \u00B7 first spun ")));
    EXPECT_EQ(refreshed->albumPlays, 30);
    EXPECT_EQ(refreshed->wearLevel, 1);
    EXPECT_EQ(refreshed->albumFirstSpun, Date(600'000'000));

    const QByteArray before = stateBytes();
    // Nothing has changed since the last refresh, so the result is false and the file keeps the
    // same bytes.
    EXPECT_EQ(store.refreshEtching(o), false);
    EXPECT_EQ(stateBytes(), before);
}

TEST_F(RefreshEtching, AnAlbumNotYetCountedIsEtchedWithTheNextSerial)
{
    ListeningLog log;
    log.nextSerial = 8;
    ASSERT_TRUE(store.saveListeningLog(log, Date(1)));
    ASSERT_TRUE(store.save(stateFor(QStringLiteral("New Album"))));
    const Date now = Date::now();
    ASSERT_EQ(store.refreshEtching(DeckCustomization::Options()), true);
    const auto s = store.load();
    const QDate today = now.toQDateTime().toLocalTime().date();
    // Indexed by month minus one: October is numerals[9], which is "X".
    const QStringList numerals{"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    const QString expected = QStringLiteral("TN-0008 \u00B7 first spun %1 %2 %3")
                                 .arg(today.day())
                                 .arg(numerals[today.month() - 1])
                                 .arg(today.year());
    EXPECT_EQ(s->etching, expected);
    // Absent plays and wear mark an album that has not been counted yet. The log has to stay equal
    // to the saved one, so showing serial 8 does not use it up.
    EXPECT_FALSE(s->albumPlays);
    EXPECT_FALSE(s->wearLevel);
    EXPECT_EQ(store.loadListeningLog(), log);  // the log is not changed
}

TEST_F(RefreshEtching, ABlankAlbumLosesItsEtching)
{
    PlayerState s = stateFor(QStringLiteral("  "));
    s.etching = QStringLiteral("TN-0001");
    s.etchStyle = EtchStyle::gold;
    s.wearLevel = 3;
    s.albumPlays = 400;
    s.albumFirstSpun = Date(5);
    ASSERT_TRUE(store.save(s));
    ASSERT_EQ(store.refreshEtching(DeckCustomization::Options()), true);
    // The whole state must equal a fresh one, so clearing the etching facts must leave the other
    // fields, updatedAt among them, as they were.
    EXPECT_EQ(store.load(), stateFor(QStringLiteral("  ")));

    QFile::remove(dir.filePath("state.json"));
    QFile f(dir.filePath("state.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A state file that cannot be parsed gives false, the same answer as a missing one.
    f.write("{broken");
    f.close();
    EXPECT_EQ(store.refreshEtching(DeckCustomization::Options()), false);
}
