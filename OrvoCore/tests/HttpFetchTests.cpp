/*
 * Runs networkFetch against a made-up network, so that statuses, redirects, lengths, silence and
 * errors can be chosen per test. ScriptedManager hands out a ScriptedReply for each request, and
 * the reply plays its script through the signals of QNetworkReply once the event loop runs. The
 * fixture's fetch waits for the completion and checks that it comes at most once. A test sets
 * manager.script before it calls fetch, because the script is copied when the request is made.
 */
#include "Net/HttpFetch.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A reply made up by the test: a status, headers and a body, delivered on the event loop.
class ScriptedReply : public QNetworkReply {
public:
    // The fields act in the order in which deliver looks at them: transportError ends the reply
    // before anything else, then redirectTo is announced, then the status and length, and
    // neverFinishes stops before the body.
    struct Script {
        int status = 200;
        QByteArray body{};
        bool announcesLength = true;
        bool neverFinishes = false;
        QUrl redirectTo{};
        QNetworkReply::NetworkError transportError = QNetworkReply::NoError;
    };

    ScriptedReply(const QNetworkRequest& request, Script script, QObject* parent)
        : QNetworkReply(parent), script_(std::move(script))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // A zero timer runs on the next turn of the event loop, after the constructor has
        // returned, so the caller has time to connect its signals. With this as context, the call
        // is dropped if the reply is destroyed first.
        QTimer::singleShot(0, this, [this] { deliver(); });
    }

    void abort() override
    {
        // Makes a second abort, or one after the normal end, do nothing, so finished is emitted
        // once. The error and the finished state are set before the signals because receivers may
        // read them from inside their handlers.
        if (isFinished()) return;
        setError(OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        emit errorOccurred(OperationCanceledError);
        emit finished();
    }
    // The base class part counts bytes that QIODevice itself still holds; a sequential device has
    // to add it to its own remainder.
    qint64 bytesAvailable() const override { return script_.body.size() - offset_ + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, script_.body.size() - offset_);
        // Zero means no data for now, -1 means the end. An empty remainder is therefore the end
        // only once the reply is finished.
        if (n <= 0) return isFinished() ? -1 : 0;
        memcpy(data, script_.body.constData() + offset_, size_t(n));
        offset_ += n;
        return n;
    }

private:
    void deliver()
    {
        if (script_.transportError != NoError) {
            setError(script_.transportError, QStringLiteral("host unreachable"));
            setFinished(true);
            emit errorOccurred(script_.transportError);
            emit finished();
            return;
        }
        if (script_.redirectTo.isValid()) {
            emit redirected(script_.redirectTo);
            // A receiver may call abort from inside the redirected signal. Signals run their
            // direct handlers at once, so the state has to be looked at again after emitting;
            // otherwise a cancelled reply would go on and finish a second time.
            if (isFinished()) return;
            setUrl(script_.redirectTo);
        }
        // Status and length are set before metaDataChanged, so a receiver can refuse the answer
        // from its headers before any body is announced.
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, script_.status);
        if (script_.announcesLength) setHeader(QNetworkRequest::ContentLengthHeader, script_.body.size());
        emit metaDataChanged();
        if (isFinished()) return;
        if (script_.neverFinishes) return;
        emit readyRead();
        // A total of -1 is Qt's way of saying that the size is unknown.
        emit downloadProgress(script_.body.size(), script_.announcesLength ? script_.body.size() : -1);
        if (isFinished()) return;
        // Statuses from 400 up also carry a network error, as with a real reply. The status test
        // still expects the reason status for 404 and 503, so the fetch has to tell these from a
        // transport error.
        if (script_.status >= 400) setError(ContentNotFoundError, QStringLiteral("server error"));
        setFinished(true);
        emit finished();
    }

    Script script_;
    qint64 offset_ = 0;
};

class ScriptedManager : public QNetworkAccessManager {
public:
    ScriptedReply::Script script;
    int requests = 0;
    QNetworkRequest lastRequest;

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        ++requests;
        lastRequest = request;
        // The manager is the reply's parent, so replies not deleted earlier go with it at the end
        // of the test.
        return new ScriptedReply(request, script, this);
    }
};

class HttpFetchTest : public ::testing::Test {
protected:
    ScriptedManager manager;

    std::optional<HttpFetchResult> fetch(const QUrl& url, HttpFetchPolicy policy = {})
    {
        std::optional<HttpFetchResult> result;
        int calls = 0;
        // The callback writes to local variables by reference. Aborting a reply emits finished
        // again, so a fetch that refuses and then aborts could complete twice; calls counts that.
        // If nothing arrives within 5000 ms the result stays empty.
        networkFetch(policy, &manager)(url, [&](HttpFetchResult r) {
            ++calls;
            result = std::move(r);
        });
        testsupport::waitUntil([&] { return result.has_value(); }, 5000);
        QCoreApplication::processEvents();  // a late second completion would show here
        EXPECT_LE(calls, 1);
        return result;
    }

    static HttpFetchFailure::Reason reasonOf(const std::optional<HttpFetchResult>& r)
    {
        // The outer optional tells whether the fetch completed, the inner value whether it
        // succeeded. For anything but a completed failure the expectation has already failed, and
        // transport is returned merely to have a value.
        EXPECT_TRUE(r && !*r);
        return r && !*r ? r->error().reason : HttpFetchFailure::Reason::transport;
    }
};

const QUrl secure(QStringLiteral("https://search.example/search?term=a"));

}  // namespace

TEST_F(HttpFetchTest, ReturnsTheBodyOfASuccessfulAnswer)
{
    manager.script = {.status = 200, .body = R"({"results":[]})"};
    const auto r = fetch(secure);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, QByteArray(R"({"results":[]})"));
    // Nothing is remembered between requests.
    EXPECT_EQ(manager.lastRequest.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt(), int(QNetworkRequest::Manual));
    EXPECT_EQ(manager.lastRequest.attribute(QNetworkRequest::CacheSaveControlAttribute).toBool(), false);
}

TEST_F(HttpFetchTest, StatusesOutsideThePolicyFail)
{
    const std::tuple<int, int, int, bool> cases[] = {
        // status, lowest, highest, accepted
        {200, 200, 299, true}, {204, 200, 299, true}, {299, 200, 299, true}, {301, 200, 299, false},
        {404, 200, 299, false}, {503, 200, 299, false}, {204, 200, 200, false}, {199, 200, 299, false},
    };
    for (const auto& [status, lowest, highest, accepted] : cases) {
        manager.script = {.status = status, .body = "body"};
        const auto r = fetch(secure, HttpFetchPolicy{.lowestStatus = lowest, .highestStatus = highest});
        ASSERT_TRUE(r) << status;
        EXPECT_EQ(r->has_value(), accepted) << status;
        if (!accepted) {
            EXPECT_EQ(r->error().reason, HttpFetchFailure::Reason::status) << status;
            EXPECT_EQ(r->error().status, status);
        }
    }
}

TEST_F(HttpFetchTest, OnlyHttpsAddressesAreAsked)
{
    for (const char* address : {"http://search.example/search", "ftp://search.example/x", "file:///etc/passwd"}) {
        EXPECT_EQ(reasonOf(fetch(QUrl(QString::fromLatin1(address)))), HttpFetchFailure::Reason::insecure) << address;
    }
    for (const char* address : {"", "/search?term=a", "https://"})
        EXPECT_EQ(reasonOf(fetch(QUrl(QString::fromLatin1(address)))), HttpFetchFailure::Reason::badAddress) << address;
    // No request reached the manager, so these addresses were refused before the network was
    // asked. The redirect case below does make a request and has to come after this check.
    EXPECT_EQ(manager.requests, 0);

    // The first address is https, so only the check on the redirect target can refuse this one.
    manager.script = {.status = 200, .body = "x", .redirectTo = QUrl(QStringLiteral("http://search.example/plain"))};
    EXPECT_EQ(reasonOf(fetch(secure)), HttpFetchFailure::Reason::insecure);
}

TEST_F(HttpFetchTest, BodiesOverTheLimitAreRefused)
{
    const HttpFetchPolicy small{.maxBodyBytes = 10};
    // Eleven bytes against a limit of ten. Here the length header already gives the size away; the
    // next script hides it, so the body itself has to be measured.
    manager.script = {.status = 200, .body = QByteArray(11, 'x')};
    EXPECT_EQ(reasonOf(fetch(secure, small)), HttpFetchFailure::Reason::tooLarge);
    manager.script = {.status = 200, .body = QByteArray(11, 'x'), .announcesLength = false};
    EXPECT_EQ(reasonOf(fetch(secure, small)), HttpFetchFailure::Reason::tooLarge);
    // Exactly ten bytes are still allowed: the limit is the largest accepted size.
    manager.script = {.status = 200, .body = QByteArray(10, 'x'), .announcesLength = false};
    const auto r = fetch(secure, small);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->size(), 10);
}

TEST_F(HttpFetchTest, SilentServersTimeOutAndTransportErrorsFail)
{
    manager.script = {.status = 200, .neverFinishes = true};
    // The 50 ms limit is far below the 5000 ms wait in fetch, so the answer comes from the
    // policy's timeout.
    EXPECT_EQ(reasonOf(fetch(secure, HttpFetchPolicy{.timeoutMs = 50})), HttpFetchFailure::Reason::timedOut);

    manager.script = {.transportError = QNetworkReply::HostNotFoundError};
    EXPECT_EQ(reasonOf(fetch(secure)), HttpFetchFailure::Reason::transport);
}
