#pragma once
// The one web view that shows the turntable page for the full screen, each live-wallpaper display and
// the screen saver. The page file is the only document it ever shows; it hears the page's main frame
// only; it loads the page again when its process ends (at most three times a minute) and, after a
// disturbance the host names, when the page does not answer a liveness probe.

#include "Bundle.h"
#include "Commands/PlaybackCommand.h"
#include "Display/WallpaperParts.h"
#include "PageView.h"

#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class FullScreenWebView final : public QObject {
    Q_OBJECT
public:
    // A message the page posted, checked and decoded.
    struct Message {
        struct Command {
            PlaybackCommand command;  // playPause, next or previous only
        };
        struct Scene {
            QString id;
        };
        struct Layers {
            qint64 gen = 0;
            std::optional<QString> manifest;
            std::optional<QString> id;
        };
        struct Relight {
            qint64 gen = 0;
            QMap<QString, QString> images;  // layer name → data URL
        };
        struct Parts {
            WallpaperParts parts;
        };
        struct Ready {};
        struct Exit {};
        // The page's own controls (full screen's bar) came up or went away.
        struct Controls {
            bool shown = false;
        };

        std::variant<Command, Scene, Layers, Relight, Parts, Ready, Exit, Controls> value;

        // The message of a body the page posted; nothing when any check fails. An "error" body is
        // written to the log (its kind public only when it is a known error name) and yields nothing.
        static std::optional<Message> decode(const QJsonValue& body);
    };

    using OnMessage = std::function<void(const Message&)>;
    using Configure = std::function<void(PageConfiguration&)>;
    using MakeView = std::function<std::unique_ptr<PageView>(const PageConfiguration&)>;

    // Where the page's messages go: accepted only while the page shows the page file, and handed to
    // `onMessage` one by one, later, in the order they came.
    class Handler {
    public:
        Handler(std::optional<QString> page, OnMessage onMessage) : page_(std::move(page)), onMessage_(std::move(onMessage)) {}
        void receive(const QJsonValue& body, const QUrl& documentUrl, QObject* context) const;
        const std::optional<QString>& page() const { return page_; }

    private:
        std::optional<QString> page_;
        OnMessage onMessage_;
    };

    // The page file among the bundle's resources ("Web/index.html"), when it is there.
    static std::optional<QString> pageFile(const Bundle& bundle = Bundle::main());

    // Starts loading at once. `configure` may add scripts after the message handler and the native flag;
    // `makeView` (tests) makes the page view, by default the browser engine's.
    FullScreenWebView(const Configure& configure, OnMessage onMessage, std::optional<QString> pageFile = FullScreenWebView::pageFile(),
                      MakeView makeView = {}, QObject* parent = nullptr);
    ~FullScreenWebView() override;

    PageView* view() const { return view_.get(); }
    const std::optional<QString>& page() const { return page_; }

    // Loads the page again unless that happened three times in the last minute.
    void reload(const QString& reason);
    // After a disturbance: probes the page a second later and reloads it when the answer is not true,
    // or when no answer comes within two more seconds. A newer check replaces an older one.
    void checkAlive(const QString& reason);

    // A file address whose path is the page's: another fragment or query still counts as the page.
    static bool isPage(const QUrl& url, const std::optional<QString>& page);

    // ---- For tests ----
    // Seconds on a steady clock; reloads are counted on it.
    void setClock(std::function<double()> now) { now_ = std::move(now); }
    void setCheckDelays(int probeMs, int answerMs)
    {
        probeDelayMs_ = probeMs;
        answerWaitMs_ = answerMs;
    }
    static constexpr int reloadLimit = 3;

private:
    std::optional<QString> page_;
    std::vector<double> reloads_;
    std::unique_ptr<Handler> handler_;
    std::unique_ptr<PageView> view_;
    std::function<double()> now_;
    quint64 check_ = 0;       // the current liveness check; 0 when none waits
    quint64 lastCheck_ = 0;
    int probeDelayMs_ = 1000;
    int answerWaitMs_ = 2000;
};
