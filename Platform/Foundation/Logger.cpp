/*
 * Formats log messages and sends each to a file, to standard error when wanted, and to an
 * in-memory ring of recent entries. A write first checks the level, then turns the printf-like
 * format and its typed arguments into one line, hiding or hashing values as their markers ask, and
 * only then takes the lock to output it. File, ring and overrides live in one process-wide sink
 * guarded by a mutex; the minimum level alone is atomic. The mutex is not recursive, so functions
 * that lock it must not be called while it is held.
 */
#include "Logger.h"

#include "Xdg.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// ---- Arguments -------------------------------------------------------------------------------

std::int64_t LogArgument::asSigned() const
{
    switch (kind_) {
    case Kind::signedInteger:
    case Kind::boolean: return signed_;
    // Values above the signed maximum wrap to negative: 2^64 - 1 becomes -1.
    case Kind::unsignedInteger: return std::int64_t(unsigned_);
    // The fraction is cut off, so 2.9 gives 2; NaN and infinities have no integer form and give 0.
    case Kind::floating: return std::isfinite(floating_) ? std::int64_t(floating_) : 0;
    case Kind::string: return 0;
    }
    return 0;
}

std::uint64_t LogArgument::asUnsigned() const
{
    // Negative numbers wrap around, so -1 becomes 2^64 - 1, which prints under %x as sixteen f
    // digits.
    return kind_ == Kind::unsignedInteger ? unsigned_ : std::uint64_t(asSigned());
}

double LogArgument::asDouble() const
{
    switch (kind_) {
    case Kind::floating: return floating_;
    case Kind::unsignedInteger: return double(unsigned_);
    case Kind::signedInteger:
    case Kind::boolean: return double(signed_);
    case Kind::string: return 0;
    }
    return 0;
}

QString LogArgument::natural() const
{
    switch (kind_) {
    case Kind::string: return string_;
    case Kind::signedInteger: return QString::number(signed_);
    case Kind::unsignedInteger: return QString::number(unsigned_);
    // 17 significant digits are enough to tell any two doubles apart.
    case Kind::floating: return QString::number(floating_, 'g', 17);
    case Kind::boolean: return signed_ ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

// ---- Formatting ------------------------------------------------------------------------------

namespace {

constexpr int maxWidth = 256;  // keeps a stray width or precision from blowing up a line

const QByteArray& hashSalt()
{
    // Drawn once per process: equal values hash alike within one run, but hashes from different
    // runs cannot be matched. The 16 bytes are filled as four 32-bit numbers.
    static const QByteArray salt = [] {
        QByteArray s(16, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(s.data()), s.size() / 4);
        return s;
    }();
    return salt;
}

QString maskHash(const QString& value)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(hashSalt());
    h.addData(value.toUtf8());
    // Six bytes encode to exactly eight base64 characters, with no padding.
    const QByteArray digest = h.result().left(6).toBase64();
    return QStringLiteral("<mask.hash: '%1'>").arg(QString::fromLatin1(digest));
}

// printf of one number with our own length modifier, so the caller's format never reaches printf unchecked.
template <class T>
QString printNumber(const std::string& flags, int width, int precision, const char* length, char conversion, T value)
{
    // Built in a QByteArray: g++ 12 reports a false overflow for std::string concatenation here.
    QByteArray pattern("%");
    // Rebuilds the pattern from parsed parts: flags "-", width 8, precision 2 and conversion f
    // give "%-8.2f". A negative width or precision is left out. Length and conversion must match
    // the type of the value, since printf cannot check it.
    pattern.append(flags.data(), qsizetype(flags.size()));
    if (width >= 0) pattern.append(QByteArray::number(width));
    if (precision >= 0) pattern.append('.').append(QByteArray::number(precision));
    pattern.append(length);
    pattern.append(conversion);
    // Room for the longest case: the largest double has 309 digits before the point, and with 256
    // after it, a point and a sign it still fits in 576 bytes.
    char buffer[2 * maxWidth + 64];
    const int n = std::snprintf(buffer, sizeof buffer, pattern.constData(), value);
    if (n < 0) return {};
    // snprintf returns the length it wanted, which may exceed the buffer, so the count is capped
    // at what was really stored.
    return QString::fromLatin1(buffer, std::min<int>(n, int(sizeof buffer) - 1));
}

QString pad(QString text, int width, bool left)
{
    // Text already wide enough is kept whole, and a width of -1 (none given) never pads.
    if (width > text.size()) {
        const QString fill(width - text.size(), QLatin1Char(' '));
        text = left ? text + fill : fill + text;
    }
    return text;
}

// Line breaks and other control characters inside a value would forge extra log lines.
QString escapeControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n') out += QLatin1StringView("\\n");
        else if (c == u'\r') out += QLatin1StringView("\\r");
        else if (c == u'\t') out += c;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else out += c;
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

QString Logger::subsystem() { return QStringLiteral("com.brovik.rudodor"); }

const Logger& Logger::latency()
{
    static const Logger logger("latency");
    return logger;
}

QString Logger::levelName(Level level)
{
    switch (level) {
    case Level::debug: return QStringLiteral("debug");
    case Level::info: return QStringLiteral("info");
    case Level::notice: return QStringLiteral("notice");
    case Level::error: return QStringLiteral("error");
    case Level::fault: return QStringLiteral("fault");
    }
    return {};
}

QString Logger::formatMessage(const char* format, std::span<const LogArgument> arguments)
{
    QString out;
    if (!format) return out;
    size_t next = 0;
    // Arguments are used up strictly in order: a star width first, then a star precision, then the
    // value. Once they run out this gives null.
    auto take = [&]() -> const LogArgument* { return next < arguments.size() ? &arguments[next++] : nullptr; };

    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* run = p;
            while (*p && *p != '%') ++p;
            out += QString::fromUtf8(run, p - run);
            continue;
        }
        // The start of the placeholder is remembered so that a malformed one can be printed as
        // written.
        const char* start = p++;
        if (*p == '%') {
            out += QLatin1Char('%');
            ++p;
            continue;
        }

        std::string modifiers;
        if (*p == '{') {
            const char* close = std::strchr(p, '}');
            // Without a closing brace there is no telling where the placeholder ends, so the rest
            // of the format is printed as it stands.
            if (!close) {
                out += QString::fromUtf8(start);
                break;
            }
            modifiers.assign(p + 1, close);
            p = close + 1;
        }
        std::string flags;
        while (*p && std::strchr("-+ #0", *p)) flags += *p++;
        while (*p == '\'') ++p;  // grouping is not offered
        // -1 stands for no width.
        int width = -1;
        if (*p == '*') {
            const LogArgument* w = take();
            width = w ? int(w->asSigned()) : -1;
            // As in printf, a negative star width means left alignment: -8 becomes the flag "-"
            // and width 8.
            if (width < 0 && w) {
                flags += '-';
                width = -width;
            }
            ++p;
        } else if (isDigit(*p)) {
            width = 0;
            while (isDigit(*p)) width = std::min(width * 10 + (*p++ - '0'), maxWidth);
        }
        // -1 stands for no precision, while a lone "." means 0. A negative star precision, or one
        // whose argument is missing, counts as none.
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                const LogArgument* pr = take();
                precision = pr ? int(pr->asSigned()) : -1;
                ++p;
            } else {
                while (isDigit(*p)) precision = std::min(precision * 10 + (*p++ - '0'), maxWidth);
            }
            precision = std::min(precision, maxWidth);
        }
        // Widths written as digits were capped while being read; this catches those that came from
        // a star argument.
        width = std::min(width, maxWidth);
        while (*p && std::strchr("hlqLzjt", *p)) ++p;  // the argument carries its own size
        const char conversion = *p;
        // The end of the string is tested first because strchr would find the terminating zero and
        // accept it. An unsupported conversion is echoed and takes no value argument.
        if (!conversion || !std::strchr("diuoxXfFeEgGaAcsSp@", conversion)) {
            out += QString::fromUtf8(start, (conversion ? p + 1 : p) - start);
            if (conversion) ++p;
            continue;
        }
        ++p;

        bool markedPublic = false, markedPrivate = false, masked = false, asBool = false, asYesNo = false;
        // Unknown modifiers are ignored, so a misspelt "public" leaves a string private.
        for (const QString& m : QString::fromStdString(modifiers).split(QLatin1Char(','))) {
            const QString mod = m.trimmed();
            if (mod == u"public") markedPublic = true;
            else if (mod == u"private" || mod == u"sensitive") markedPrivate = true;
            else if (mod == u"mask.hash") masked = true;
            else if (mod == u"bool") asBool = true;
            else if (mod == u"BOOL") asYesNo = true;
        }

        const LogArgument* a = take();
        if (!a) {
            out += QStringLiteral("<missing>");
            continue;
        }
        const bool leftAlign = flags.find('-') != std::string::npos;
        const bool isString = a->kind() == LogArgument::Kind::string;
        QString value;
        if ((asBool || asYesNo) && !isString) {
            // Both readings are needed: 0.5 is 0 as an integer but still counts as true.
            const bool b = a->asSigned() != 0 || a->asDouble() != 0;
            value = pad(asYesNo ? (b ? QStringLiteral("YES") : QStringLiteral("NO"))
                                : (b ? QStringLiteral("true") : QStringLiteral("false")), width, leftAlign);
        } else if (isString || conversion == 's' || conversion == 'S' || conversion == '@') {
            value = a->natural();
            // Precision limits strings as in printf: "%.3s" turns "abcdef" into "abc". This comes
            // before hashing, so a mask covers just the part kept.
            if (isString && precision >= 0) value.truncate(precision);
            value = pad(value, width, leftAlign);
        } else if (conversion == 'c') {
            // The mask keeps the value within a single UTF-16 unit, which is all a QChar holds.
            value = pad(QString(QChar(char32_t(a->asUnsigned() & 0xffff))), width, leftAlign);
        } else if (std::strchr("di", conversion)) {
            // The argument's real kind wins over the conversion: 2.5 under %d prints "2.5" instead
            // of being cut to 2.
            value = a->kind() == LogArgument::Kind::floating
                        ? pad(a->natural(), width, leftAlign)
                        : printNumber(flags, width, precision, "ll", 'd', static_cast<long long>(a->asSigned()));
        } else if (std::strchr("uoxX", conversion)) {
            value = a->kind() == LogArgument::Kind::floating
                        ? pad(a->natural(), width, leftAlign)
                        : printNumber(flags, width, precision, "ll", conversion, static_cast<unsigned long long>(a->asUnsigned()));
        } else if (conversion == 'p') {
            value = printNumber(flags, width, -1, "ll", 'x', static_cast<unsigned long long>(a->asUnsigned()));
            // Trimming first keeps space padding from landing between "0x" and the digits.
            value = QStringLiteral("0x") + value.trimmed();
        } else {
            // Only the floating conversions are left here; an integer is widened, so 3 under
            // "%.1f" prints "3.0".
            value = printNumber(flags, width, precision, "", conversion, a->asDouble());
        }

        // A mask outranks private, and private outranks public. Unmarked strings are hidden while
        // unmarked numbers are shown.
        const bool isPrivate = masked || markedPrivate || (!markedPublic && isString);
        // Padding is trimmed so that the same value hashes alike whatever its width.
        if (masked) out += maskHash(value.trimmed());
        else if (isPrivate) out += QStringLiteral("<private>");
        else out += value;
    }
    return escapeControls(out);
}

// ---- Output ----------------------------------------------------------------------------------

namespace {

// State shared by all loggers. Its methods take no lock themselves: the caller must hold the
// mutex.
struct Sink {
    std::mutex mutex;
    QString pathOverride;
    QString openPath;
    int fd = -1;
    qint64 size = 0;
    std::optional<bool> stderrOverride;
    qint64 maximumSize = Logger::defaultMaximumFileSize;
    // The ring of this process's lines: `ringNext` is where the next one goes once it is full.
    std::vector<LogEntry> ring;
    std::size_t ringNext = 0;
    // Atomic because each write reads it before taking the lock. The environment variable counts
    // by being present, whatever its value, and is read once, when the sink is created.
    std::atomic<int> minimumLevel{int(qEnvironmentVariableIsSet("RUDODOR_LOG_DEBUG") ? Logger::Level::debug
                                                                                    : Logger::Level::info)};

    void close()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
        openPath.clear();
        size = 0;
    }

    bool open(const QString& path)
    {
        // Closing first means a failure below leaves no descriptor, so the next append tries
        // again.
        close();
        const QString folder = QFileInfo(path).absolutePath();
        if (!Xdg::makePrivateFolder(folder)) return false;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // O_APPEND puts each write at the file's current end even when another process writes too.
        // The mode given here applies only to a newly created file, hence the fchmod for an
        // existing one.
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::fchmod(fd, 0600);
        struct stat st {};
        size = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
        openPath = path;
        return true;
    }

    void append(const QString& path, const QByteArray& line)
    {
        if (fd < 0 || openPath != path) {
            if (!open(path)) return;
        }
        // An empty file takes a line of any length; otherwise one longer than the limit would
        // cause a rotation each time. With a limit of 1000, a file of 950 bytes and a line of 80
        // go on to the check below.
        if (size > 0 && size + line.size() > maximumSize) {
            // Another copy of the program may have written too; only its real size counts.
            struct stat st {};
            if (::fstat(fd, &st) == 0) size = st.st_size;
            if (size + line.size() > maximumSize) {
                // The rename replaces any earlier ".1" file, so one older file is kept. The
                // descriptor still points to the renamed file until open() replaces it.
                const QByteArray from = QFile::encodeName(path);
                const QByteArray to = QFile::encodeName(path + QStringLiteral(".1"));
                ::rename(from.constData(), to.constData());
                if (!open(path)) return;
            }
        }
        const ssize_t n = ::write(fd, line.constData(), size_t(line.size()));
        if (n > 0) size += n;
    }
};

Sink& sink()
{
    static Sink* s = new Sink;  // never destroyed: loggers may write during static destruction
    return *s;
}

QString programName()
{
    const QString name = QCoreApplication::applicationName();
    // The name becomes part of a path, so an unsuitable one gives way to a fixed name.
    return Xdg::isSafeFileName(name) ? name : QStringLiteral("rudodor");
}

bool stderrWanted()
{
    // Decided once per process. systemd sets JOURNAL_STREAM when output goes to its journal, where
    // there is no terminal to detect.
    static const bool wanted = ::isatty(STDERR_FILENO) || qEnvironmentVariableIsSet("JOURNAL_STREAM");
    return wanted;
}

}  // namespace

void Logger::write(Level level, const char* format, std::span<const LogArgument> arguments) const
{
    // Filtering comes before formatting, so dropped messages cost little.
    if (level < minimumLevel()) return;
    const Date now = Clock::systemNow();
    const QString stamp = now.toQDateTime().toString(Qt::ISODateWithMs);
    const QString category = QString::fromUtf8(category_);
    const QString message = formatMessage(format, arguments);
    const QString line = QStringLiteral("%1 %2 [%3] %4\n").arg(stamp, levelName(level), category, message);
    const QByteArray bytes = line.toUtf8();
    // Must come before the lock below: logFilePath() takes the same mutex and would deadlock.
    const QString path = logFilePath();

    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.stderrOverride.value_or(stderrWanted())) {
        const ssize_t ignored = ::write(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
        (void)ignored;
    }
    s.append(path, bytes);
    // The ring gets the entry even if the file could not be opened, and holds the message with
    // private values already hidden.
    LogEntry entry{now, int(level), category, message};
    if (s.ring.size() < std::size_t(recentEntryCapacity)) {
        s.ring.push_back(std::move(entry));
    } else {
        // Once the ring is full, ringNext marks the oldest entry, which is overwritten.
        s.ring[s.ringNext] = std::move(entry);
        s.ringNext = (s.ringNext + 1) % s.ring.size();
    }
}

std::vector<LogEntry> Logger::recentEntries(std::optional<Date> since)
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::vector<LogEntry> out;
    out.reserve(s.ring.size());
    for (std::size_t i = 0; i < s.ring.size(); ++i) {
        // Walks from oldest to newest: with three slots and ringNext at 1, the order is 1, 2, 0.
        // Until the ring is full ringNext is 0, so this is plain order.
        const LogEntry& e = s.ring[(s.ringNext + i) % s.ring.size()];
        if (!since || !(e.date < *since)) out.push_back(e);
    }
    return out;
}

QStringList Logger::recentLines(int maxLines, std::optional<Date> since)
{
    if (maxLines <= 0) return {};
    const QString path = logFilePath();
    QByteArray content;
    {
        std::lock_guard lock(sink().mutex);
        // The rotated file is older and is read first, keeping lines in order of writing. The lock
        // keeps this process from rotating between the two reads.
        for (const QString& file : {path + QStringLiteral(".1"), path}) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) content += f.readAll();
        }
    }
    QStringList lines;
    for (const QByteArray& raw : content.split('\n')) {
        if (raw.isEmpty()) continue;
        const QString line = QString::fromUtf8(raw);
        if (since) {
            // The stamp is the first space-separated field, as write() lays it out. With a start
            // date given, lines lacking a valid stamp are skipped.
            const QDateTime stamp = QDateTime::fromString(line.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
            if (!stamp.isValid() || Date::fromQDateTime(stamp) < *since) continue;
        }
        lines << line;
    }
    // Cut after the date filter, keeping the newest lines.
    if (lines.size() > maxLines) lines = lines.mid(lines.size() - maxLines);
    return lines;
}

QString Logger::defaultLogFilePath()
{
    return Xdg::cacheHome() + QStringLiteral("/rudodor/logs/") + programName() + QStringLiteral(".log");
}

QString Logger::logFilePath()
{
    {
        Sink& s = sink();
        std::lock_guard lock(s.mutex);
        // An empty override means the default path.
        if (!s.pathOverride.isEmpty()) return s.pathOverride;
    }
    return defaultLogFilePath();
}

void Logger::setLogFilePath(const QString& path)
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.pathOverride = path;
    // Closing makes the next write open the new file.
    s.close();
}

bool Logger::writesToStandardError()
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    return s.stderrOverride.value_or(stderrWanted());
}

void Logger::setWritesToStandardError(std::optional<bool> enabled)
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // An empty value returns to automatic detection.
    s.stderrOverride = enabled;
}

void Logger::setMinimumLevel(Level level) { sink().minimumLevel = int(level); }

Logger::Level Logger::minimumLevel() { return Level(sink().minimumLevel.load()); }

void Logger::setMaximumFileSize(qint64 bytes)
{
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // Zero or a negative size restores the default limit; the next append applies it.
    s.maximumSize = bytes > 0 ? bytes : defaultMaximumFileSize;
}
