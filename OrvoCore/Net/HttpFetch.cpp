/*
 * Fetches an https address and hands the body or a failure to a completion. networkFetch() returns
 * a callable that chooses the network manager and calls start(), which checks the address, sends
 * the request and connects the reply's signals. The handlers share one Exchange: those that watch
 * redirects, size and time note a reason and abort, and the finished handler alone then reports
 * the outcome, once. describe() turns a failure into text.
 */
#include "Net/HttpFetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

QNetworkAccessManager* sharedManager()
{
    // The application object owns the manager. The QPointer turns null when that owner deletes it,
    // so a later call makes a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return manager;
}

HttpFetchFailure failure(HttpFetchFailure::Reason reason, QString message, int status = 0)
{
    return HttpFetchFailure{reason, status, std::move(message)};
}

void start(const HttpFetchPolicy& policy, QNetworkAccessManager* manager, const QUrl& url, HttpFetchCompletion done)
{
    // These refusals call the completion before start() returns, so a caller must be ready for an
    // answer during its own call.
    if (!url.isValid() || url.isRelative()) {
        done(std::unexpected(failure(HttpFetchFailure::Reason::badAddress, QStringLiteral("not a usable address"))));
        return;
    }
    if (url.scheme() != QLatin1String("https")) {
        done(std::unexpected(failure(HttpFetchFailure::Reason::insecure, QStringLiteral("only https addresses are fetched"))));
        return;
    }
    if (url.host().isEmpty()) {
        done(std::unexpected(failure(HttpFetchFailure::Reason::badAddress, QStringLiteral("the address names no host"))));
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(policy.maxRedirects);
    // Each fetch stands alone: the manager's stored cookies, logins and cached answers are not
    // used, and new cookies and answers are not kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply* reply = manager->get(request);

    struct Exchange {
        HttpFetchCompletion done;
        std::optional<HttpFetchFailure> abortedFor;
        bool finished = false;
    };
    // Shared by the handlers, which run after start() has returned and its local variables are
    // gone.
    auto exchange = std::make_shared<Exchange>(Exchange{std::move(done), std::nullopt, false});

    auto abortFor = [reply, exchange](HttpFetchFailure why) {
        if (exchange->finished || exchange->abortedFor) return;
        // The reason is stored before abort(), because abort() emits finished() and that handler
        // reads it. The first reason wins; later ones are ignored.
        exchange->abortedFor = std::move(why);
        reply->abort();
    };

    QObject::connect(reply, &QNetworkReply::redirected, reply, [abortFor](const QUrl& to) {
        if (!isSecureAddress(to))
            abortFor(failure(HttpFetchFailure::Reason::insecure, QStringLiteral("redirected to an insecure address")));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, policy, abortFor] {
        // Ends an oversized download before its body arrives. The header may be absent, so the
        // received bytes are counted below as well.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > policy.maxBodyBytes)
            abortFor(failure(HttpFetchFailure::Reason::tooLarge, QStringLiteral("the answer is too large")));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [policy, abortFor](qint64 received, qint64) {
        if (received > policy.maxBodyBytes)
            abortFor(failure(HttpFetchFailure::Reason::tooLarge, QStringLiteral("the answer is too large")));
    });
    // Limits the whole exchange, not just a silence within it. With the reply as context, the
    // timer does nothing once the reply is deleted.
    QTimer::singleShot(policy.timeoutMs, reply, [abortFor] {
        abortFor(failure(HttpFetchFailure::Reason::timedOut, QStringLiteral("no answer in time")));
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, policy, exchange] {
        if (exchange->finished) return;
        exchange->finished = true;
        reply->deleteLater();
        // Taken out first: the completion may start another fetch or drop the last owner.
        HttpFetchCompletion done = std::move(exchange->done);

        // Must come before the error checks: an aborted reply also carries an error, which would
        // hide the real reason behind a transport failure.
        if (exchange->abortedFor) {
            done(std::unexpected(*exchange->abortedFor));
            return;
        }
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        // Without a status no HTTP answer came. With one, the error waits until after the status
        // check, because Qt also reports a 404 as an error and that should come out as a status
        // failure.
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            done(std::unexpected(failure(HttpFetchFailure::Reason::transport, reply->errorString())));
            return;
        }
        if (!isSecureAddress(reply->url())) {
            done(std::unexpected(failure(HttpFetchFailure::Reason::insecure, QStringLiteral("answered from an insecure address"))));
            return;
        }
        if (status < policy.lowestStatus || status > policy.highestStatus) {
            done(std::unexpected(failure(HttpFetchFailure::Reason::status,
                                         QStringLiteral("HTTP status %1").arg(status), status)));
            return;
        }
        // The status was acceptable but the reply still failed, for example when the connection
        // broke in the middle of the body.
        if (reply->error() != QNetworkReply::NoError) {
            done(std::unexpected(failure(HttpFetchFailure::Reason::transport, reply->errorString(), status)));
            return;
        }
        // One byte over the limit is requested to tell a full body from one too large: with a
        // limit of 1000, reading 1001 bytes means refusal.
        const QByteArray body = reply->read(policy.maxBodyBytes + 1);
        if (body.size() > policy.maxBodyBytes) {
            done(std::unexpected(failure(HttpFetchFailure::Reason::tooLarge, QStringLiteral("the answer is too large"), status)));
            return;
        }
        done(body);
    });
}

}  // namespace

bool isSecureAddress(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

HttpFetch networkFetch(HttpFetchPolicy policy, QNetworkAccessManager* manager)
{
    QPointer<QNetworkAccessManager> given(manager);
    // Remembered now, because a given manager that is deleted later also reads as null. That case
    // must fail rather than switch to the shared manager.
    const bool usesShared = manager == nullptr;
    return [policy, given, usesShared](const QUrl& url, HttpFetchCompletion done) {
        QNetworkAccessManager* m = usesShared ? sharedManager() : given.data();
        if (!m) {
            done(std::unexpected(failure(HttpFetchFailure::Reason::transport, QStringLiteral("no network manager"))));
            return;
        }
        start(policy, m, url, std::move(done));
    };
}

QString describe(const HttpFetchFailure& failure)
{
    switch (failure.reason) {
    case HttpFetchFailure::Reason::badAddress: return QStringLiteral("bad address: ") + failure.message;
    case HttpFetchFailure::Reason::insecure: return QStringLiteral("refused: ") + failure.message;
    case HttpFetchFailure::Reason::transport: return QStringLiteral("transport: ") + failure.message;
    case HttpFetchFailure::Reason::status: return failure.message;
    case HttpFetchFailure::Reason::tooLarge: return failure.message;
    case HttpFetchFailure::Reason::timedOut: return failure.message;
    }
    // Reached only for a value outside the listed reasons.
    return failure.message;
}
