#pragma once
// Looking at processes from the tests of the now-playing helper.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace nowplayingtests {

// The state letter of /proc/<pid>/stat; 0 when the process is not there.
inline char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line[close + 2] : 0;
}

// Gone, or only waiting to be reaped by whoever adopted it.
inline bool isGone(qint64 pid)
{
    const char state = processState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

// The live processes whose parent is `parent`.
inline QList<qint32> childrenOf(qint64 parent)
{
    QList<qint32> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint32 pid = entry.toInt(&numeric);
        if (!numeric || isGone(pid)) continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent) out << pid;
    }
    return out;
}

// While it lives, the orphans among this process's descendants are adopted by it rather than by the
// first process, as a session manager adopts them. The ones handed to reap() are waited for at the
// end, so that no test leaves a dead process behind.
class Subreaper {
public:
    Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper()
    {
        for (const qint64 pid : adopted_) {
            QDeadlineTimer deadline(2000);
            while (::waitpid(pid_t(pid), nullptr, WNOHANG) == 0 && !deadline.hasExpired()) QThread::msleep(5);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    Subreaper(const Subreaper&) = delete;
    Subreaper& operator=(const Subreaper&) = delete;

    void reap(qint64 pid) { adopted_ << pid; }

private:
    QList<qint64> adopted_;
};

}  // namespace nowplayingtests
