/*
 * Parses one event per line and looks for a browser in either the playing application or its
 * parent. The flag kept from the previous event makes the first event after a browser trigger too,
 * while the stored news follows the newest event.
 */
#include "NowPlaying/NowPlayingFilter.h"

#include "Json.h"
#include "Player/Browser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

std::optional<AppNews> NowPlayingFilter::news(const QJsonObject& payload)
{
    const json::ObjectReader member(payload);
    const auto bundle = member.lossy<QString>(QStringLiteral("bundleIdentifier"));
    if (!bundle) return std::nullopt;
    AppNews news;
    news.bundleID = *bundle;
    news.title = member.lossy<QString>(QStringLiteral("title"));
    news.isPlaying = member.orDefault(QStringLiteral("playing"), false);
    news.elapsed = member.lossy<double>(QStringLiteral("elapsedTime"));
    if (const auto stamp = member.lossy<QString>(QStringLiteral("timestamp"))) news.date = NowPlayingDates::parse(*stamp);
    return news;
}

bool NowPlayingFilter::triggers(const QString& line) { return triggers(line.toUtf8()); }

bool NowPlayingFilter::triggers(const QByteArray& utf8Line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(utf8Line, &error);
    // Returning before any member is touched keeps a malformed line from looking like the end of
    // browser playback.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonValue payloadValue = document.object().value(QLatin1StringView("payload"));
    if (!payloadValue.isObject()) return false;
    const QJsonObject payload = payloadValue.toObject();

    const json::ObjectReader member(payload);
    const bool browser =
        Browsers::fromBundleID(member.lossy<QString>(QStringLiteral("bundleIdentifier"))).has_value() ||
        Browsers::fromBundleID(member.lossy<QString>(QStringLiteral("parentApplicationBundleIdentifier"))).has_value();
    if (browser) {
        app_.reset();
        lastWasBrowser_ = true;
        return true;
    }
    // A payload without a bundle identifier clears the earlier news here and still counts as not a
    // browser.
    app_ = news(payload);
    const bool wasBrowser = lastWasBrowser_;
    lastWasBrowser_ = false;
    // Events from a browser, another application and that application again yield true, true and
    // false.
    return wasBrowser;
}
