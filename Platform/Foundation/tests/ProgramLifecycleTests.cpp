/*
 * Checks how a program starts, finds its app-group folder and ends: the platform chosen from the
 * environment, the container opened from a bundle's identifier, signals turned into a normal
 * return of the event loop, and the exit code after a fatal error. Most of this acts on state of
 * the whole process, so the tests point the log and the environment elsewhere through scoped
 * objects. Results are then read from return values, the folder on disk and the recent log lines.
 */
#include "ProgramLifecycle.h"

#include "ScopedEnvironment.h"
#include "ScopedLogFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ProgramLifecycle, SignalsQuitTheEventLoopCleanly)
{
    QTemporaryDir dir;
    ScopedLogFile log(dir.filePath("lifecycle.log"));
    for (const int sig : {SIGTERM, SIGINT}) {
        // A new object for each signal, gone before the next turn, so handling must also work when
        // it is set up a second time.
        ProgramLifecycle lifecycle;
        int received = 0;
        QObject::connect(&lifecycle, &ProgramLifecycle::terminationRequested, [&](int s) { received = s; });
        // A zero timer fires only once exec is running, so the signal arrives while there is a
        // loop to quit.
        QTimer::singleShot(0, [sig] { ::kill(::getpid(), sig); });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(2); });  // only if the signal were lost
        // A clean quit returns 0 and the fallback timer 2, so the code tells them apart.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(received, sig);
    }
    const QStringList lines = Logger::recentLines(10);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("Quitting on SIGTERM"));
    EXPECT_TRUE(lines[1].endsWith("Quitting on SIGINT"));
}

TEST(ProgramLifecycle, ContainerFromTheBundlesAppGroupIdentifier)
{
    QTemporaryDir dir;
    const QString container = dir.filePath("group");
    ScopedEnvironment env("RUDODOR_APP_GROUP_DIR", container.toUtf8());
    const Bundle good(std::nullopt, {{"OrvoAppGroupID", "group.com.brovik.rudodor"}});

    // Opening in the existing mode reports a missing folder as an error and does not make it,
    // which the check after the log scope confirms.
    const auto missing = ProgramLifecycle::openContainer(good, ProgramLifecycle::Container::existing);
    EXPECT_FALSE(missing.has_value());
    {
        ScopedLogFile log(dir.filePath("reader.log"));
        EXPECT_EQ(ProgramLifecycle::existingContainer(good, Logger("saver")), std::nullopt);
        EXPECT_EQ(Logger::recentLines(5).filter("notice [saver] App-group container not available yet").size(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(container));

    const auto made = ProgramLifecycle::openContainer(good, ProgramLifecycle::Container::create);
    ASSERT_TRUE(made.has_value()) << made.error().toStdString();
    EXPECT_EQ(*made, container);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(container).constData(), &st), 0);
    // The mask 07777 keeps the set-id and sticky bits in the comparison too, so the mode must be
    // exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(ProgramLifecycle::openContainer(good, ProgramLifecycle::Container::existing), made);
    EXPECT_EQ(ProgramLifecycle::existingContainer(good, Logger("saver")), *made);

    // No identifier, a number in place of text, a path that climbs out, and empty text. The
    // container exists by now and the environment still names it, so a refusal comes from the
    // identifier and not from a missing folder.
    for (const QVariantMap& info : {QVariantMap{}, QVariantMap{{"OrvoAppGroupID", 7}}, QVariantMap{{"OrvoAppGroupID", "../x"}},
                                    QVariantMap{{"OrvoAppGroupID", ""}}}) {
        EXPECT_FALSE(ProgramLifecycle::openContainer(Bundle(std::nullopt, info), ProgramLifecycle::Container::create).has_value());
        EXPECT_FALSE(ProgramLifecycle::openContainer(Bundle(std::nullopt, info), ProgramLifecycle::Container::existing).has_value());
    }
}

TEST(ProgramLifecycle, OffscreenOnlyWithoutAnyDisplay)
{
    // prepare changes the application name for the whole process, so the name is kept here and put
    // back after the loop.
    const QString savedName = QCoreApplication::applicationName();
    struct Case {
        std::optional<QByteArray> display, wayland, platform;
        ProgramLifecycle::Display wanted;
        std::optional<QByteArray> expectedPlatform;
    };
    // Offscreen is chosen only when a display is wanted and none of the three variables is set. A
    // platform already named, such as xcb, stays, and a program wanting no display leaves the
    // variable unset.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, ProgramLifecycle::Display::wanted, "offscreen"},
        {":0", std::nullopt, std::nullopt, ProgramLifecycle::Display::wanted, std::nullopt},
        {std::nullopt, "wayland-0", std::nullopt, ProgramLifecycle::Display::wanted, std::nullopt},
        {std::nullopt, std::nullopt, "xcb", ProgramLifecycle::Display::wanted, "xcb"},
        {std::nullopt, std::nullopt, std::nullopt, ProgramLifecycle::Display::none, std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env;
        // An empty optional unsets the variable, so the display of the machine running the tests
        // cannot leak into a case.
        env.set("DISPLAY", c.display).set("WAYLAND_DISPLAY", c.wayland).set("QT_QPA_PLATFORM", c.platform);
        ProgramLifecycle::prepare("rudodor-test", c.wanted);
        EXPECT_EQ(QCoreApplication::applicationName(), "rudodor-test");
        if (c.expectedPlatform) EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), *c.expectedPlatform);
        else EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
    QCoreApplication::setApplicationName(savedName);
}

TEST(ProgramLifecycle, FatalReturnsFailureAndLogsAFault)
{
    QTemporaryDir dir;
    ScopedLogFile log(dir.filePath("fatal.log"));
    // fatal returns the exit code and does not end the process itself; the caller has to return
    // it.
    EXPECT_EQ(ProgramLifecycle::fatal(Logger("app"), ProgramLifecycle::containerUnavailableMessage), 1);
    const QStringList lines = Logger::recentLines(5);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" fault [app] App Group container unavailable. Check APP_GROUP_ID in Config/Orvo.xcconfig."));
}

}  // namespace
