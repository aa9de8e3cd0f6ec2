#pragma once
// Reads the now-playing helper's stream one line at a time: says whether a line means the YouTube Music
// tab should be read again (a browser plays, or just stopped being what plays) and keeps the latest
// news of any other application.

#include "NowPlaying/AppNews.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class NowPlayingFilter {
public:
    NowPlayingFilter() = default;

    // Updates the filter with one line and yields the trigger flag. Lines that are no event (not a
    // JSON object with a "payload" object) yield false and change nothing.
    bool triggers(const QString& line);
    bool triggers(const QByteArray& utf8Line);

    bool lastWasBrowser() const { return lastWasBrowser_; }
    const std::optional<AppNews>& app() const { return app_; }

    // The news carried by one event's payload; nothing without a "bundleIdentifier" text.
    static std::optional<AppNews> news(const QJsonObject& payload);

private:
    bool lastWasBrowser_ = false;
    std::optional<AppNews> app_;
};
