/*
 * Builds request addresses on the configured endpoint and sends them through one shared network
 * fetch.
 */
#include "Notes/ITunesSearch.h"

#include "Net/Endpoints.h"

namespace ITunesSearch {

std::optional<QUrl> address(const QString& path, const std::vector<std::pair<QString, QString>>& query)
{
    const QUrl endpoint = Endpoints::iTunesSearch();
    if (!endpoint.isValid() || endpoint.host().isEmpty()) return std::nullopt;
    QByteArray encoded;
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty()) encoded += '&';
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url = endpoint;
    url.setPath(path);
    // The query is already encoded, so "A&B" arrives as "A%26B" and strict mode takes it as it
    // stands.
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

void fetch(const QUrl& url, HttpFetchCompletion done)
{
    // Made on the first call and reused by later ones.
    static const HttpFetch network = networkFetch(HttpFetchPolicy{
        .maxBodyBytes = 5'000'000, .timeoutMs = 60'000, .lowestStatus = 200, .highestStatus = 200, .maxRedirects = 5});
    network(url, std::move(done));
}

}  // namespace ITunesSearch
