#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#if ORVO_TEST_APP == 1
#include <QGuiApplication>
#elif ORVO_TEST_APP == 2
#include <QApplication>
#endif

#include <cstdlib>
#include <string_view>

namespace {
QTemporaryDir* g_home = nullptr;
}

namespace testsupport {

QString testHome() { return g_home ? g_home->path() : QString(); }

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace testsupport

int main(int argc, char** argv)
{
    // Settings, data and caches of the tests live in a folder of their own.
    QTemporaryDir home;
    g_home = &home;
    const QByteArray base = home.path().toUtf8();
    setenv("HOME", base.constData(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").constData(), 1);
    setenv("XDG_STATE_HOME", (base + "/state").constData(), 1);
    setenv("RUDODOR_APP_GROUP_DIR", (base + "/group").constData(), 1);
    // Marks the process as a test host: the shared store never resolves the user's real container here.
    setenv("RUDODOR_TEST_HOST", "1", 1);
    // The offscreen platform's own screen (800 × 800 points) is smaller than a desktop's, and windows
    // open no larger than their screen: it stands for the 1920 × 1080 screen the desktop tests use.
    const char* platform = getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform) == "offscreen") {
        const QByteArray screen = base + "/offscreen-screen.json";
        QFile file(QString::fromUtf8(screen));
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).constData(), 1);
    }

#if ORVO_TEST_APP == 1
    QGuiApplication app(argc, argv);
#elif ORVO_TEST_APP == 2
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleMock(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    g_home = nullptr;
    return rc;
}
