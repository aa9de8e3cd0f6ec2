/*
 * Keeps one page file loaded in a page view and turns what that page posts into typed messages for
 * the host. A posted body goes from the view to the handler, which drops it unless the view's
 * address is the page file, then through the decoder; what survives is delivered on a later turn
 * of the event loop. An ended process, a failed liveness check and a direct call all reload
 * through the same function and share its list of recent moments. Without a page file, reloads do
 * nothing and messages are dropped.
 */
#include "FullScreenWebView.h"

#include "Display/FullScreenPayload.h"
#include "Logger.h"
#include "PageCalls.h"
#include "WebPageView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// JSON numbers are read as doubles, so whole numbers are taken only up to 2^53 in size, below
// which doubles hold every integer: 4 passes, while 4.5 and the text "4" give nothing. The bound
// also keeps the cast in range.
std::optional<qint64> exactInteger(const QJsonValue& value)
{
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return qint64(d);
}

// A missing key and a value of another type look the same to the caller; an empty string still
// counts as a value.
std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

// Counts from the first call, so only the difference between two readings means anything.
double steadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

std::optional<FullScreenWebView::Message> FullScreenWebView::Message::decode(const QJsonValue& body)
{
    if (!body.isObject()) return std::nullopt;
    const QJsonObject object = body.toObject();
    const QJsonValue typeValue = object.value(QLatin1String("type"));
    if (!typeValue.isString()) return std::nullopt;
    const QString type = typeValue.toString();

    if (type == QLatin1String("error")) {
        const QVariant kind = object.value(QLatin1String("kind")).toVariant();
        const QString message = optionalText(object, "message").value_or(QString());
        Logger::latency().error("Full-screen page: %{public}s: %{private}s", FullScreenPayload::errorKind(kind), message);
        return std::nullopt;
    }

    // Read ahead of the branches because they treat its absence differently: a scene without an id
    // is dropped, layers without one are passed on.
    const std::optional<QString> id = optionalText(object, "id");
    if (type == QLatin1String("ready")) return Message{Ready{}};
    if (type == QLatin1String("exit")) return Message{Exit{}};
    if (type == QLatin1String("command")) {
        const std::optional<QString> name = optionalText(object, "command");
        if (!name) return std::nullopt;
        if (*name == QLatin1String("playPause")) return Message{Command{PlaybackCommand::playPause()}};
        if (*name == QLatin1String("next")) return Message{Command{PlaybackCommand::next()}};
        if (*name == QLatin1String("previous")) return Message{Command{PlaybackCommand::previous()}};
        return std::nullopt;
    }
    if (type == QLatin1String("scene")) {
        if (!id) return std::nullopt;
        return Message{Scene{*id}};
    }
    if (type == QLatin1String("layers")) {
        const auto gen = exactInteger(object.value(QLatin1String("gen")));
        if (!gen) return std::nullopt;
        return Message{Layers{*gen, optionalText(object, "manifest"), id}};
    }
    if (type == QLatin1String("relight")) {
        const auto gen = exactInteger(object.value(QLatin1String("gen")));
        const QJsonValue imagesValue = object.value(QLatin1String("images"));
        if (!gen || !imagesValue.isObject()) return std::nullopt;
        Relight relight{*gen, {}};
        const QJsonObject images = imagesValue.toObject();
        for (auto it = images.begin(); it != images.end(); ++it) {
            // One image that is not text drops the whole message, so the host is never handed part
            // of a set.
            if (!it.value().isString()) return std::nullopt;
            relight.images.insert(it.key(), it.value().toString());
        }
        return Message{relight};
    }
    if (type == QLatin1String("controls")) {
        const QJsonValue shown = object.value(QLatin1String("shown"));
        if (!shown.isBool()) return std::nullopt;
        return Message{Controls{shown.toBool()}};
    }
    if (type == QLatin1String("parts")) {
        auto parts = WallpaperParts::decode(object.value(QLatin1String("layout")).toVariant());
        if (!parts) return std::nullopt;
        return Message{Parts{std::move(*parts)}};
    }
    return std::nullopt;
}

// The address is checked on arrival, not on delivery. The queued call holds its own copies of the
// callback and the message, and it is dropped if the context object is destroyed first.
void FullScreenWebView::Handler::receive(const QJsonValue& body, const QUrl& documentUrl, QObject* context) const
{
    if (!isPage(documentUrl, page_)) return;
    auto message = Message::decode(body);
    if (!message || !onMessage_) return;
    // Each message is handed over on its own turn of the event loop, after the sender has returned.
    QTimer::singleShot(0, context, [onMessage = onMessage_, m = std::move(*message)] { onMessage(m); });
}

std::optional<QString> FullScreenWebView::pageFile(const Bundle& bundle)
{
    return bundle.url(QStringLiteral("index"), QStringLiteral("html"), QStringLiteral("Web"));
}

bool FullScreenWebView::isPage(const QUrl& url, const std::optional<QString>& page)
{
    if (!page || !url.isValid() || !url.isLocalFile()) return false;
    // The comparison is on cleaned path text: "Web/./index.html" equals "Web/index.html", but
    // links on disk are not resolved.
    return QDir::cleanPath(url.toLocalFile()) == QDir::cleanPath(*page);
}

FullScreenWebView::FullScreenWebView(const Configure& configure, OnMessage onMessage, std::optional<QString> pageFile,
                                     MakeView makeView, QObject* parent)
    : QObject(parent), now_(&steadySeconds)
{
    handler_ = std::make_unique<Handler>(pageFile, std::move(onMessage));
    PageConfiguration configuration;
    configuration.scripts.push_back({QStringLiteral("window.RudodorNative = true"), UserScript::At::documentCreation, true});
    if (configure) configure(configuration);
    if (makeView) {
        view_ = makeView(configuration);
    } else {
        view_ = std::make_unique<WebPageView>(configuration);
    }

    // The policy keeps its own copy of the page. With no page, isPage is false for every address,
    // so all navigation is refused.
    const std::optional<QString> page = pageFile;
    view_->setNavigationPolicy([page](const QUrl& url) { return isPage(url, page); });
    connect(view_.get(), &PageView::messageReceived, this, [this](const QJsonValue& body) {
        handler_->receive(body, view_->url(), this);
    });
    connect(view_.get(), &PageView::processEnded, this, [this] { reload(QStringLiteral("its process ended")); });

    if (!pageFile) {
        Logger::latency().error("Full-screen page missing from the app bundle");
        return;
    }
    page_ = pageFile;
    // Loading comes last, when the policy and both connections are already in place. This first
    // load is not counted as a reload.
    view_->load(QUrl::fromLocalFile(*page_));
}

FullScreenWebView::~FullScreenWebView() = default;

void FullScreenWebView::reload(const QString& reason)
{
    if (!page_) return;
    const double now = now_();
    // The minute slides: after reloads at 1000, 1010 and 1020 s, a request at 1030 is refused,
    // while one at 1061 drops the first moment and goes ahead. A refused request is not recorded,
    // so it does not lengthen the wait.
    std::erase_if(reloads_, [&](double moment) { return !(now - moment < 60); });
    if (int(reloads_.size()) >= reloadLimit) {
        Logger::latency().error("Full-screen page not reloaded (%{private}s): 3 times in the last minute already", reason);
        return;
    }
    reloads_.push_back(now);
    Logger::latency().error("Full-screen page reloaded: %{private}s", reason);
    view_->load(QUrl::fromLocalFile(*page_));
}

void FullScreenWebView::checkAlive(const QString& reason)
{
    // Every check takes a new number, and its callbacks act only while check_ still holds it, so a
    // newer check silences an older one without stopping its timers. Numbering starts at 1, which
    // leaves 0 free.
    const quint64 check = ++lastCheck_;
    check_ = check;
    QPointer<FullScreenWebView> self(this);
    QTimer::singleShot(probeDelayMs_, this, [self, check, reason] {
        if (!self || self->check_ != check) return;
        self->view_->evaluate(PageCalls::probe(), [self, check, reason](const ScriptAnswer& answer) {
            // Only the answer to the check still waiting counts; a replaced or timed-out one is ignored.
            if (!self || self->check_ != check) return;
            // Cleared before any reload, so whichever comes first, the answer or the timeout,
            // settles the check and the other finds no match.
            self->check_ = 0;
            if (!answer.isTrue()) self->reload(reason);
        });
        // The wait starts when the probe is sent, so with the default delays a silent page is
        // reloaded about three seconds after the call.
        QTimer::singleShot(self->answerWaitMs_, self, [self, check, reason] {
            if (!self || self->check_ != check) return;
            self->check_ = 0;
            self->reload(reason + QStringLiteral(", no answer"));
        });
    });
}
