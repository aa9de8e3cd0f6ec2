#pragma once
// Sends this process's log lines to a file of the test's own for one scope, and not to standard error.

#include "Logger.h"

#include <QString>

class ScopedLogFile {
public:
    explicit ScopedLogFile(const QString& path)
    {
        Logger::setLogFilePath(path);
        Logger::setWritesToStandardError(false);
    }
    ~ScopedLogFile()
    {
        Logger::setLogFilePath({});
        Logger::setWritesToStandardError(std::nullopt);
        Logger::setMaximumFileSize(Logger::defaultMaximumFileSize);
        Logger::setMinimumLevel(Logger::Level::info);
    }
    ScopedLogFile(const ScopedLogFile&) = delete;
    ScopedLogFile& operator=(const ScopedLogFile&) = delete;
};
