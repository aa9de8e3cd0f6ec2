#pragma once
// The running copies of the main program, found in the process table (/proc): processes of this user
// whose executable has the main program's file name. A copy's bundle path is its executable's path.

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>
#include <vector>

struct RunningProcess {
    qint32 pid = 0;
    // Nothing when the executable link cannot be read (the process is ending, or the table hides it).
    std::optional<QString> executablePath;
    QStringList arguments;
    // The session bus it was started on; nothing when its environment cannot be read or names none.
    std::optional<QString> sessionBus;
};

namespace RunningCopies {

// The file name of the main program's executable.
inline QString mainProgramName() { return QStringLiteral("rudodor"); }

// The first argument that makes the main program's executable its preview process: a helper that
// lives and ends with the program, not a copy of it.
inline constexpr const char* previewProcessSwitch = "--preview-pages";

// The executable of one process; nothing when its link cannot be read.
std::optional<QString> executablePath(qint32 pid, const QString& procRoot = QStringLiteral("/proc"));

// Every process in the table whose owner is `uid`.
std::vector<RunningProcess> processesOf(uid_t uid, const QString& procRoot = QStringLiteral("/proc"));

// The copies among `processes` of the program whose executable file name is `executableName`, its
// preview processes left out. When the executable link is unreadable the first argument's file name decides.
std::vector<RunningProcess> copiesOf(const QString& executableName, const std::vector<RunningProcess>& processes);

// The copies that run in the session of the bus `ownBus`: a copy started on another session bus (another
// login, or a test's private session) can neither hear this session's commands nor show its song.
// A copy whose bus is unknown counts, and all count when our own is unknown.
std::vector<RunningProcess> inSession(const std::vector<RunningProcess>& copies, const std::optional<QString>& ownBus);

// The other running copies' bundle paths, for the single-instance decision.
std::vector<std::optional<QString>> otherPaths(const std::vector<RunningProcess>& copies, qint32 ownPid);
std::vector<qint32> pids(const std::vector<RunningProcess>& copies);

// Copies of the main program run by this user in this session right now, this process included.
std::vector<RunningProcess> current();

}  // namespace RunningCopies
