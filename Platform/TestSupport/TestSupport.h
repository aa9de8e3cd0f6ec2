#pragma once
// Shared helpers for the test programs.

#include <QDir>
#include <functional>
#include <QString>
#include <QTemporaryDir>
#include <QFile>

#include <sys/stat.h>

namespace testsupport {

// The private home that the test entry point made for this run (XDG_* folders point inside it).
QString testHome();

// Runs the Qt event loop until pred() holds or the time-out passes; returns pred()'s last value.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 3000);

// The permission bits of a file or folder (0 when it cannot be read).
inline mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

#ifdef ORVO_TEST_BINARY_DIR
// Where a drawing sheet named `name` goes: the "sheets" folder at the top of the build folder.
inline QString sheetPath(const QString& name)
{
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    return dir.filePath(QStringLiteral("sheets/") + name);
}
#endif

}  // namespace testsupport
