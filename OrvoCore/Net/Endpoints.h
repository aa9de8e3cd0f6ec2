#pragma once
// The servers the program asks things of. Each is a setting: a built-in default that the program
// (or a test) may replace; only https addresses with a host are ever taken.

#include <QMutex>
#include <QUrl>

// One replaceable server address, safe to read from any thread.
class EndpointSetting {
public:
    explicit EndpointSetting(QUrl fallback) : url_(std::move(fallback)) {}

    QUrl value() const;
    // Refuses (false, the old address stays) anything but an https address with a host.
    bool set(const QUrl& endpoint);

private:
    mutable QMutex mutex_;
    QUrl url_;
};

namespace Endpoints {

// Scheme and host of the iTunes Search API ("/search" and "/lookup" are added by the callers).
QUrl iTunesSearch();
bool setITunesSearch(const QUrl& endpoint);

}  // namespace Endpoints
