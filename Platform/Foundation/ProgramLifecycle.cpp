/*
 * Gives a program its orderly start and end. Signals cross from handler to event loop through a
 * process-wide non-blocking pipe: the handler writes the signal number as one byte, a socket
 * notifier wakes on the read end, and the object then announces the signal and quits the
 * application. The pipe therefore has to exist before the handlers are installed, and the handlers
 * have to go before it is closed. The static helpers stand apart from this and turn a bundle's
 * identifier into a container folder, or a fatal message into an exit status.
 */
#include "ProgramLifecycle.h"

#include "AppGroup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end is used by the signal handler only; everything else happens on the event loop.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where taking locks, allocating or calling Qt could deadlock, so it makes
// a single write() call, which is async-signal-safe. SIGTERM, for example, travels as the byte 15.
void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The pipe is non-blocking, so when it is full the byte is dropped instead of hanging the
    // handler; the bytes already queued still wake the loop.
    const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
    // The interrupted code may be about to look at errno, which write() can change.
    errno = savedErrno;
}

void install(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume by themselves instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

const Logger& programLifecycleLog()
{
    static const Logger logger("lifecycle");
    return logger;
}

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a signal";
    }
}

}  // namespace

void ProgramLifecycle::prepare(const QString& programName, Display display)
{
    QCoreApplication::setApplicationName(programName);
    // A variable that is set but empty counts as absent. Qt reads the platform choice while the
    // application object is being made, so a later change would have no effect.
    if (display == Display::wanted && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

ProgramLifecycle::ProgramLifecycle(QObject* parent) : QObject(parent)
{
    // A pipe that is already open belongs to an earlier instance. This one then stays without a
    // notifier, which also tells its destructor to leave the pipe and the handlers alone.
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        programLifecycleLog().error("Quitting on signals is not available");
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ProgramLifecycle::handleSignal);
    // Installed last, once there is a pipe to write to and a notifier to read it.
    install(SIGTERM, onSignal);
    install(SIGINT, onSignal);
}

ProgramLifecycle::~ProgramLifecycle()
{
    if (!notifier_) return;
    // Default handling comes back before the descriptors are closed, otherwise a late signal would
    // write to a closed descriptor or to one reused for something else.
    install(SIGTERM, SIG_DFL);
    install(SIGINT, SIG_DFL);
    notifier_.reset();
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

void ProgramLifecycle::handleSignal()
{
    unsigned char byte = 0;
    // Drains the pipe until the non-blocking read finds nothing. Bytes after the first are read
    // and discarded, so termination is announced once even if several signals were queued.
    while (::read(g_signalPipe[0], &byte, 1) == 1) {
        if (quitting_) continue;
        quitting_ = true;
        // From now on a further signal ends the process without waiting for the event loop.
        install(SIGTERM, SIG_DFL);
        install(SIGINT, SIG_DFL);
        programLifecycleLog().notice("Quitting on %{public}s", signalName(byte));
        // Directly connected receivers run here, before the event loop is told to stop.
        emit terminationRequested(byte);
        QCoreApplication::quit();
    }
}

std::expected<QString, QString> ProgramLifecycle::openContainer(const Bundle& bundle, Container access)
{
    const QVariant identifier = bundle.objectForInfoDictionaryKey(QStringLiteral("OrvoAppGroupID"));
    // A missing key gives an invalid variant, so this one test refuses both an absent identifier
    // and one that is not text.
    if (identifier.typeId() != QMetaType::QString)
        return std::unexpected(QStringLiteral("the bundle has no text under \"OrvoAppGroupID\""));
    if (access == Container::create) return AppGroup::ensureContainer(identifier.toString());
    const auto path = AppGroup::containerURL(identifier.toString());
    if (!path) return std::unexpected(QStringLiteral("invalid app-group identifier \"%1\"").arg(identifier.toString()));
    if (!QFileInfo(*path).isDir()) return std::unexpected(QStringLiteral("%1: no such folder").arg(*path));
    return *path;
}

// Each failure of openContainer ends up as the same empty result, a malformed identifier as well
// as a missing folder; only the logged text tells them apart.
std::optional<QString> ProgramLifecycle::existingContainer(const Bundle& bundle, const Logger& logger)
{
    auto container = openContainer(bundle, Container::existing);
    if (container) return *container;
    logger.notice("App-group container not available yet: %{private}s", container.error());
    return std::nullopt;
}

int ProgramLifecycle::fatal(const Logger& logger, const char* message)
{
    // The message is passed as an argument, not as the format, so a percent sign in it is printed
    // as it stands.
    logger.fault("%{public}s", message);
    if (!Logger::writesToStandardError()) std::fprintf(stderr, "%s\n", message);
    return 1;
}
