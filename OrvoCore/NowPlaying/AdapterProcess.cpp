/*
 * Starts the helper through a small Perl watchdog, reads its output, reports its end, and clears
 * away helpers left running without a watchdog. The object holds the write end of a lifetime pipe;
 * when that closes, by end(), the destructor or the death of this program, the watchdog kills the
 * helper. Handlers are set before launch, which spawns the watchdog and has threads started to
 * read and to wait. Those threads share Output and Waiter with the object, so they may outlive it.
 * The sweep is separate: killStale judges process snapshots read from /proc.
 */
#include "NowPlaying/AdapterProcess.h"

#include "NowPlaying/HelperParts.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the helper as its child in a group of its own, and kills that group as soon as its standard
// input (our lifetime pipe) becomes readable: we never write, so that means closed or died. It sleeps
// in select until the pipe or the child's process descriptor wakes it, so an idle program wakes no
// more often than its own timers ask; only a kernel without process descriptors makes it look at the
// child ten times a second.
constexpr const char* watchdog = R"PERL(use strict;
use warnings;
use POSIX ();
my $stopping = 0;
$SIG{TERM} = $SIG{INT} = sub { $stopping = 1 };
my $child = fork;
die "Cannot start adapter: $!" unless defined $child;
if ($child == 0) {
    $SIG{TERM} = $SIG{INT} = 'DEFAULT';
    POSIX::setpgid(0, 0) or POSIX::_exit(1);
    open(STDIN, '<', '/dev/null') or POSIX::_exit(1);
    exec { '/usr/bin/perl' } '/usr/bin/perl', @ARGV or POSIX::_exit(1);
}
POSIX::setpgid($child, $child);
close STDOUT;
close STDERR;
my $ends = syscall(434, $child, 0);
my $status = 1;
while (!$stopping) {
    my $ended = waitpid($child, POSIX::WNOHANG());
    if ($ended == $child) {
        $status = POSIX::WIFSIGNALED($?) ? 128 + POSIX::WTERMSIG($?) : POSIX::WEXITSTATUS($?);
        last;
    }
    last if $ended < 0;
    my $in = '';
    vec($in, fileno(STDIN), 1) = 1;
    vec($in, $ends, 1) = 1 if $ends >= 0;
    my $ready = select($in, undef, undef, $ends >= 0 ? undef : 0.1);
    last if $ready > 0 && vec($in, fileno(STDIN), 1);
    # A lifetime pipe that cannot be watched cannot tell us when to stop: stop now rather than spin.
    last if $ready < 0 && !$!{EINTR};
}
kill 'KILL', -$child;
waitpid($child, 0);
exit $status;
)PERL";

QString systemError(const char* what, int error)
{
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Marking the descriptor -1 makes a second call do nothing, so it cannot close a number that has
// since been given to another file.
void closeQuietly(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool hasControlCharacter(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

// The thread is never joined, so the work must own or share what it touches. A refusal by the
// system comes back as false, and launch then undoes what it had set up.
bool AdapterProcess::startDetachedThread(std::function<void()> work)
{
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The reading end of the run's standard output, read on a thread of its own until end of file or stop.
struct AdapterProcess::Output {
    OutputHandler chunk;
    EndOfOutput atEnd;
    std::recursive_mutex mutex;  // held while a handler runs; a handler may stop its own reading
    std::atomic<bool> stopped{false};
    // An event descriptor polled next to the pipe, so that stop() can end a wait that has no time
    // limit.
    int wake = -1;
    int readEnd = -1;

    // Runs once the object and the reading thread have both let go, so the wake descriptor is not
    // closed under a running poll.
    ~Output()
    {
        closeQuietly(wake);
        closeQuietly(readEnd);
    }

    // Taking the mutex waits for a handler running on the reading thread, so once this returns to
    // another thread no handler runs or starts. Called from inside a handler it passes, as the
    // mutex is recursive, and the loop ends after that handler returns. The write follows the
    // flag, so the woken loop finds it set.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        if (wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
        }
    }

    void run()
    {
        pollfd fds[2] = {{readEnd, POLLIN, 0}, {wake, POLLIN, 0}};
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        while (!stopped) {
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents != 0) break;
            if (fds[0].revents == 0) continue;
            const ssize_t n = ::read(readEnd, buffer.data(), size_t(buffer.size()));
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            std::lock_guard lock(mutex);
            // A stop may have come between the read and the lock; the bytes just read are then
            // dropped.
            if (stopped) break;
            if (n > 0) {
                if (chunk) chunk(QByteArray(buffer.constData(), n));
                continue;
            }
            // Reached at end of file (n is 0) and on a read error that is not retried above; both
            // count as the end of output.
            if (atEnd) atEnd();
            break;
        }
        closeQuietly(readEnd);
    }
};

struct AdapterProcess::Waiter {
    std::mutex mutex;
    TerminationHandler handler;

    // The handler is moved out under the lock and called after it, so it runs at most once each
    // time it is set and may itself set another without a deadlock.
    void report(Termination termination)
    {
        TerminationHandler h;
        {
            std::lock_guard lock(mutex);
            h = std::move(handler);
            handler = nullptr;
        }
        if (h) h(termination);
    }
};

AdapterProcess::AdapterProcess(const QStringList& arguments, ThreadStarter startThread)
    : arguments_(arguments), startThread_(std::move(startThread)), waiter_(std::make_shared<Waiter>())
{
    int fds[2];
    // Close-on-exec, so that no other child of ours holds the pipe open behind the watchdog's back.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        lifetimeError_ = systemError("lifetime pipe", errno);
        return;
    }
    lifetimeRead_ = fds[0];
    lifetimeWrite_ = fds[1];
}

AdapterProcess::~AdapterProcess()
{
    // Closing the write end is what stops the helper. Nothing here waits for that; the waiting
    // thread still reports the end through its share of the Waiter.
    closeQuietly(lifetimeRead_);
    closeQuietly(lifetimeWrite_);
    if (output_) output_->stop();
}

QString AdapterProcess::watchdogProgram() { return QString::fromUtf8(watchdog); }

QStringList AdapterProcess::interpreterArguments(const QStringList& helperArguments)
{
    // After "--" the helper's arguments reach the watchdog as @ARGV, which it passes to a second
    // interpreter. isWatchdogOf relies on this layout: "-e" at 1, the program at 2, "--" at 3, the
    // helper's arguments from 4 on.
    return QStringList{QStringLiteral("-e"), watchdogProgram(), QStringLiteral("--")} + helperArguments;
}

QStringList AdapterProcess::environment()
{
    // This list is the whole environment of the run; other variables of this program are not
    // passed on. A bus address that is empty or holds a control character is left out.
    QStringList env{QStringLiteral("PATH=/usr/bin:/bin")};
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus.isEmpty() && !hasControlCharacter(bus))
        env << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + QString::fromLocal8Bit(bus);
    return env;
}

std::optional<qint64> AdapterProcess::processIdentifier() const
{
    // This is the watchdog's process, not the helper's, and the number stays after the run has
    // ended.
    if (pid_ < 0) return std::nullopt;
    return pid_;
}

void AdapterProcess::readOutput(OutputHandler chunk, EndOfOutput atEnd)
{
    if (pid_ >= 0) return;
    output_ = std::make_shared<Output>();
    output_->chunk = std::move(chunk);
    output_->atEnd = std::move(atEnd);
}

void AdapterProcess::stopReadingOutput()
{
    if (output_) output_->stop();
}

void AdapterProcess::setTerminationHandler(TerminationHandler handler)
{
    // An end that is reported while no handler is set is lost, so set it before launch.
    std::lock_guard lock(waiter_->mutex);
    waiter_->handler = std::move(handler);
}

// Sets up the output pipe and its reader if output is wanted, spawns the watchdog, then starts the
// thread that waits for it. A failure comes back as a text, and the termination handler is not
// called for it.
std::expected<void, QString> AdapterProcess::launch()
{
    if (pid_ >= 0) return std::unexpected(QStringLiteral("already launched"));
    if (lifetimeRead_ < 0 || lifetimeWrite_ < 0)
        return std::unexpected(lifetimeError_.isEmpty() ? QStringLiteral("lifetime pipe closed") : lifetimeError_);

    int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullDevice < 0) return std::unexpected(systemError("/dev/null", errno));
    int outRead = -1;
    int outWrite = -1;
    if (output_) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            const int error = errno;
            closeQuietly(nullDevice);
            return std::unexpected(systemError("output pipe", error));
        }
        outRead = fds[0];
        outWrite = fds[1];
        output_->wake = ::eventfd(0, EFD_CLOEXEC);
        if (output_->wake < 0) {
            const int error = errno;
            closeQuietly(nullDevice);
            closeQuietly(outRead);
            closeQuietly(outWrite);
            return std::unexpected(systemError("output pipe", error));
        }
        // The reader starts before the helper does: a helper whose output nobody reads would be reported
        // as launched, and whoever waits for its answer would wait for good.
        output_->readEnd = outRead;
        if (!startThread_([output = output_] { output->run(); })) {
            closeQuietly(nullDevice);
            closeQuietly(output_->readEnd);
            closeQuietly(outWrite);
            return std::unexpected(QStringLiteral("no thread to read the helper's output"));
        }
    }

    // argv and envp hold bare pointers into these arrays, so the arrays must live until the spawn
    // returns.
    std::vector<QByteArray> argumentBytes{QByteArray(interpreter)};
    for (const QString& a : interpreterArguments(arguments_)) argumentBytes.push_back(QFile::encodeName(a));
    std::vector<QByteArray> environmentBytes;
    for (const QString& e : environment()) environmentBytes.push_back(QFile::encodeName(e));
    std::vector<char*> argv;
    for (QByteArray& a : argumentBytes) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& e : environmentBytes) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A duplicate made by dup2 does not carry close-on-exec, so descriptors 0 to 2 survive the
    // exec while the ones they came from close.
    posix_spawn_file_actions_adddup2(&actions, lifetimeRead_, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outWrite >= 0 ? outWrite : nullDevice, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, nullDevice, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors some library opened without close-on-exec stay ours: a pipe held open by the helper
    // would never report its end to whoever else reads it.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Whatever this program blocks or handles, the watchdog starts with the defaults.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the spawn would ignore the mask and the set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, interpreter, &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeQuietly(nullDevice);
    // Our own copy of the write end must go, or the reader would never see end of file.
    closeQuietly(outWrite);
    if (spawned != 0) {
        if (output_) output_->stop();  // no end of output is reported for a run that never started
        return std::unexpected(systemError(interpreter, spawned));
    }
    pid_ = pid;
    // Only the watchdog holds the read end now, so our closing the write end reaches it alone.
    closeQuietly(lifetimeRead_);

    // Captures the Waiter and the pid but not the object, which may be gone before the run ends.
    // waitpid also collects the watchdog, so that it does not stay a zombie.
    const bool waiting = startThread_([waiter = waiter_, pid] {
        int status = 0;
        pid_t ended;
        do {
            ended = ::waitpid(pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        Termination termination{false, 1};
        if (ended == pid) {
            // True only when the watchdog itself was killed. A helper that dies of signal 9 on its
            // own shows up as an exit with 128 + 9 = 137, because the watchdog turns the signal
            // into an exit status.
            if (WIFSIGNALED(status))
                termination = {true, WTERMSIG(status)};
            else if (WIFEXITED(status))
                termination = {false, WEXITSTATUS(status)};
        }
        waiter->report(termination);
    });
    if (!waiting) {
        // Without a thread to wait for it the run could never be reported: let it go at once.
        if (output_) output_->stop();
        // The watchdog sees the pipe close, kills the helper and exits, which lets the wait below
        // finish.
        closeQuietly(lifetimeWrite_);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return std::unexpected(QStringLiteral("no thread to wait for the helper"));
    }
    return {};
}

std::expected<void, QString> AdapterProcess::end()
{
    if (lifetimeWrite_ < 0) return std::unexpected(QStringLiteral("lifetime pipe already closed"));
    // The member is cleared before the close, so a failing close is not tried again and a second
    // call reports the pipe as closed. This only asks for the end; the termination handler tells
    // when it has come.
    const int fd = lifetimeWrite_;
    lifetimeWrite_ = -1;
    closeQuietly(lifetimeRead_);
    if (::close(fd) != 0) return std::unexpected(systemError("lifetime pipe", errno));
    return {};
}

// ---- The sweep ----

namespace {

std::optional<QByteArray> readWhole(const QString& path, qint64 limit = 1 << 20)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(limit);
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result becomes a QString, so the type is spelled out: with
    // auto, hasError would be asked before anything was decoded.
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<quint64> bootTime(const QString& procRoot)
{
    const auto stat = readWhole(procRoot + QStringLiteral("/stat"));
    if (!stat) return std::nullopt;
    for (const QByteArray& line : stat->split('\n'))
        if (line.startsWith("btime ")) {
            bool ok = false;
            const quint64 seconds = line.mid(6).trimmed().toULongLong(&ok);
            if (ok) return seconds;
        }
    return std::nullopt;
}

}  // namespace

std::optional<AdapterProcess::Snapshot> AdapterProcess::Snapshot::read(qint32 pid, const QString& procRoot)
{
    // Gives nothing as soon as one part is missing or unreadable, and also for a process of
    // another user or another program, so the sweep passes over those.
    if (pid <= 0) return std::nullopt;
    const QString folder = procRoot + QLatin1Char('/') + QString::number(pid);

    // The command name in parentheses may itself hold spaces and parentheses: the fields follow the last one.
    const auto stat = readWhole(folder + QStringLiteral("/stat"));
    if (!stat) return std::nullopt;
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0) return std::nullopt;
    // The offset of 2 skips the parenthesis and the space. In "42 (a) b) S 7 ..." the fields start
    // at "S", so fields[1] is the parent 7 and fields[19] the start time in ticks.
    const QList<QByteArray> fields = stat->mid(close + 2).trimmed().split(' ');
    // From the state on: state, ppid, ..., the start time is the 20th.
    if (fields.size() < 20) return std::nullopt;
    bool parentOK = false;
    bool startOK = false;
    const qint32 parent = fields[1].toInt(&parentOK);
    const quint64 startTicks = fields[19].toULongLong(&startOK);
    if (!parentOK || !startOK) return std::nullopt;

    const auto status = readWhole(folder + QStringLiteral("/status"));
    if (!status) return std::nullopt;
    std::optional<quint32> user;
    for (const QByteArray& line : status->split('\n'))
        if (line.startsWith("Uid:")) {
            const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
            bool ok = false;
            const quint32 real = ids.value(0).toUInt(&ok);
            if (ok) user = real;
            break;
        }
    if (!user) return std::nullopt;

    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(folder + QStringLiteral("/exe")).constData(), link.data(),
                                 size_t(link.size()));
    if (n <= 0 || n >= link.size()) return std::nullopt;
    QString executable = QString::fromUtf8(link.left(n));
    // How the kernel shows an executable replaced on disk since (an update of the interpreter).
    if (executable.endsWith(QLatin1StringView(" (deleted)"))) executable.chop(10);

    if (*user != ::getuid() || executable != QLatin1StringView(interpreter)) return std::nullopt;

    auto commandLine = readWhole(folder + QStringLiteral("/cmdline"), qint64(4) << 20);
    // Each argument ends in a zero byte. Without one at the end the text may have been cut or
    // rewritten, so it is not compared.
    if (!commandLine || commandLine->isEmpty() || !commandLine->endsWith('\0')) return std::nullopt;
    commandLine->chop(1);
    QStringList arguments;
    for (const QByteArray& part : commandLine->split('\0')) {
        const auto text = strictUtf8(part);
        if (!text) return std::nullopt;
        arguments << *text;
    }

    const auto boot = bootTime(procRoot);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || ticksPerSecond <= 0) return std::nullopt;
    const quint64 hz = quint64(ticksPerSecond);

    Snapshot s;
    s.pid = pid;
    s.parent = parent;
    s.user = *user;
    // With 100 ticks a second, a boot at 1700000000 and 12345 ticks, the start is 1700000123
    // seconds and 45 * 1000000 / 100 = 450000 microseconds.
    s.startedSeconds = *boot + startTicks / hz;
    s.startedMicroseconds = (startTicks % hz) * 1'000'000 / hz;
    s.executable = executable;
    s.arguments = arguments;
    return s;
}

bool AdapterProcess::isWatchdogOf(const Snapshot& watchdog, const Snapshot& helper)
{
    const QStringList& w = watchdog.arguments;
    // The arguments must agree one for one once the interpreter's name is skipped on the helper's
    // side and four entries on the watchdog's. The program text at w[2] is not compared.
    return watchdog.pid == helper.parent && watchdog.user == helper.user &&
           watchdog.executable == QLatin1StringView(interpreter) && w.size() >= 4 &&
           w[1] == QLatin1StringView("-e") && w[3] == QLatin1StringView("--") &&
           w.mid(4) == helper.arguments.mid(1);
}

bool AdapterProcess::isStale(const Snapshot& snapshot, const QString& copies, const std::optional<Snapshot>& parent)
{
    if (snapshot.pid < 2) return false;
    // A helper under its living watchdog is spared. Parent 1 means the watchdog is gone, and a
    // parent that is no matching watchdog counts the same.
    const bool watched = snapshot.parent != 1 && parent && isWatchdogOf(*parent, snapshot);
    if (watched) return false;
    if (snapshot.user != ::getuid()) return false;
    if (snapshot.executable != QLatin1StringView(interpreter)) return false;
    const QStringList& a = snapshot.arguments;
    if (a.size() < 5) return false;
    const NowPlayingParts copied = NowPlayingParts::named(copies);
    // A helper's arguments are the interpreter, the three parts named for these copies, then the
    // command. A watchdog has "-e" at a[1], so it fails here and is not killed itself.
    if (a[1] != copied.script || a[2] != copied.framework || a[3] != copied.testClient) return false;
    return a[4] == QLatin1StringView("stream") || a[4] == QLatin1StringView("get") ||
           a[4] == QLatin1StringView("test");
}

AdapterProcess::ProcessTable AdapterProcess::ProcessTable::system()
{
    ProcessTable table;
    table.pids = [] {
        std::vector<qint32> out;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            const qint32 pid = entry.toInt(&numeric);
            if (numeric && pid > 0) out.push_back(pid);
        }
        return out;
    };
    table.snapshot = [](qint32 pid) { return Snapshot::read(pid); };
    table.kill = [](qint32 pid) { ::kill(pid, SIGKILL); };
    return table;
}

void AdapterProcess::killStale(const QString& copies, const ProcessTable& table)
{
    if (!table.pids || !table.snapshot || !table.kill) return;
    for (const qint32 pid : table.pids()) {
        const auto first = table.snapshot(pid);
        if (!first) continue;
        const std::optional<Snapshot> parent = first->parent > 1 ? table.snapshot(first->parent) : std::nullopt;
        if (!isStale(*first, copies, parent)) continue;
        // The process is read again right before the kill and must compare equal, since its number
        // may have passed to another process in the meantime.
        const auto second = table.snapshot(pid);
        if (second && *second == *first) table.kill(pid);
    }
}
