#include "DesktopWords.h"

#include <QRegularExpression>
#include <QStringList>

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
        {QLatin1StringView("this Mac"), QLatin1StringView("this computer")},
    };
    QString out = text;
    for (const auto& [from, to] : words) out.replace(from, to);
    // The other desktop's modifier signs, with the names of the keys that stand for them here, in
    // the order this desktop writes a shortcut's modifiers (Meta, Ctrl, Alt, Shift, as the key
    // sequences of the toolkit read). Control stands for Command in every shortcut here, so the
    // other desktop's own Control key is left with Meta.
    static const std::pair<QChar, QLatin1StringView> modifiers[] = {
        {QChar(0x2303), QLatin1StringView("Meta")},
        {QChar(0x2318), QLatin1StringView("Ctrl")},
        {QChar(0x2325), QLatin1StringView("Alt")},
        {QChar(0x21e7), QLatin1StringView("Shift")},
    };
    // Signs before a key make a shortcut ("⇧⌘Z" is "Ctrl+Shift+Z"); a sign alone names its key.
    static const QRegularExpression signs(QStringLiteral("[\u2303\u2318\u2325\u21e7]+"));
    QString adapted;
    qsizetype from = 0;
    for (auto it = signs.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        adapted += QStringView(out).mid(from, m.capturedStart() - from);
        const QString run = m.captured();
        const bool beforeKey = m.capturedEnd() < out.size() && !out.at(m.capturedEnd()).isSpace();
        QStringList names;
        for (const auto& [sign, name] : modifiers) {
            if (run.contains(sign)) names << name;
        }
        adapted += names.join(QLatin1Char('+'));
        if (beforeKey) adapted += QLatin1Char('+');
        from = m.capturedEnd();
    }
    adapted += QStringView(out).mid(from);
    return adapted;
}

}  // namespace DesktopWords
