/*
 * Checks the rules behind the now-playing reader: naming a player, choosing one, building the JSON
 * it writes, loading a picture, reading the command line and finding the session bus. Players are
 * described by plain strings, PlayerReading values and lambdas. File rules are tried on real
 * files, links, a pipe and a socket, made in a temporary folder that goes away with its test. The
 * tests share only the picture bytes and the file writer at the top, so they can run in any order.
 */
#include "ArtworkSource.h"
#include "BusAccess.h"
#include "HelperOptions.h"
#include "NowPlayingChoice.h"
#include "NowPlayingItem.h"
#include "PlayerIdentity.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Tests compare results with these bytes exactly and pad or re-encode them into further cases, so
// they have to stay a picture ArtworkSource accepts, and one smaller than
// ArtworkSource::byteLimit.
const QByteArray png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// Hands back the path so that a file can be made and named in one expression. The QFile closes as
// the function returns, so the bytes are written out before the caller reads them. The folder must
// exist already.
QString write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // EXPECT, not ASSERT: the fatal form returns without a value and compiles only in a void
    // function.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

}  // namespace

// The rows follow the order of the checks in bundleIdentifier: browser rule, desktop entry, bus
// name, desktop player, and last the bus name itself. "…MediaPlayer2.Spotify" without an entry
// passes the first two unmatched, is cut to "Spotify", lowered to "spotify" and found in the
// table.
TEST(PlayerIdentity, KnownPlayersGetTheIdentifiersTheProgramUses)
{
    const struct {
        const char* busName;
        const char* desktopEntry;
        const char* bundleID;
        // Three rows share the bus name "chromium.instance1" and an empty entry, so this list
        // alone decides between them. In the "code" row the entry outweighs a process called
        // "chrome".
        QStringList processes = {};  // of the name's owner
    } cases[] = {
        {"org.mpris.MediaPlayer2.spotify", "", "com.spotify.client"},
        {"org.mpris.MediaPlayer2.spotify", "spotify", "com.spotify.client"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "google-chrome", "com.google.Chrome"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "chromium.desktop", "com.google.Chrome"},
        {"org.mpris.MediaPlayer2.chromium.instance7", "brave-browser", "com.brave.Browser"},
        {"org.mpris.MediaPlayer2.chromium.instance7", "microsoft-edge", "com.microsoft.edgemac"},
        {"org.mpris.MediaPlayer2.brave.instance7", "", "com.brave.Browser"},
        {"org.mpris.MediaPlayer2.chromium.instance1", "", "com.google.Chrome", {"chrome"}},
        {"org.mpris.MediaPlayer2.chromium.instance1", "", "com.brave.Browser", {"brave"}},
        // Every other player is the desktop's music player, a program built on Chromium too, whatever
        // name it plays under; a mirror of another player is none.
        {"org.mpris.MediaPlayer2.chromium.instance1", "", "com.apple.Music", {"electron"}},
        {"org.mpris.MediaPlayer2.chromium.instance9", "code", "com.apple.Music", {"chrome"}},
        {"org.mpris.MediaPlayer2.brave", "vlc", "com.apple.Music"},
        {"org.mpris.MediaPlayer2.vlc", "vlc", "com.apple.Music"},
        {"org.mpris.MediaPlayer2.firefox.instance_1_23", "firefox", "com.apple.Music"},
        {"org.mpris.MediaPlayer2.playerctld", "", "org.mpris.MediaPlayer2.playerctld"},
        {"org.mpris.MediaPlayer2.Spotify", "", "com.spotify.client"},  // names are matched regardless of case
    };
    // The lambda refers to the row, so it is good only during the call. The names are printed
    // because a failure in a loop shows the same line for whichever row caused it.
    for (const auto& c : cases)
        EXPECT_EQ(PlayerIdentity::bundleIdentifier(QString::fromLatin1(c.busName), QString::fromLatin1(c.desktopEntry),
                                                   [&] { return c.processes; }),
                  QString::fromLatin1(c.bundleID))
            << c.busName << " " << c.desktopEntry;
}

// nowPlaying weighs marks gathered over time, where a larger number is a later moment; atOnce has
// nothing but the statuses of this instant.
TEST(NowPlayingChoice, TheLastToStartPlayingWinsElseTheLastToChange)
{
    using Marks = std::vector<PlayerMarks>;
    EXPECT_EQ(NowPlayingChoice::nowPlaying({}), std::nullopt);
    // Neither has a start mark, so the later change decides: 5 beats 3.
    EXPECT_EQ(NowPlayingChoice::nowPlaying(Marks{{"a", std::nullopt, 3}, {"b", std::nullopt, 5}}), QStringLiteral("b"));
    // "a" started playing after "b", even though "b" changed since (its volume, say).
    EXPECT_EQ(NowPlayingChoice::nowPlaying(Marks{{"a", 4, 4}, {"b", 2, 9}}), QStringLiteral("a"));
    // A player that started and then paused still beats one that never played.
    EXPECT_EQ(NowPlayingChoice::nowPlaying(Marks{{"a", 1, 2}, {"b", std::nullopt, 9}}), QStringLiteral("a"));

    using Statuses = std::vector<std::pair<QString, QString>>;
    // The playing one wins from the last place in the list, so status goes before order.
    EXPECT_EQ(NowPlayingChoice::atOnce(Statuses{{"a", "Stopped"}, {"b", "Paused"}, {"c", "Playing"}}), QStringLiteral("c"));
    EXPECT_EQ(NowPlayingChoice::atOnce(Statuses{{"a", "Stopped"}, {"b", "Paused"}}), QStringLiteral("b"));
    // With none playing or paused the first in the list is taken. An empty status is what the
    // "get" command passes for a player whose status could not be read.
    EXPECT_EQ(NowPlayingChoice::atOnce(Statuses{{"a", ""}, {"b", "Stopped"}}), QStringLiteral("a"));
    EXPECT_EQ(NowPlayingChoice::atOnce({}), std::nullopt);
}

// One reading is reused and changed a field at a time, so the steps depend on their order.
TEST(NowPlayingItem, StreamPayloadCarriesThePositionWithTheMomentItWasRead)
{
    PlayerReading reading;
    reading.bundleID = QStringLiteral("com.spotify.client");
    reading.status = QStringLiteral("Playing");
    reading.metadata = {{QStringLiteral("xesam:title"), QStringLiteral("Song")}};
    // Microseconds in, seconds out: 42,750,000 / 1,000,000 = 42.75.
    reading.positionMicroseconds = 42'750'000;
    const QDateTime readAt = QDateTime::fromString(QStringLiteral("2025-03-01T12:00:05.250Z"), Qt::ISODateWithMs);

    QJsonObject p = NowPlayingItem::streamPayload(reading, readAt);
    EXPECT_EQ(p.value("bundleIdentifier").toString(), QStringLiteral("com.spotify.client"));
    EXPECT_EQ(p.value("title").toString(), QStringLiteral("Song"));
    EXPECT_EQ(p.value("playing").toBool(), true);
    EXPECT_DOUBLE_EQ(p.value("elapsedTime").toDouble(), 42.75);
    EXPECT_EQ(p.value("timestamp").toString(), QStringLiteral("2025-03-01T12:00:05.250Z"));

    // Just after a track's start: the position and its moment, nothing raised to a whole second.
    reading.positionMicroseconds = 100'000;
    // The stamp is written in UTC: 12:00:05.900 at +01:00 is 11:00:05.900Z, with its milliseconds
    // kept.
    const QDateTime late = QDateTime::fromString(QStringLiteral("2025-03-01T12:00:05.900+01:00"), Qt::ISODateWithMs);
    p = NowPlayingItem::streamPayload(reading, late);
    EXPECT_DOUBLE_EQ(p.value("elapsedTime").toDouble(), 0.1);
    EXPECT_EQ(p.value("timestamp").toString(), QStringLiteral("2025-03-01T11:00:05.900Z"));
    // Put back because the paused case below expects 42.75 again.
    reading.positionMicroseconds = 42'750'000;

    reading.status = QStringLiteral("Paused");
    p = NowPlayingItem::streamPayload(reading, readAt);
    EXPECT_EQ(p.value("playing").toBool(), false);
    EXPECT_DOUBLE_EQ(p.value("elapsedTime").toDouble(), 42.75);

    // Without a position both keys are left out, since the timestamp only says when the position
    // was read.
    reading.positionMicroseconds.reset();
    p = NowPlayingItem::streamPayload(reading, readAt);
    EXPECT_FALSE(p.contains("elapsedTime"));
    EXPECT_FALSE(p.contains("timestamp"));

    // The reading end works line by line, so the single newline must be the last byte; one inside
    // the JSON would cut the object in two.
    const QByteArray line = NowPlayingItem::line(p);
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_EQ(QJsonDocument::fromJson(line).object().value("payload").toObject(), p);
    // An empty payload still gets its wrapper and its newline.
    EXPECT_EQ(NowPlayingItem::line(QJsonObject()), QByteArray("{\"payload\":{}}\n"));
}

TEST(NowPlayingItem, GetItemJoinsArtistsAndCarriesThePictureInBase64)
{
    PlayerReading reading;
    reading.bundleID = QStringLiteral("org.mpris.MediaPlayer2.vlc");
    // The artists are a string list, the form PlayerBus::plain gives the bus's "as" values, and
    // come out joined by a comma and a space.
    reading.metadata = {{QStringLiteral("xesam:title"), QStringLiteral("Song")},
                        {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("A"), QStringLiteral("B")}},
                        {QStringLiteral("xesam:album"), QStringLiteral("Album")}};
    const QJsonObject with = QJsonDocument::fromJson(NowPlayingItem::item(reading, png)).object();
    EXPECT_EQ(with.value("artist").toString(), QStringLiteral("A, B"));
    EXPECT_EQ(with.value("album").toString(), QStringLiteral("Album"));
    EXPECT_EQ(QByteArray::fromBase64(with.value("artworkData").toString().toLatin1()), png);
    // Without a picture the key is absent rather than empty, and the other fields stay.
    const QJsonObject without = QJsonDocument::fromJson(NowPlayingItem::item(reading, std::nullopt)).object();
    EXPECT_FALSE(without.contains("artworkData"));
    EXPECT_EQ(without.value("title").toString(), QStringLiteral("Song"));
}

TEST(ArtworkSource, TakesLocalImagesAndDataAddressesOnly)
{
    QTemporaryDir dir;
    const QString image = write(dir.filePath("cover.png"), png);
    const QString text = write(dir.filePath("notes.txt"), "not a picture at all");
    const QString dataAddress = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());

    EXPECT_EQ(ArtworkSource::fromArtAddress(QUrl::fromLocalFile(image).toString()), png);
    // The host "localhost" counts as this machine, like the empty host in the address before it;
    // "otherhost" below does not.
    EXPECT_EQ(ArtworkSource::fromArtAddress(QStringLiteral("file://localhost") + image), png);
    EXPECT_EQ(ArtworkSource::fromArtAddress(dataAddress), png);

    // Declared type and content must both fit: the picture's bytes under "text/plain" are refused,
    // and so is plain text under "image/png". A data address also needs its base64 mark, even when
    // real picture bytes follow.
    const QString refused[] = {
        QUrl::fromLocalFile(text).toString(),
        QUrl::fromLocalFile(dir.filePath("missing.png")).toString(),
        QUrl::fromLocalFile(dir.path()).toString(),
        QStringLiteral("file://otherhost") + image,
        QStringLiteral("http://127.0.0.1:9/cover.png"),
        QStringLiteral("https://i.scdn.co/image/ab67616d00001e02"),
        QStringLiteral("ftp://example.com/a.png"),
        image,  // a bare path is no address
        QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(png.toBase64()),
        QStringLiteral("data:image/png,") + QString::fromLatin1(png),
        QStringLiteral("data:image/png;base64,!!!!"),
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("plain text").toBase64()),
        QString(),
    };
    for (const QString& address : refused)
        EXPECT_FALSE(ArtworkSource::fromArtAddress(address)) << address.left(80).toStdString();
}

TEST(ArtworkSource, NeverFollowsALinkOrReadsAnythingButAPlainFileWithinTheLimit)
{
    QTemporaryDir dir;
    const QString image = write(dir.filePath("cover.png"), png);
    // The set-up steps are asserted because a link or pipe that was never made would be refused as
    // a missing file, and the checks below would pass without testing anything.
    ASSERT_TRUE(QFile::link(image, dir.filePath("link.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    write(dir.filePath("real/inner.png"), png);
    // Here the link is a folder in the middle of the path, while the file at its end is a plain
    // one.
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("linked")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
    // The two large files start with the picture's bytes, so size alone separates them: this one
    // is over the limit by png.size(), the next exactly at it, which is still accepted.
    QByteArray big = png;
    big.append(QByteArray(ArtworkSource::byteLimit, '\0'));
    write(dir.filePath("big.png"), big);
    QByteArray atLimit = png;
    atLimit.append(QByteArray(ArtworkSource::byteLimit - png.size(), '\0'));
    write(dir.filePath("limit.png"), atLimit);

    EXPECT_FALSE(ArtworkSource::fromFile(dir.filePath("link.png")));
    EXPECT_FALSE(ArtworkSource::fromFile(dir.filePath("linked/inner.png")));
    // The same file through its real folder is read, so the refusal just above is due to the link.
    EXPECT_TRUE(ArtworkSource::fromFile(dir.filePath("real/inner.png")));
    EXPECT_FALSE(ArtworkSource::fromFile(dir.filePath("pipe.png")));  // returns at once, never waits for a writer
    EXPECT_FALSE(ArtworkSource::fromFile(dir.filePath("big.png")));
    EXPECT_EQ(ArtworkSource::fromFile(dir.filePath("limit.png")), atLimit);
    EXPECT_FALSE(ArtworkSource::fromFile(QStringLiteral("relative/cover.png")));
}

TEST(HelperOptions, ReadsTheCommandsTheProgramSends)
{
    const auto stream = HelperOptions::parse(
        {"stream", "--no-diff", "--no-artwork", "--debounce=200", "--parent-pid=4321"});
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->command, HelperOptions::Command::stream);
    EXPECT_EQ(stream->debounceMs, 200);
    EXPECT_EQ(stream->parent, pid_t(4321));

    const auto get = HelperOptions::parse({"get"});
    ASSERT_TRUE(get);
    EXPECT_EQ(get->command, HelperOptions::Command::get);
    EXPECT_EQ(get->parent, std::nullopt);

    // With false as second argument no command word is expected and the command comes out as test,
    // which is how the bus check calls it.
    const auto check = HelperOptions::parse({"--parent-pid=77"}, false);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->command, HelperOptions::Command::test);

    // Covers an empty command line, an unknown command, debounce values that are negative, not a
    // number or too large, a stream option given to "get", and a surplus word.
    const QStringList refused[] = {
        {}, {"play"}, {"stream", "--debounce=-1"}, {"stream", "--debounce=soon"}, {"stream", "--debounce=99999"},
        {"get", "--no-diff"}, {"stream", "--parent-pid=1"}, {"stream", "--unknown"}, {"get", "extra"},
    };
    for (const QStringList& arguments : refused)
        EXPECT_FALSE(HelperOptions::parse(arguments)) << arguments.join(' ').toStdString();
    EXPECT_FALSE(HelperOptions::parse({"--debounce=5"}, false));
}

TEST(BusAccess, ThePassedAddressFirstThenTheUsersOwnSocket)
{
    // These stand in for the socket check, so the outcome does not depend on which sockets the
    // machine has.
    const auto none = [](const QString&, uid_t) { return false; };
    const auto own = [](const QString& path, uid_t uid) { return path == BusAccess::userSocketPath(uid); };
    // The passed address is kept although the check says no to everything: only the user's own
    // socket depends on it.
    EXPECT_EQ(BusAccess::candidateAddresses("unix:path=/tmp/bus", 1000, none), QStringList{"unix:path=/tmp/bus"});
    EXPECT_EQ(BusAccess::candidateAddresses("unix:path=/tmp/bus", 1000, own),
              (QStringList{"unix:path=/tmp/bus", "unix:path=/run/user/1000/bus"}));
    EXPECT_EQ(BusAccess::candidateAddresses("", 1000, own), QStringList{"unix:path=/run/user/1000/bus"});
    EXPECT_TRUE(BusAccess::candidateAddresses("", 1000, none).isEmpty());
}

TEST(BusAccess, OnlyASocketOfOurOwnCounts)
{
    QTemporaryDir dir;
    const QString socketPath = dir.filePath("bus");
    // The socket is bound but never listens, so nobody could connect to it; isOwnSocket has to
    // judge the file alone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    // Strictly smaller, so that the zeroed address keeps a closing zero byte; a temporary folder
    // with too long a path stops the test here, before the copy.
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    write(dir.filePath("file"), "x");
    ASSERT_TRUE(QFile::link(socketPath, dir.filePath("link")));

    EXPECT_TRUE(BusAccess::isOwnSocket(socketPath, ::getuid()));
    // Asking for another user id plays the part of a foreign socket without needing a second
    // account.
    EXPECT_FALSE(BusAccess::isOwnSocket(socketPath, ::getuid() + 1));
    EXPECT_FALSE(BusAccess::isOwnSocket(dir.filePath("file"), ::getuid()));
    // The link leads to the very socket accepted above and is still refused.
    EXPECT_FALSE(BusAccess::isOwnSocket(dir.filePath("link"), ::getuid()));
    EXPECT_FALSE(BusAccess::isOwnSocket(dir.filePath("missing"), ::getuid()));
    ::close(fd);
}
