#include "NowPlaying/NowPlayingFilter.h"

#include "Player/Browser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

std::optional<QString> text(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue v = object.value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

}  // namespace

std::optional<AppNews> NowPlayingFilter::news(const QJsonObject& payload)
{
    const auto bundle = text(payload, QLatin1StringView("bundleIdentifier"));
    if (!bundle) return std::nullopt;
    AppNews news;
    news.bundleID = *bundle;
    news.title = text(payload, QLatin1StringView("title"));
    const QJsonValue playing = payload.value(QLatin1StringView("playing"));
    news.isPlaying = playing.isBool() && playing.toBool();
    const QJsonValue elapsed = payload.value(QLatin1StringView("elapsedTime"));
    if (elapsed.isDouble()) news.elapsed = elapsed.toDouble();
    if (const auto stamp = text(payload, QLatin1StringView("timestamp"))) news.date = NowPlayingDates::parse(*stamp);
    return news;
}

bool NowPlayingFilter::triggers(const QString& line) { return triggers(line.toUtf8()); }

bool NowPlayingFilter::triggers(const QByteArray& utf8Line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(utf8Line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonValue payloadValue = document.object().value(QLatin1StringView("payload"));
    if (!payloadValue.isObject()) return false;
    const QJsonObject payload = payloadValue.toObject();

    const bool browser =
        Browsers::fromBundleID(text(payload, QLatin1StringView("bundleIdentifier"))).has_value() ||
        Browsers::fromBundleID(text(payload, QLatin1StringView("parentApplicationBundleIdentifier"))).has_value();
    if (browser) {
        app_.reset();
        lastWasBrowser_ = true;
        return true;
    }
    app_ = news(payload);
    const bool wasBrowser = lastWasBrowser_;
    lastWasBrowser_ = false;
    return wasBrowser;
}
