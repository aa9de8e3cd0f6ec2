#pragma once
// A process and every process below it (the browser engine's zygotes, renderers and helpers),
// read from /proc, and the processor time they have used together.

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Processor seconds (user and system) one process has used; 0 once it is gone.
inline double processSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // After the command name: utime is the 12th field, stime the 13th.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Processor seconds (user and system) the tree has used.
inline double treeSeconds(qint64 root)
{
    double total = 0;
    for (qint64 pid : processTree(root)) total += processSeconds(pid);
    return total;
}

// The command line's argument that starts with `prefix`, without the prefix; empty when none does.
inline QString argumentOf(qint64 pid, const QByteArray& prefix)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& argument : file.readAll().split('\0'))
        if (argument.startsWith(prefix)) return QString::fromLatin1(argument.mid(prefix.size()));
    return {};
}

// What a process of the tree is: the engine's helpers say it with "--type=" ("zygote", "renderer",
// "gpu-process", "utility"). A zygote's children are forked with its command line unchanged: they are
// "zygote-forked" (renderers, or helpers started that way). Anything else is named by its program.
inline QString processKind(qint64 pid)
{
    const QString type = argumentOf(pid, "--type=");
    if (type.isEmpty()) return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (type == QLatin1StringView("zygote") && stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qint64 parent = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        if (argumentOf(parent, "--type=") == type) return QStringLiteral("zygote-forked");
    }
    return type;
}

}  // namespace bench
