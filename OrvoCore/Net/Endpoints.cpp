/*
 * Holds the iTunes Search address behind a mutex; value() hands out a copy made under the lock,
 * and set() checks an address before storing it, so a refusal changes nothing.
 */
#include "Net/Endpoints.h"

#include "Net/HttpFetch.h"

QUrl EndpointSetting::value() const
{
    QMutexLocker lock(&mutex_);
    return url_;
}

bool EndpointSetting::set(const QUrl& endpoint)
{
    if (!isSecureAddress(endpoint)) return false;
    QMutexLocker lock(&mutex_);
    url_ = endpoint;
    return true;
}

namespace {
EndpointSetting g_iTunesSearch(QUrl(QStringLiteral("https://itunes.apple.com")));
}  // namespace

namespace Endpoints {

QUrl iTunesSearch() { return g_iTunesSearch.value(); }
bool setITunesSearch(const QUrl& endpoint) { return g_iTunesSearch.set(endpoint); }

}  // namespace Endpoints
