#include "DesktopWords.h"

#include <QRegularExpression>

#include <utility>

namespace DesktopWords {

QString adapted(const QString& text)
{
    static const std::pair<QLatin1StringView, QLatin1StringView> words[] = {
        {QLatin1StringView("menu bar icon"), QLatin1StringView("tray icon")},
        {QLatin1StringView("Menu bar icon"), QLatin1StringView("Tray icon")},
        {QLatin1StringView("System Settings"), QLatin1StringView("Settings")},
        {QLatin1StringView("your Mac"), QLatin1StringView("your computer")},
        {QLatin1StringView("Your Mac"), QLatin1StringView("Your computer")},
    };
    QString out = text;
    for (const auto& [from, to] : words) out.replace(from, to);
    // A key after the command sign makes a shortcut ("Ctrl+Q"); the sign alone names the key.
    static const QRegularExpression shortcut(QStringLiteral("\u2318(?=\\S)"));
    out.replace(shortcut, QStringLiteral("Ctrl+"));
    out.replace(QChar(0x2318), QStringLiteral("Ctrl"));
    return out;
}

}  // namespace DesktopWords
