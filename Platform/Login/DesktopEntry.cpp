/*
 * Converts between plain strings and the text of desktop entry files, which carry two layers of
 * escaping. A command argument first goes through execArgument for Exec quoting, then write
 * applies escapeValue to the whole value, so callers pass values without the string escape.
 * Reading reverses this: readMainGroup returns values still escaped, and execProgram peels off the
 * string layer before the quoting.
 */
#include "DesktopEntry.h"

#include "AtomicFile.h"

#include <QFile>

namespace DesktopEntry {

namespace {

bool isPlain(QChar c)
{
    return c.isLetterOrNumber() || c == u'/' || c == u'.' || c == u'-' || c == u'_' || c == u'+' || c == u',' ||
           c == u':' || c == u'@' || c == u'=';
}

}  // namespace

QString escapeValue(const QString& value)
{
    QString out;
    for (QChar c : value) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else out += c;
    }
    // Readers trim around the value, so a leading space must be escaped. One is enough: two spaces
    // before "a" become "\s a", and the second is no longer at the edge.
    if (out.startsWith(u' ')) out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the end has nothing to pair with and is kept.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        if (n == u'n') out += u'\n';
        else if (n == u't') out += u'\t';
        else if (n == u'r') out += u'\r';
        else if (n == u's') out += u' ';
        else if (n == u'\\') out += u'\\';
        else out += QString(u'\\') + n;  // not a string escape: the Exec level reads it
    }
    return out;
}

QString execArgument(const QString& argument)
{
    QString body;
    // An empty argument must come out as "" or it would vanish from the command line.
    bool plain = !argument.isEmpty();
    for (QChar c : argument) {
        // Each character escaped below also fails isPlain, so backslash escapes appear only inside
        // quotes: a$b becomes "a\$b", and 5% becomes "5%%".
        if (!isPlain(c)) plain = false;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') body += u'\\';
        if (c == u'%') body += u'%';
        body += c;
    }
    // Newlines cannot stand in an Exec line even quoted; the string escape carries them.
    return plain ? body : QStringLiteral("\"") + body + QStringLiteral("\"");
}

std::optional<QString> execProgram(const QString& execValue)
{
    // The string layer is outermost, so it comes off before quotes are interpreted.
    const QString value = unescapeValue(execValue).trimmed();
    if (value.isEmpty()) return std::nullopt;
    QString out;
    if (value.front() == u'"') {
        for (qsizetype i = 1; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c == u'\\' && i + 1 < value.size()) {
                out += value[++i];
            } else if (c == u'"') {
                return out.replace(QStringLiteral("%%"), QStringLiteral("%"));
            } else {
                out += c;
            }
        }
        return std::nullopt;  // no closing quote
    }
    out = value.section(u' ', 0, 0);
    return out.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

std::map<QString, QString> readMainGroup(const QString& path)
{
    std::map<QString, QString> out;
    QFile file(path);
    // An unopenable file gives the same empty map as one without a main group.
    if (!file.open(QIODevice::ReadOnly)) return out;
    bool inMain = false;
    // Reads at most 1 MiB; anything beyond is ignored.
    const QList<QByteArray> lines = file.read(1 << 20).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inMain = line == QLatin1StringView("[Desktop Entry]");
            continue;
        }
        if (!inMain) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence of a duplicate key wins.
        if (!out.contains(key)) out[key] = line.mid(eq + 1).trimmed();
    }
    return out;
}

std::expected<bool, QString> write(const QString& path, const std::vector<Key>& keys)
{
    QByteArray data("[Desktop Entry]\n");
    for (const Key& key : keys) data += key.name.toUtf8() + '=' + escapeValue(key.value).toUtf8() + '\n';
    QFile existing(path);
    // Identical content returns false without touching the file; a missing or unreadable one falls
    // through to the write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data) return false;
    if (auto written = AtomicFile::write(path, data); !written) return std::unexpected(written.error());
    return true;
}

}  // namespace DesktopEntry
