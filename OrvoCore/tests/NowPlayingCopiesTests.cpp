/*
 * Checks how the helper's script, framework and test program are copied from a bundle into a
 * working folder and compared with SHA-256 digests before their paths are handed out. Intact
 * copies are used again; otherwise the folder is made anew from the bundle and checked, and a
 * mismatch gives nothing. Shipped builds a small bundle in a temporary folder with digests to
 * match, and the tests then alter the bundle, the copies or the folder and call prepare() again.
 * The last test uses the real bundled files instead.
 */
#include "NowPlaying/NowPlayingTrigger.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

QString sha256(const QByteArray& bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); }

// ASSERT_TRUE needs a void function and on failure leaves only this helper, so the calling test
// goes on. With the default permissions a rewritten file also loses its execute bits.
void put(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    f.setPermissions(permissions);
}

// A file that can't be opened reads as empty, so a missing copy fails a comparison with its
// expected bytes.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat looks at a link itself and not at its target. A failure gives 0.
ino_t inode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

const QByteArray scriptBytes = "#!/usr/bin/perl\nexit 0;\n";
// The literal is split because E is also a hex digit: written in one piece, "\x7fE" would be read
// as one longer escape.
const QByteArray readerBytes = "\x7f" "ELF reader";
const QByteArray libraryBytes = "a library beside it";
const QByteArray testBytes = "\x7f" "ELF test program";
const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;

// The helper's files as a bundle carries them, and the digests built with them.
struct Shipped {
    // Has to stay the first member, since the initialisers below call it. It also removes the
    // whole tree when the test ends.
    QTemporaryDir dir;
    NowPlayingParts parts{dir.filePath("bundle/nowplaying-helper.pl"), dir.filePath("bundle/Frameworks/NowPlayingReader.framework"),
                          dir.filePath("bundle/Helpers/nowplaying-test")};
    QString copies = dir.filePath("group/now-playing-helper");
    // The digests come from the constants, not from the files, so a later change to a file doesn't
    // carry over into them. The framework's are keyed by path relative to the framework folder.
    HelperIntegrity integrity{sha256(scriptBytes),
                              {{"nowplaying-reader", sha256(readerBytes)}, {"lib/libreader.so", sha256(libraryBytes)}},
                              sha256(testBytes)};

    Shipped()
    {
        put(parts.script, scriptBytes);
        put(parts.framework + "/nowplaying-reader", readerBytes, executable);
        put(parts.framework + "/lib/libreader.so", libraryBytes);
        put(parts.testClient, testBytes, executable);
    }
    std::optional<NowPlayingParts> prepare() const { return NowPlayingTrigger::copyParts(parts, copies, integrity); }
    // The three parts lie in different subfolders of the bundle, but in() puts them side by side,
    // each under its own last name.
    NowPlayingParts target() const { return parts.in(copies); }
};

}  // namespace

TEST(NowPlayingCopies, AFirstPreparationCopiesAllThreeAndChecksThem)
{
    Shipped s;
    const auto prepared = s.prepare();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(*prepared, s.target());
    EXPECT_EQ(prepared->script, s.copies + "/nowplaying-helper.pl");
    EXPECT_EQ(prepared->framework, s.copies + "/NowPlayingReader.framework");
    EXPECT_EQ(prepared->testClient, s.copies + "/nowplaying-test");
    EXPECT_EQ(contents(prepared->script), scriptBytes);
    EXPECT_EQ(contents(prepared->framework + "/lib/libreader.so"), libraryBytes);
    EXPECT_EQ(contents(prepared->testClient), testBytes);
    // The execute bits have to come along with the bytes, or the copied test program could not be
    // started.
    EXPECT_TRUE(QFileInfo(prepared->framework + "/nowplaying-reader").isExecutable());
    EXPECT_TRUE(QFileInfo(prepared->testClient).isExecutable());
}

TEST(NowPlayingCopies, IntactCopiesAreUsedAsTheyAreExtraFilesIncluded)
{
    Shipped s;
    ASSERT_TRUE(s.prepare());
    // Serves as a marker: it survives only if the folder is left alone. The same file must vanish
    // when a changed copy is replaced.
    put(s.copies + "/stray.txt", "left by someone");
    const ino_t before = inode(s.target().script);
    ASSERT_TRUE(s.prepare());
    // The same inode shows that the script was not deleted and copied again; equal bytes alone
    // would not.
    EXPECT_EQ(inode(s.target().script), before);
    EXPECT_TRUE(QFile::exists(s.copies + "/stray.txt"));
}

TEST(NowPlayingCopies, AChangedCopyIsReplacedFromTheBundle)
{
    const struct {
        const char* name;
        QString (*file)(const NowPlayingParts&);
    } tampered[] = {
        {"script", [](const NowPlayingParts& p) { return p.script; }},
        {"reader", [](const NowPlayingParts& p) { return p.framework + "/nowplaying-reader"; }},
        {"library", [](const NowPlayingParts& p) { return p.framework + "/lib/libreader.so"; }},
        {"test program", [](const NowPlayingParts& p) { return p.testClient; }},
    };
    for (const auto& t : tampered) {
        // A new bundle and folder for each row, so that just one file differs from its digest at a
        // time.
        Shipped s;
        ASSERT_TRUE(s.prepare()) << t.name;
        put(s.copies + "/stray.txt", "left by someone");
        const QString copy = t.file(s.target());
        const QByteArray original = contents(copy);
        put(copy, "changed after the copy");
        // The change has to be noticed here, or the next preparation would take the folder as
        // intact and use it again.
        EXPECT_FALSE(NowPlayingTrigger::checks(s.target(), s.integrity)) << t.name;
        const auto prepared = s.prepare();
        ASSERT_TRUE(prepared) << t.name;
        EXPECT_EQ(contents(copy), original) << t.name;
        EXPECT_FALSE(QFile::exists(s.copies + "/stray.txt")) << t.name;  // the folder was made anew
    }
}

TEST(NowPlayingCopies, FilesThatDoNotMatchTheDigestsAreNeverYielded)
{
    const struct {
        const char* name;
        void (*change)(Shipped&);
    } cases[] = {
        {"script", [](Shipped& s) { put(s.parts.script, "#!/usr/bin/perl\nsystem('x');\n"); }},
        {"reader", [](Shipped& s) { put(s.parts.framework + "/nowplaying-reader", "other reader", executable); }},
        {"extra file in the framework", [](Shipped& s) { put(s.parts.framework + "/plugin.so", "more code"); }},
        {"missing framework file", [](Shipped& s) { QFile::remove(s.parts.framework + "/lib/libreader.so"); }},
        {"test program", [](Shipped& s) { put(s.parts.testClient, "other test", executable); }},
        {"link in the framework",
         [](Shipped& s) {
             // The library has to go first, as QFile::link doesn't replace an existing file.
             QFile::remove(s.parts.framework + "/lib/libreader.so");
             QFile::link(s.parts.testClient, s.parts.framework + "/lib/libreader.so");
         }},
    };
    for (const auto& c : cases) {
        Shipped s;
        c.change(s);
        EXPECT_FALSE(s.prepare()) << c.name;
        // The first try may leave a folder behind; the second must not take it for a finished
        // copy.
        EXPECT_FALSE(s.prepare()) << c.name;  // at every preparation
    }
}

TEST(NowPlayingCopies, ABundleFileThatCannotBeCopiedYieldsNothing)
{
    Shipped s;
    // The script is copied before the test program, so it is already in the folder when the
    // copying stops.
    QFile::remove(s.parts.testClient);
    EXPECT_FALSE(s.prepare());
    EXPECT_TRUE(QFile::exists(s.target().script));  // the folder stays as far as it got
}

TEST(NowPlayingCopies, ALinkInPlaceOfTheFolderIsRemovedNotFollowed)
{
    Shipped s;
    const QString elsewhere = s.dir.filePath("precious");
    put(elsewhere + "/keep.txt", "the user's");
    // The link needs its parent folder, which no preparation has made yet.
    QDir().mkpath(QFileInfo(s.copies).path());
    ASSERT_TRUE(QFile::link(elsewhere, s.copies));
    const auto prepared = s.prepare();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(contents(elsewhere + "/keep.txt"), QByteArray("the user's"));
    EXPECT_FALSE(QFileInfo(s.copies).isSymLink());
    // Copying through the link would have put the script into the user's folder.
    EXPECT_FALSE(QFile::exists(elsewhere + "/nowplaying-helper.pl"));
}

TEST(NowPlayingCopies, PreparationsAtTheSameTimeNeverSpoilEachOther)
{
    Shipped s;
    for (int round = 0; round < 5; ++round) {
        QDir(s.copies).removeRecursively();  // every preparation finds nothing and would copy
        // The threads only count; the comparison waits until they have been joined. All eight must
        // succeed, so a preparation that finds another's half-made folder may not give up.
        std::atomic<int> yielded{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                if (s.prepare()) ++yielded;
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(yielded, 8) << round;
    }
}

TEST(NowPlayingCopies, TheShippedDigestsMatchTheBuiltHelper)
{
    const auto parts = NowPlayingTrigger::bundledParts(Bundle::main());
    ASSERT_TRUE(parts) << "the helper's files are built into the resources";
    EXPECT_TRUE(NowPlayingTrigger::checks(*parts));
    // A SHA-256 digest has 32 bytes, written as 64 hex digits.
    EXPECT_EQ(HelperIntegrity::shipped().expectedScriptDigest.size(), 64);
}
