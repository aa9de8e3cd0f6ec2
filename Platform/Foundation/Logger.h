#pragma once
// Category loggers of the subsystem "com.brovik.rudodor". Lines go to standard error (on a terminal or
// under the journal) and to a small rolling file per program that the diagnostics report reads back.
//
// Formats follow the unified log: "%{public}s", "%{private}s", "%{private,mask.hash}s", "%ld", "%f",
// "%.*f", "%{bool}d", ... Strings are private unless marked public, numbers public unless marked private.
// A private value is written as "<private>", a masked one as a short hash salted per process.

#include "Date.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One argument of a log message, kept with its kind so the privacy defaults can follow it.
class LogArgument {
public:
    enum class Kind { string, signedInteger, unsignedInteger, floating, boolean };

    LogArgument(const QString& s) : kind_(Kind::string), string_(s) {}
    LogArgument(QStringView s) : kind_(Kind::string), string_(s.toString()) {}
    LogArgument(QLatin1StringView s) : kind_(Kind::string), string_(s) {}
    LogArgument(const char* s) : kind_(Kind::string), string_(s ? QString::fromUtf8(s) : QStringLiteral("(null)")) {}
    LogArgument(const std::string& s) : kind_(Kind::string), string_(QString::fromStdString(s)) {}
    LogArgument(bool b) : kind_(Kind::boolean), signed_(b ? 1 : 0) {}
    LogArgument(double d) : kind_(Kind::floating), floating_(d) {}
    LogArgument(float f) : kind_(Kind::floating), floating_(f) {}
    template <std::signed_integral I>
    LogArgument(I i) : kind_(Kind::signedInteger), signed_(i) {}
    template <std::unsigned_integral I>
        requires(!std::same_as<I, bool>)
    LogArgument(I i) : kind_(Kind::unsignedInteger), unsigned_(i) {}

    Kind kind() const { return kind_; }
    const QString& string() const { return string_; }
    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asDouble() const;
    QString natural() const;  // the value in its own plain form

private:
    Kind kind_;
    QString string_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double floating_ = 0;
};

class Logger;

// One line as this process logged it, kept in memory for the diagnostics report.
struct LogEntry {
    Date date;
    int level = 0;  // Logger::Level
    QString category;
    QString message;  // privacy already applied
};

class Logger {
public:
    enum class Level { debug, info, notice, error, fault };

    // "com.brovik.rudodor"
    static QString subsystem();

    // The category must outlive the logger (a string literal).
    explicit Logger(const char* category) : category_(category) {}
    const char* category() const { return category_; }

    // Timings and failures of presses, reloads and scene reveals; made once per process.
    static const Logger& latency();

    template <class... Args>
    void debug(const char* format, const Args&... args) const { send(Level::debug, format, args...); }
    template <class... Args>
    void info(const char* format, const Args&... args) const { send(Level::info, format, args...); }
    template <class... Args>
    void notice(const char* format, const Args&... args) const { send(Level::notice, format, args...); }
    template <class... Args>
    void error(const char* format, const Args&... args) const { send(Level::error, format, args...); }
    template <class... Args>
    void fault(const char* format, const Args&... args) const { send(Level::fault, format, args...); }
    template <class... Args>
    void log(Level level, const char* format, const Args&... args) const { send(level, format, args...); }

    void write(Level level, const char* format, std::span<const LogArgument> arguments) const;

    // The message as it is written, privacy applied; no timestamp, level or category.
    static QString formatMessage(const char* format, std::span<const LogArgument> arguments);
    static QString levelName(Level level);

    // The last `maxLines` lines of this program's log file and its rotated predecessor, oldest first;
    // with `since`, only lines stamped at or after it.
    static QStringList recentLines(int maxLines, std::optional<Date> since = std::nullopt);

    // This process's own lines, oldest first, from a ring of the last `recentEntryCapacity`; with
    // `since`, only those logged at or after it. Unlike recentLines(), never another run's lines.
    static std::vector<LogEntry> recentEntries(std::optional<Date> since = std::nullopt);
    static constexpr int recentEntryCapacity = 2000;

    // ---- Process-wide settings ----
    // The log file: $XDG_CACHE_HOME/rudodor/logs/<program>.log, the program being the application name.
    static QString defaultLogFilePath();
    static QString logFilePath();
    static void setLogFilePath(const QString& path);  // empty: back to the default
    // Standard error is used when it is a terminal or the journal is attached, unless set here.
    static bool writesToStandardError();
    static void setWritesToStandardError(std::optional<bool> enabled);
    // Lines below this level are dropped (debug lines are kept only when asked for).
    static void setMinimumLevel(Level level);
    static Level minimumLevel();
    // The file is moved to "<file>.1" when a line would take it past this size.
    static constexpr qint64 defaultMaximumFileSize = 512 * 1024;
    static void setMaximumFileSize(qint64 bytes);

private:
    template <class... Args>
    void send(Level level, const char* format, const Args&... args) const
    {
        if (level < minimumLevel()) return;
        if constexpr (sizeof...(Args) == 0) {
            write(level, format, {});
        } else {
            const LogArgument arguments[] = {LogArgument(args)...};
            write(level, format, arguments);
        }
    }

    const char* category_;
};
