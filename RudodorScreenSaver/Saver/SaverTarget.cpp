/*
 * Settles where the saver draws by reading all arguments first and choosing afterwards, so the
 * order of the options does not matter and a named window wins over "-root". Window numbers from
 * the command line and the environment pass through the same parser, and one it rejects becomes an
 * error instead of a fallback to another target.
 */
#include "SaverTarget.h"

#include <optional>

std::optional<quint32> SaverTarget::windowID(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const bool hex = t.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive);
    // The empty check comes first because front() needs a character; the digit check turns away a
    // signed number such as "+5".
    if (t.isEmpty() || (!hex && !t.front().isDigit())) return std::nullopt;
    const qulonglong value = hex ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    // 0x100000000 is one past the limit and would become 0 in the cast.
    if (!ok || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return quint32(value);
}

std::expected<SaverTarget, QString> SaverTarget::from(const QStringList& arguments, const QByteArray& screenSaverWindow, quint32 root)
{
    std::optional<SaverTarget> named;
    bool onRoot = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString a = arguments[i];
        if (a.startsWith(QLatin1StringView("--"))) a.remove(0, 1);
        if (a == QLatin1StringView("-root")) {
            onRoot = true;
        } else if (a == QLatin1StringView("-window-id")) {
            if (i + 1 >= arguments.size()) return std::unexpected(QStringLiteral("-window-id needs a window"));
            const auto id = windowID(arguments[++i]);
            if (!id) return std::unexpected(QStringLiteral("-window-id needs a window number, not \"%1\"").arg(arguments[i]));
            named = SaverTarget{Kind::window, *id};
        }
    }
    if (named) return *named;
    if (!onRoot) return SaverTarget{};
    if (!screenSaverWindow.isEmpty()) {
        const auto id = windowID(QString::fromLatin1(screenSaverWindow));
        if (!id) return std::unexpected(QStringLiteral("XSCREENSAVER_WINDOW does not name a window"));
        return SaverTarget{Kind::window, *id};
    }
    return SaverTarget{Kind::window, root};
}
