#pragma once
// One HTTPS GET as an operation that rules receive from their callers: an address in, the body or
// a failure out. The real one runs over a process-wide QNetworkAccessManager; tests pass their own.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>

class QNetworkAccessManager;

struct HttpFetchFailure {
    enum class Reason {
        badAddress,  // not a well-formed absolute address
        insecure,    // not HTTPS (also after a redirect)
        transport,   // no connection, TLS or protocol error
        status,      // an HTTP status outside the accepted range
        tooLarge,    // the body exceeds the limit
        timedOut,
    };
    Reason reason = Reason::transport;
    int status = 0;  // the HTTP status, when one was received
    QString message;
};

using HttpFetchResult = std::expected<QByteArray, HttpFetchFailure>;
using HttpFetchCompletion = std::function<void(HttpFetchResult)>;

// Called on a thread with an event loop (the main thread); `done` is called exactly once, on that
// thread, possibly before the call returns.
using HttpFetch = std::function<void(const QUrl& url, HttpFetchCompletion done)>;

struct HttpFetchPolicy {
    qint64 maxBodyBytes = 5'000'000;
    int timeoutMs = 60'000;  // the whole exchange, redirects included
    int lowestStatus = 200;
    int highestStatus = 299;
    int maxRedirects = 5;
};

// The real fetch: no cookies, no cache, no stored credentials, HTTPS only (redirects too).
// With no manager given it uses one made on first use on the calling thread and kept for the process.
HttpFetch networkFetch(HttpFetchPolicy policy = {}, QNetworkAccessManager* manager = nullptr);

// "https" addresses with a host only.
bool isSecureAddress(const QUrl& url);

// A short text for logs.
QString describe(const HttpFetchFailure& failure);
