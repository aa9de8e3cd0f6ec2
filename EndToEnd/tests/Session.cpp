/*
 * Runs the built programs in a private home on the shared test desktop and reads back what they do
 * through files, the log, windows and the bus. A global test environment creates the Desktop and
 * points this process at its bus before the first test, so desktop() and the session bus must not
 * be used earlier. Session::start() builds a bare environment and keeps each process in processes_
 * until stopAll(). Readers such as state() and log() return nothing while there is nothing to
 * read, which lets tests poll them through eventually().
 */
#include "Session.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <sched.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace {

// The build's programs, from the build folder the test program was made in.
QString programPath(const QString& program)
{
    // A name not listed here gives an empty path, which start() then reports as a program that did
    // not start.
    if (program == QLatin1StringView("rudodor")) return QStringLiteral(RUDODOR_PROGRAM);
    if (program == QLatin1StringView("rudodor-widgets")) return QStringLiteral(RUDODOR_WIDGETS_PROGRAM);
    if (program == QLatin1StringView("rudodor-saver")) return QStringLiteral(RUDODOR_SAVER_PROGRAM);
    return {};
}

// The desktop comes up once for the whole test program: the bus library keeps the session bus's
// address from its first use, so this process's own players must live on the one bus.
class DesktopEnvironment final : public ::testing::Environment {
public:
    // Replaces the address of any bus the test run inherited, and has to happen before Qt first
    // connects to the session bus. With no desktop the variable is left alone.
    void SetUp() override
    {
        desktop_ = std::make_unique<Desktop>();
        if (desktop_->isUp()) ::setenv("DBUS_SESSION_BUS_ADDRESS", desktop_->busAddress().toUtf8().constData(), 1);
    }
    // Stops the servers while main() still runs, rather than during static destruction.
    void TearDown() override { desktop_.reset(); }
    static inline std::unique_ptr<Desktop> desktop_;
};

// Registered during static initialization, before the tests run. The framework takes ownership of
// the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

// Valid only between SetUp() and TearDown(). The desktop may still have failed to come up, so
// tests check isUp() first.
Desktop& desktop() { return *DesktopEnvironment::desktop_; }

bool eventually(const std::function<bool()>& done, int timeoutMs) { return testsupport::waitUntil(done, timeoutMs); }

Session::Session()
{
    for (const char* folder : {"config", "data", "cache", "state", "runtime"}) QDir(home()).mkpath(QString::fromLatin1(folder));
    // The XDG rules require the runtime folder to be open to its owner alone.
    QFile::setPermissions(home() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Session::~Session() { stopAll(); }

QString Session::sharedFolder() const { return home() + QStringLiteral("/data/group.com.brovik.rudodor"); }

// A missing file, broken JSON and JSON that is not an object all give nothing, so a poll simply
// tries again.
std::optional<QJsonObject> Session::state() const
{
    QFile file(sharedFolder() + QStringLiteral("/state.json"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return std::nullopt;
    return document.object();
}

bool Session::hasSeenWelcome() const { return QFile::exists(sharedFolder() + QStringLiteral("/welcome-seen")); }

// Call it before the program starts. An empty file is enough, because hasSeenWelcome() only asks
// whether it exists.
bool Session::markWelcomeSeen() const
{
    if (!QDir().mkpath(sharedFolder())) return false;
    QFile::setPermissions(sharedFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile seen(sharedFolder() + QStringLiteral("/welcome-seen"));
    return seen.open(QIODevice::WriteOnly);
}

// Empty while there is no log yet, so callers can poll with contains().
QString Session::log(const QString& program) const
{
    QFile file(home() + QStringLiteral("/cache/rudodor/logs/") + program + QStringLiteral(".log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A log line "12 of 12 themes have their artwork" gives {12, 12}. Only the first such line counts.
std::optional<std::pair<int, int>> Session::themesWithArtwork() const
{
    static const QRegularExpression counted(QStringLiteral("(\\d+) of (\\d+) themes have their artwork"));
    const QRegularExpressionMatch match = counted.match(log());
    if (!match.hasMatch()) return std::nullopt;
    return std::pair{match.captured(1).toInt(), match.captured(2).toInt()};
}

bool isShown(xcb_window_t window)
{
    const auto w = desktop().client(window);
    return w && w->viewable;
}

// Whatever the outcome, the process is stored and a reference returned. It stays valid while
// processes_ grows, since the vector holds pointers and the QProcess objects do not move.
QProcess& Session::start(const QString& program, const QStringList& arguments, const QString& prefix, bool oneCore)
{
    // What a desktop session gives a program it starts, and nothing of the test's own.
    QProcessEnvironment env;
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    for (const char* kept : {"PATH", "LANG", "LC_ALL", "USER", "LOGNAME", "SHELL"})
        if (outer.contains(QString::fromLatin1(kept))) env.insert(QString::fromLatin1(kept), outer.value(QString::fromLatin1(kept)));
    // Without any LANG the program would run in the plain C locale, so a UTF-8 one is supplied.
    if (!env.contains(QStringLiteral("LANG"))) env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DISPLAY"), desktop().display());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop().busAddress());
    // Home and all the XDG folders lie under the session's own home, so the programs find and
    // write their files there instead of in the user's.
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home() + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home() + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));

    auto process = std::make_unique<QProcess>();
    endWithTheTests(*process);
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(home());
    // Errors show up in the test's own output, while standard output is dropped.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    if (oneCore)
        process->setChildProcessModifier([] {
            // The first processor this one may run on, alone.
            cpu_set_t allowed;
            // Runs in the child, and the affinity carries over into the program and what it
            // starts. Processor 0 may be barred, so the choice comes from the allowed set: with 4
            // and 5 allowed, it is 4. If the set cannot be read, nothing is restricted.
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed)) {
                    cpu_set_t one;
                    CPU_ZERO(&one);
                    CPU_SET(cpu, &one);
                    sched_setaffinity(0, sizeof one, &one);
                    return;
                }
        });
    // A prefix selects an installed copy: /tmp/x and rudodor give /tmp/x/bin/rudodor.
    process->start(prefix.isEmpty() ? programPath(program) : prefix + QStringLiteral("/bin/") + program, arguments);
    EXPECT_TRUE(process->waitForStarted(30'000)) << program.toStdString() << " did not start";
    processes_.push_back(std::move(process));
    return *processes_.back();
}

// The log line is the sign that launching is over. ASSERT_ only leaves this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void Session::launch(bool oneCore)
{
    start(QStringLiteral("rudodor"), {}, {}, oneCore);
    ASSERT_TRUE(eventually([&] { return log().contains(QStringLiteral("Launch tasks done")); }, 60'000))
        << "the program did not finish launching; its log:\n"
        << log().toStdString();
}

bool Session::answers(int timeoutMs)
{
    if (!main()) return false;
    // The bus name ends in the process id, so process 4242 is asked as Instance_4242 and no other
    // copy can answer for it.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.brovik.rudodor.Instance_%1").arg(main()->processId()),
                                                       QStringLiteral("/com/brovik/rudodor/Shell"),
                                                       QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    // Otherwise the bus might start a service for the name, and the answer would say nothing about
    // this process.
    call.setAutoStartService(false);
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, timeoutMs));
    // The bus itself answers beside it: a program that does not answer while the bus does is stuck.
    QDBusPendingCallWatcher bus(QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
        timeoutMs));
    // The wait outlasts the calls' own timeout by five seconds, so a call that runs out can still
    // finish with its error.
    eventually([&] { return watcher.isFinished() && bus.isFinished(); }, timeoutMs + 5000);
    // An error reply also finishes the watcher, so the reply's type is checked as well.
    const bool answered = watcher.isFinished() && watcher.reply().type() == QDBusMessage::ReplyMessage;
    if (!answered)
        ADD_FAILURE() << "the program did not answer within " << timeoutMs << " ms; the bus itself "
                      << (bus.isFinished() && bus.reply().type() == QDBusMessage::ReplyMessage ? "did" : "did not either");
    return answered;
}

// Picks the main program's windows by process id and adds each new one to seen_ by its id. Entries
// stay there after a window closes, with the title and state of the first sighting. A window that
// opens and closes between two calls is missed.
std::vector<ClientWindow> Session::windows()
{
    std::vector<ClientWindow> out;
    if (!main()) return out;
    const qint64 pid = main()->processId();
    for (const ClientWindow& w : desktop().clients())
        if (w.pid == pid) out.push_back(w);
    for (const ClientWindow& w : out)
        if (std::none_of(seen_.begin(), seen_.end(), [&](const ClientWindow& s) { return s.id == w.id; })) seen_.push_back(w);
    return out;
}

// Hidden windows are not offered to the predicate. The result is a snapshot from the moment of the
// match, or nothing on a timeout.
std::optional<ClientWindow> Session::waitForWindow(const std::function<bool(const ClientWindow&)>& matches, int timeoutMs)
{
    std::optional<ClientWindow> found;
    eventually(
        [&] {
            for (const ClientWindow& w : windows())
                if (w.viewable && matches(w)) {
                    found = w;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// Compares the whole title, after client() has cut the program's name off its end.
std::optional<ClientWindow> Session::waitForWindowTitled(const QString& title, int timeoutMs)
{
    return waitForWindow([&](const ClientWindow& w) { return w.title == title; }, timeoutMs);
}

// Ends the latest started first and waits for each before going on. Finished processes are
// skipped, so calling it again, as the destructor does, is harmless. Needing SIGKILL counts as a
// test failure.
void Session::stopAll()
{
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        QProcess& p = **it;
        if (p.state() == QProcess::NotRunning) continue;
        p.terminate();
        if (!p.waitForFinished(30'000)) {
            ADD_FAILURE() << "A program did not end on SIGTERM";
            p.kill();
            p.waitForFinished(10'000);
        }
    }
}

// Reads the whole process table first, then climbs from each process towards the root. With 10 the
// parent of 20 and 20 of 30, root 10 gives 20 and 30, but not 10 itself.
std::map<qint64, ProcessEntry> processesBelow(qint64 root)
{
    std::map<qint64, ProcessEntry> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid)), command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A process can end between the listing and this read, and is then left out.
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly)) continue;
        // The command name may itself hold spaces and brackets, so the split starts after the last
        // bracket: "42 (a b) S 7 …" leaves "S 7 …", whose second field is the parent, 7.
        const QByteArray line = stat.readAll();
        // After the command name: the state, then the parent.
        all[pid] = {line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong(), command.readAll()};
    }
    std::map<qint64, ProcessEntry> below;
    for (const auto& [pid, e] : all)
        for (qint64 up = e.parent; up > 1 && all.count(up); up = all[up].parent)
            if (up == root) {
                below[pid] = e;
                break;
            }
    return below;
}

// The kernel separates the arguments with NUL bytes, which become spaces here.
QString commandText(const ProcessEntry& e) { return QString::fromUtf8(e.commandLine).replace(QChar(0), QChar(' ')).trimmed(); }
bool isEngine(const ProcessEntry& e) { return e.commandLine.contains("QtWebEngineProcess"); }
