/*
 * Builds the script texts that hosts evaluate in the page; nothing here runs them. Data enters a
 * text as compact JSON or as a quoted name that has passed one character check, and a failed check
 * or conversion yields no script at all. The functions keep no state, and a held call, where one
 * is taken, is placed first so that it runs before the update or show after it.
 */
#include "PageCalls.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PageCalls {

namespace {

QString compact(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

// Escapes nothing, so the name must have passed isPageName; a quote inside it would end the
// literal early.
QString quotedName(const QString& name) { return QStringLiteral("'") + name + QStringLiteral("'"); }

}  // namespace

bool isPageName(const QString& name)
{
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        // Compared by code unit, since QChar's own letter test would also accept letters outside
        // ASCII, such as "é".
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
        if (!ok) return false;
    }
    return true;
}

QString wallpaperFlag() { return QStringLiteral("window.RudodorWallpaper = true"); }

QString noDeck() { return QStringLiteral("0"); }

QString held(const QStringList& keys)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact);
    return QStringLiteral("Rudodor.held(") + QString::fromUtf8(json) + QLatin1Char(')');
}

std::expected<QString, QString> update(const QString& heldCall, const FullScreenPayload& payload)
{
    const auto script = payload.updateScript();
    if (!script) return std::unexpected(script.error());
    return heldCall + QStringLiteral("; ") + *script;
}

QString escape() { return QStringLiteral("Rudodor.escape()"); }
QString remount() { return QStringLiteral("QX.remount()"); }
// The double negations turn the object and the element into plain booleans, because checkAlive
// reloads on anything but true.
QString probe() { return QStringLiteral("!!window.Rudodor && !!document.querySelector('.stage')"); }

std::optional<QString> image(qint64 gen, const QString& name)
{
    if (!isPageName(name)) return std::nullopt;
    return QStringLiteral("Rudodor.image(%1, %2)").arg(gen).arg(quotedName(name));
}

std::optional<QString> show(qint64 gen, const QString& name)
{
    if (!isPageName(name)) return std::nullopt;
    return QStringLiteral("Rudodor.show(%1, %2)").arg(gen).arg(quotedName(name));
}

// The dereference holds because "live" consists of letters only, so show cannot return nothing
// here.
QString handOver(const QString& heldCall, qint64 gen) { return heldCall + QStringLiteral("; ") + *show(gen, QStringLiteral("live")); }

QString fallBack() { return QStringLiteral("Rudodor.fallBack()"); }

// The typeof test comes first so that a page without Rudodor yet gives false instead of a
// reference error.
QString previewReady() { return QStringLiteral("typeof Rudodor == 'object' && Rudodor.drawn() !== null"); }

std::optional<QString> previewRender(const std::optional<LiveWallpaper::Custom>& custom,
                                     const std::optional<LiveWallpaper::Insets>& insets, const QString& id)
{
    if (!isPageName(id)) return std::nullopt;
    QString customText = QStringLiteral("null");
    if (custom && !custom->isDefault()) {
        const auto object = custom->toJson();
        if (!object) return std::nullopt;
        customText = compact(*object);
    }
    QString insetsText = QStringLiteral("null");
    if (insets) {
        const auto object = insets->toJson();
        if (!object) return std::nullopt;
        insetsText = compact(*object);
    }
    return QStringLiteral("Rudodor.plain ?\?= Rudodor.update;\n"
                          "Rudodor.update = (p) => Rudodor.plain({ ...p, custom: ") +
           customText + QStringLiteral(", insets: ") + insetsText +
           QStringLiteral(" });\n"
                          "Rudodor.demo({ type: 'scene', id: ") +
           quotedName(id) + QStringLiteral(" })");
}

std::optional<QString> previewDrawn(const QString& id)
{
    if (!isPageName(id)) return std::nullopt;
    return QStringLiteral("Rudodor.drawn() === ") + quotedName(id);
}

QString reportParts() { return QStringLiteral("Rudodor.reportParts()"); }
QString finishAnimations() { return QStringLiteral("document.getAnimations().forEach((a) => a.finish())"); }

}  // namespace PageCalls
