#pragma once
// A process and every process below it (the browser engine's zygotes, renderers and helpers),
// read from /proc, and the processor time they have used together.

#include <QDir>
#include <QFile>

#include <map>
#include <set>
#include <unistd.h>

namespace bench {

inline std::set<qint64> processTree(qint64 root)
{
    std::map<qint64, qint64> parent;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // After the command name: state, then the parent.
        parent[pid] = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    }
    std::set<qint64> out;
    for (const auto& [pid, up] : parent)
        for (qint64 p = pid; p > 1; p = parent.count(p) ? parent[p] : 0)
            if (p == root) {
                out.insert(pid);
                break;
            }
    return out;
}

// Processor seconds (user and system) the tree has used.
inline double treeSeconds(qint64 root)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    for (qint64 pid : processTree(root)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // After the command name: utime is the 12th field, stime the 13th.
        total += (fields.value(11).toDouble() + fields.value(12).toDouble()) / tick;
    }
    return total;
}

}  // namespace bench
