// What the share menu hands the desktop over the session bus, with the desktop's services faked on
// the test's own bus: the call reaches the service with the file, and it is sent without waiting, so
// that a bus that does not answer (here: its daemon stopped) never freezes the window.

#include "ShareDesktop.h"

#include <FakeBusService.h>
#include <SessionBusPause.h>
#include <TestSupport.h>

#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Records each call it is sent and answers it.
struct RecordingService {
    QMutex lock;
    std::vector<QDBusMessage> calls;
    FakeBusService service;

    RecordingService(const QString& name, const QString& path)
        : service(name, path, [this](const QDBusMessage& call) -> std::optional<QDBusMessage> {
              QMutexLocker hold(&lock);
              calls.push_back(call);
              return call.createReply(QVariantList{QVariant::fromValue(QDBusObjectPath(QStringLiteral("/request/1")))});
          })
    {
    }
    std::optional<QDBusMessage> first()
    {
        QMutexLocker hold(&lock);
        if (calls.empty()) return std::nullopt;
        return calls.front();
    }
};

ino_t inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(ShareDesktop, OpenWithAndShowInFilesReachTheDesktopWithoutWaitingForTheBus)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Rudodor Card.png"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
    }
    struct Case {
        const char* name;
        QString service, path, member;
        void (*act)(const QString&);
        // Whether the call names the file.
        std::function<bool(const QDBusMessage&)> namesFile;
    };
    const std::vector<Case> cases{
        {"Open With…", QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
         QStringLiteral("OpenFile"), &ShareDesktop::openWith,
         [&](const QDBusMessage& call) {
             const auto fd = qdbus_cast<QDBusUnixFileDescriptor>(call.arguments().value(1));
             struct stat st {};
             return fd.isValid() && ::fstat(fd.fileDescriptor(), &st) == 0 && st.st_ino == inode(file) &&
                    qdbus_cast<QVariantMap>(call.arguments().value(2)).value(QStringLiteral("ask")).toBool();
         }},
        {"Show in Files", QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
         QStringLiteral("ShowItems"), &ShareDesktop::showInFiles,
         [&](const QDBusMessage& call) {
             return call.arguments().value(0).toStringList() == QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingService desktop(c.service, c.path);
        {
            // Were the call to wait for the bus, it would come back only when the bus gave up on it,
            // and then take the fallback instead.
            SessionBusPause pause;
            ASSERT_TRUE(pause.paused());
            c.act(file);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return desktop.first().has_value(); }, 20000));
        const QDBusMessage call = *desktop.first();
        EXPECT_EQ(call.member(), c.member);
        EXPECT_TRUE(c.namesFile(call));
    }
}
