/*
 * Tests fill the table through answer and fail, then pass operation() to the code that fetches.
 * The completion runs before the fetch call returns. The returned function holds the same shared
 * table, so answers added later still count and requests stay readable here.
 */
#pragma once
// A stand-in for the HTTP fetch: answers from a table of addresses and remembers what was asked.

#include "Net/HttpFetch.h"

#include <QFile>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

struct FakeFetch {
    struct Shared {
        std::map<QString, HttpFetchResult> answers;  // by full address
        std::vector<QUrl> requests;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    static QByteArray fixture(const QString& name)
    {
        // A missing fixture comes back as a body naming it, so the failing test can show which
        // file is absent.
        QFile f(QStringLiteral(ORVO_TEST_DATA_DIR "/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing fixture " + name.toUtf8());
    }

    // Addresses are fully encoded both here and at lookup, so differently written forms of one
    // address can match.
    void answer(const QUrl& url, QByteArray body) { shared->answers[url.toString(QUrl::FullyEncoded)] = std::move(body); }
    void fail(const QUrl& url, int status)
    {
        shared->answers[url.toString(QUrl::FullyEncoded)] =
            std::unexpected(HttpFetchFailure{HttpFetchFailure::Reason::status, status, QStringLiteral("HTTP status")});
    }
    const std::vector<QUrl>& requests() const { return shared->requests; }

    // Unknown addresses fail like a dropped connection.
    HttpFetch operation() const
    {
        return [s = shared](const QUrl& url, HttpFetchCompletion done) {
            s->requests.push_back(url);
            const auto it = s->answers.find(url.toString(QUrl::FullyEncoded));
            if (it == s->answers.end())
                done(std::unexpected(HttpFetchFailure{HttpFetchFailure::Reason::transport, 0, QStringLiteral("offline")}));
            else
                done(it->second);
        };
    }
};
