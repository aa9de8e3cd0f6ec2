/*
 * Writes and reads AppleScript source text: string literals, numbers, and the timeout and
 * application wrapper around a script body. The writers quoted() and enveloped() each have a
 * strict reader, unquoted() and envelope(), which gives nothing for text that departs from the
 * expected layout. A change to what a writer puts out therefore needs the same change in its
 * reader.
 */
#include "AppleScriptText.h"

#include <QLocale>

#include <cmath>

namespace AppleScriptText {

QString quoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

std::optional<QString> unquoted(QStringView literal)
{
    // The size check keeps a lone quote from passing as both the opening and the closing one.
    if (literal.size() < 2 || literal.front() != QLatin1Char('"') || literal.back() != QLatin1Char('"')) return std::nullopt;
    QString out;
    for (qsizetype i = 1; i + 1 < literal.size(); ++i) {
        QChar c = literal[i];
        if (c == QLatin1Char('\\')) {
            if (i + 2 >= literal.size()) return std::nullopt;  // the escape would eat the closing quote
            c = literal[++i];
            // Just the two escapes that quoted() writes are accepted, so a backslash followed by n
            // is refused.
            if (c != QLatin1Char('\\') && c != QLatin1Char('"')) return std::nullopt;
        } else if (c == QLatin1Char('"')) {
            return std::nullopt;  // an unescaped quote ends the literal early
        }
        out += c;
    }
    return out;
}

QString number(double value)
{
    // Whole numbers print without a fraction or exponent, and the bound keeps the cast within
    // qint64.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString enveloped(const QString& bundleID, double timeoutSeconds, const QString& body)
{
    return QStringLiteral("with timeout of ") + number(timeoutSeconds) + QStringLiteral(" seconds\ntell application id \"") +
           bundleID + QStringLiteral("\"\n") + body + QStringLiteral("\nend tell\nend timeout");
}

std::optional<Envelope> envelope(const QString& source)
{
    static const QString head = QStringLiteral("with timeout of ");
    static const QString tail = QStringLiteral("\nend tell\nend timeout");
    if (!source.startsWith(head) || !source.endsWith(tail)) return std::nullopt;
    const qsizetype firstBreak = source.indexOf(QLatin1Char('\n'));
    const qsizetype secondBreak = firstBreak < 0 ? -1 : source.indexOf(QLatin1Char('\n'), firstBreak + 1);
    if (secondBreak < 0) return std::nullopt;

    // The head holds no line feed, so the first break cannot lie before its end and the length is
    // not negative.
    const QStringView timeoutLine = QStringView(source).mid(head.size(), firstBreak - head.size());
    if (!timeoutLine.endsWith(QLatin1StringView(" seconds"))) return std::nullopt;
    bool ok = false;
    // 8 is the length of " seconds".
    const double timeout = timeoutLine.chopped(8).toDouble(&ok);
    // Written as a negation so that NaN is refused too.
    if (!ok || !(timeout > 0)) return std::nullopt;

    const QStringView tellLine = QStringView(source).mid(firstBreak + 1, secondBreak - firstBreak - 1);
    static const QString tell = QStringLiteral("tell application id \"");
    if (!tellLine.startsWith(tell) || !tellLine.endsWith(QLatin1Char('"'))) return std::nullopt;
    const QStringView id = tellLine.mid(tell.size()).chopped(1);
    if (id.isEmpty() || id.contains(QLatin1Char('"'))) return std::nullopt;

    const qsizetype bodyStart = secondBreak + 1;
    const qsizetype bodyEnd = source.size() - tail.size();
    // The tail begins with a line feed. With an empty body both positions are equal and the text
    // is accepted; with no body line at all, the second break is the tail's own, bodyStart lands
    // one past bodyEnd, and the text is refused.
    if (bodyEnd < bodyStart) return std::nullopt;
    return Envelope{timeout, id.toString(), source.mid(bodyStart, bodyEnd - bodyStart)};
}

}  // namespace AppleScriptText
