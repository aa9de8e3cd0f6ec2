#pragma once
// What the widget-host benchmarks read of their own process: resident memory, CPU time, and the
// timers and paints that would wake it.

#include <QEvent>
#include <QFile>
#include <QObject>

#include <sys/resource.h>

namespace hostbench {

inline long rssKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Counts what would wake the host: timers and paints, on any object of the process.
class WakeCounter : public QObject {
public:
    int timers = 0;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) ++timers;
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) ++paints;
        return false;
    }
};

}  // namespace hostbench
