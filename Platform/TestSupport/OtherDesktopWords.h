#pragma once
// The words of the desktop the texts were first written for, which name nothing a person finds here.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// The other desktop's words in `text`, in the order of the list; empty when it has none. The stored
// value "appleMusic" is a key, not a word, and never matches.
inline QStringList otherDesktopWords(const QString& text)
{
    static const QRegularExpression words[] = {
        QRegularExpression(QStringLiteral("\\bMac\\b")),
        QRegularExpression(QStringLiteral("\\bmacOS\\b")),
        QRegularExpression(QStringLiteral("\\bDock\\b")),
        QRegularExpression(QStringLiteral("\\bmenu bar\\b"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\bFinder\\b")),
        QRegularExpression(QStringLiteral("System Settings")),
        QRegularExpression(QStringLiteral("System Preferences")),
        QRegularExpression(QStringLiteral("Privacy (&|&amp;) Security")),
        QRegularExpression(QStringLiteral("\u2303")),
        QRegularExpression(QStringLiteral("\u2318")),
        QRegularExpression(QStringLiteral("\u2325")),
        QRegularExpression(QStringLiteral("\u21e7")),
        QRegularExpression(QStringLiteral("Apple Music")),
        QRegularExpression(QStringLiteral("\\bSafari\\b")),
        QRegularExpression(QStringLiteral("Control Cent(er|re)")),
        QRegularExpression(QStringLiteral("\\bSpotlight\\b")),
        QRegularExpression(QStringLiteral("\\bLaunchpad\\b")),
        QRegularExpression(QStringLiteral("Mission Control")),
        QRegularExpression(QStringLiteral("Activity Monitor")),
        QRegularExpression(QStringLiteral("Touch ID")),
        QRegularExpression(QStringLiteral("Notification Cent(er|re)")),
        QRegularExpression(QStringLiteral("Login Items")),
        QRegularExpression(QStringLiteral("Force Quit")),
    };
    QStringList found;
    for (const QRegularExpression& w : words)
        if (const auto m = w.match(text); m.hasMatch()) found << m.captured();
    return found;
}

}  // namespace testsupport
