#pragma once
// A page shown in a web view, as the hosts of the turntable page use it: load, evaluate a script and
// read its answer, take a snapshot, fade or hide the page, and hear what the page posts. The real one
// runs a browser engine (WebPageView); tests drive a scripted one (ScriptedPageView).

#include <QImage>
#include <QJsonValue>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What a script evaluated in a page gave back. The engine alone cannot tell undefined, null, NaN and a
// thrown error apart, so every evaluation is wrapped and says which of the three it was.
struct ScriptAnswer {
    enum class Kind { value, undefined, error };

    Kind kind = Kind::undefined;
    QVariant value;  // for `value`: the value as the engine converts it (null and NaN arrive invalid)
    QString error;   // for `error`: the error's name and message

    static ScriptAnswer of(QVariant value) { return {Kind::value, std::move(value), {}}; }
    static ScriptAnswer nothing() { return {Kind::undefined, {}, {}}; }
    static ScriptAnswer failure(QString error) { return {Kind::error, {}, std::move(error)}; }

    bool isError() const { return kind == Kind::error; }
    // The answer is the boolean true (a truthy value of another type is not).
    bool isTrue() const { return kind == Kind::value && value.typeId() == QMetaType::Bool && value.toBool(); }
    // The answer as text, when it is text.
    std::optional<QString> text() const
    {
        if (kind != Kind::value || value.typeId() != QMetaType::QString) return std::nullopt;
        return value.toString();
    }
};

// A script the page gets before its own scripts run (at document creation) or once its document is
// parsed (document ready); always in the page's own script world.
struct UserScript {
    enum class At { documentCreation, documentReady };
    QString source;
    At at = At::documentCreation;
    bool mainFrameOnly = true;
};

// A line the page wrote to its console. An error nothing in the page caught arrives as one too, at the
// error level ("Uncaught TypeError: …"); one thrown by an evaluation is that evaluation's answer instead.
struct ConsoleLine {
    enum class Level { info, warning, error };

    Level level = Level::info;
    QString message;
    QString source;  // the address of the script that wrote it
    int line = 0;
};

// What a host sets up before its page exists.
struct PageConfiguration {
    std::vector<UserScript> scripts;
};

class PageView : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const ScriptAnswer&)>;

    // Decides whether the main frame may go to an address; frames inside the page never navigate.
    using NavigationPolicy = std::function<bool(const QUrl&)>;

    explicit PageView(QObject* parent = nullptr) : QObject(parent) {}

    virtual void load(const QUrl& url) = 0;
    // The page as it is now, loaded again.
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual void setNavigationPolicy(NavigationPolicy policy) = 0;

    // Evaluates `script` in the page's main frame. `answer` (may be empty) runs once, later, on this
    // thread; not at all when the view is gone first.
    virtual void evaluate(const QString& script, Answer answer = {}) = 0;

    // What the page shows now, in device pixels; a null rectangle means the whole view, otherwise a
    // rectangle in the view's own coordinates. A null image when nothing can be grabbed.
    virtual QImage snapshot(const QRect& rect = {}) = 0;

    using ImageDone = std::function<void(QImage)>;
    // What the page shows in a frame it composites after this call, so that a change the page has
    // just made is in the picture (a grab at once still shows the frame before it). `rect` is in the
    // view's coordinates and is rounded outward to whole device pixels. `done` runs once, later, on
    // this thread, with a null image when nothing can be grabbed or the page draws no frame for a few
    // seconds (a hidden page); not at all when the view is gone first. Callers with a deadline of
    // their own bound the wait themselves.
    virtual void snapshotNextFrame(const QRectF& rect, ImageDone done) = 0;

    // The device pixels that cover `rect` (in points) at `scale`, every partly covered pixel included.
    static QRect devicePixels(const QRectF& rect, qreal scale)
    {
        const QPoint from(int(std::floor(rect.left() * scale)), int(std::floor(rect.top() * scale)));
        const QPoint to(int(std::ceil(rect.right() * scale)), int(std::ceil(rect.bottom() * scale)));
        return QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
    }

    // How much of the page shows over what lies beneath it (0 to 1); the page keeps rendering at 0.
    virtual void setAlpha(double alpha) = 0;
    virtual double alpha() const = 0;
    // A hidden page stops rendering and its timers and scripts are frozen until it is shown again.
    virtual void setHidden(bool hidden) = 0;
    virtual bool isHidden() const = 0;
    // Whether the page's view is drawn in its window at all. A page whose picture another view has
    // taken over leaves the window's composition (the window then shows its other views as a plain
    // raster window) but keeps running, answering its calls and posting its messages.
    virtual void setDrawn(bool drawn) = 0;
    virtual bool isDrawn() const = 0;

    // The widget that shows the page; nothing for a page without one.
    virtual QWidget* widget() = 0;

signals:
    // One object posted by the page's main frame to its "rudodor" message handler, as JSON.
    void messageReceived(const QJsonValue& body);
    // The page finished loading (or failed to).
    void loadFinished(bool ok);
    // The process that ran the page's scripts ended; the page shows nothing until it is loaded again.
    void processEnded();
    // The page wrote to its console (the engine's own log keeps these lines as well).
    void consoleMessage(const ConsoleLine& line);
};
