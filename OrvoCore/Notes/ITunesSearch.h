#pragma once
// Addresses and the fetch shared by the album-notes and singles lookups in the iTunes Search API.

#include "Net/HttpFetch.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace ITunesSearch {

// The endpoint with `path` and the query items in the order given, each name and value
// percent-encoded as a query component (so "&", "=", "+" and "#" in a value stay part of it).
std::optional<QUrl> address(const QString& path, const std::vector<std::pair<QString, QString>>& query);

// The program's fetch for the service: HTTPS only, status 200 only, at most 5 MB, 60 s.
void fetch(const QUrl& url, HttpFetchCompletion done);

}  // namespace ITunesSearch
