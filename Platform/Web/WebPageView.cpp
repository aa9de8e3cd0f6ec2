#include "WebPageView.h"

#include "PageScripts.h"
#include "WebProfile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QQuickWidget>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

class WebPageView::Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    NavigationPolicy policy;
    std::function<void(const ConsoleLine&)> onConsole;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Frames inside the page load nothing: the page is the only document that may run here.
        if (!isMainFrame) return false;
        return !policy || policy(url);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source) override
    {
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
        const ConsoleLine::Level ours = level == ErrorMessageLevel     ? ConsoleLine::Level::error
                                        : level == WarningMessageLevel ? ConsoleLine::Level::warning
                                                                       : ConsoleLine::Level::info;
        if (onConsole) onConsole(ConsoleLine{ours, message, source, line});
    }
};

// The object the message handler reaches over the web channel.
class WebPageView::Bridge final : public QObject {
    Q_OBJECT
public:
    explicit Bridge(WebPageView* owner) : QObject(owner), owner_(owner) {}
    Q_INVOKABLE void post(const QString& token, const QString& json) { owner_->post(token, json); }

private:
    WebPageView* owner_;
};

WebPageView::WebPageView(const PageConfiguration& configuration, QObject* parent)
    : PageView(parent), token_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    view_ = new QWebEngineView();
    view_->setAcceptDrops(false);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    page_ = new Page(WebProfile::shared(), view_);
    WebProfile::registerPage(page_);
    page_->setBackgroundColor(Qt::transparent);
    view_->setPage(page_);

    channel_ = new QWebChannel(this);
    bridge_ = new Bridge(this);
    channel_->registerObject(PageScripts::bridgeName(), bridge_);
    page_->setWebChannel(channel_, QWebEngineScript::MainWorld);

    auto add = [&](const UserScript& script, const QString& name) {
        QWebEngineScript s;
        s.setName(name);
        s.setSourceCode(script.source);
        s.setInjectionPoint(script.at == UserScript::At::documentCreation ? QWebEngineScript::DocumentCreation
                                                                           : QWebEngineScript::DocumentReady);
        s.setWorldId(QWebEngineScript::MainWorld);
        s.setRunsOnSubFrames(!script.mainFrameOnly);
        page_->scripts().insert(s);
    };
    add({PageScripts::messageHandler(token_, PageScripts::channelLibrary()), UserScript::At::documentCreation, true},
        QStringLiteral("rudodor-messages"));
    int n = 0;
    for (const auto& script : configuration.scripts) add(script, QStringLiteral("rudodor-host-%1").arg(++n));

    page_->onConsole = [this](const ConsoleLine& line) { emit consoleMessage(line); };
    connect(page_, &QWebEnginePage::loadFinished, this, &PageView::loadFinished);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int) { emit processEnded(); });
}

WebPageView::~WebPageView()
{
    // The page is the view's child and goes with it, unless the profile's release took it first.
    if (page_) WebProfile::unregisterPage(page_);
    delete view_.data();
}

void WebPageView::load(const QUrl& url)
{
    if (!page_) return;
    if (url.isLocalFile() && WebProfile::readableFolder().isEmpty())
        WebProfile::setReadableFolder(QFileInfo(url.toLocalFile()).absolutePath());
    page_->load(url);
}

void WebPageView::reload()
{
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
}

QUrl WebPageView::url() const { return page_ ? page_->url() : QUrl(); }

void WebPageView::setNavigationPolicy(NavigationPolicy policy)
{
    if (page_) page_->policy = std::move(policy);
}

void WebPageView::evaluate(const QString& script, Answer answer)
{
    if (!page_) return;
    const QString code = PageScripts::wrapped(script);
    if (!answer) {
        page_->runJavaScript(code, QWebEngineScript::MainWorld);
        return;
    }
    QPointer<WebPageView> self(this);
    page_->runJavaScript(code, QWebEngineScript::MainWorld, [self, answer](const QVariant& result) {
        if (self) answer(PageScripts::answer(result));
    });
}

QImage WebPageView::snapshot(const QRect& rect)
{
    if (!view_) return {};
    const QRect area = rect.isNull() ? view_->rect() : rect.intersected(view_->rect());
    if (area.isEmpty()) return {};
    // Rendered without the window's background, so that what the page leaves transparent stays so.
    const qreal scale = view_->devicePixelRatioF();
    QImage image((QSizeF(area.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    view_->render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    return image;
}

namespace {

// Frame marks live in the host's own script world: the page neither sees nor disturbs them.
constexpr quint32 hostWorld = QWebEngineScript::ApplicationWorld;
// How often a waiting grab asks whether the page has drawn its mark: about once a frame.
constexpr int markPollMs = 16;
// A page that draws nothing for this long (hidden, or stuck) is not waited for any longer.
constexpr int markWaitMs = 5000;

}  // namespace

void WebPageView::snapshotNextFrame(const QRectF& rect, ImageDone done)
{
    if (!page_) return;
    const int frame = ++framesAsked_;
    // A change runs into the frame after the next animation callback; a third callback starts only
    // once that frame has been handed on to be shown, so by then the view holds it.
    page_->runJavaScript(QStringLiteral("requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(() => {"
                                        " window.rudodorDrawn = Math.max(window.rudodorDrawn || 0, %1); })))")
                             .arg(frame),
                         hostWorld);
    // The first of the grab and the give-up answers; a frozen page may never answer the polls at all.
    auto once = std::make_shared<ImageDone>(std::move(done));
    auto finish = [once](QImage image) {
        if (*once) std::exchange(*once, nullptr)(std::move(image));
    };
    QPointer<WebPageView> self(this);
    QTimer::singleShot(markWaitMs, this, [finish] { finish(QImage()); });
    whenDrawn(frame, [self, rect, finish] {
        if (!self || !self->view_) return;
        const qreal scale = self->view_->devicePixelRatioF();
        const QRect whole = self->view_->rect();
        if (rect.isNull()) return finish(self->snapshot());
        const QRect pixels = devicePixels(rect, scale).intersected(devicePixels(whole, scale));
        if (pixels.isEmpty()) return finish(QImage());
        // The points that hold every pixel asked for, grabbed, then cut to those pixels.
        const QRect points = QRectF(QPointF(pixels.topLeft()) / scale, QSizeF(pixels.size()) / scale).toAlignedRect();
        const QImage grabbed = self->snapshot(points);
        if (grabbed.isNull()) return finish(QImage());
        QImage part = grabbed.copy(pixels.translated(-devicePixels(points, scale).topLeft()));
        part.setDevicePixelRatio(scale);
        finish(part);
    }, once);
}

void WebPageView::whenDrawn(int frame, std::function<void()> then, std::shared_ptr<ImageDone> waiting)
{
    if (!page_ || !*waiting) return;
    QPointer<WebPageView> self(this);
    page_->runJavaScript(QStringLiteral("window.rudodorDrawn || 0"), hostWorld, [self, frame, then, waiting](const QVariant& drawn) {
        if (!self || !*waiting) return;
        if (drawn.toInt() >= frame) return then();
        QTimer::singleShot(markPollMs, self, [self, frame, then, waiting] {
            if (self) self->whenDrawn(frame, then, waiting);
        });
    });
}

void WebPageView::setAlpha(double alpha)
{
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    if (!view_) return;
    if (view_->isWindow()) {
        view_->setWindowOpacity(alpha_);
    } else if (alpha_ <= 0) {
        // A child view keeps rendering beneath its siblings, out of sight where they cover it.
        view_->lower();
    } else {
        view_->raise();
    }
}

void WebPageView::setHidden(bool hidden)
{
    if (hidden_ == hidden || !page_ || !view_) return;
    hidden_ = hidden;
    if (hidden) {
        // Only a page that is not visible can be frozen.
        view_->setVisible(false);
        page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    } else {
        page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        view_->setVisible(drawn_);
    }
}

void WebPageView::setDrawn(bool drawn)
{
    if (drawn_ == drawn) return;
    drawn_ = drawn;
    // A view that is merely covered or transparent is still part of every frame of its window:
    // composed with the engine's texture on the graphics stack, or painted again over what changed
    // beneath it in software; only a view that is not shown leaves that. Hidden from the window, the
    // page stays active: it is not frozen.
    if (view_ && !hidden_) view_->setVisible(drawn_);
}

QWidget* WebPageView::widget() { return view_.data(); }

void WebPageView::renderOffScreen(const QSize& size)
{
    if (!view_) return;
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    // On the graphics stack the engine draws into a texture child it adds once the page has a
    // renderer. Added to a window that already exists, that child makes the toolkit remake the window
    // for another kind of surface and show the new one on screen, whatever the window was told. A
    // texture child of the window before it is first made gives it that surface from the start:
    // nothing is remade, nothing maps. In software the child changes nothing.
    if (!view_->findChild<QQuickWidget*>(QString(), Qt::FindDirectChildrenOnly)) (new QQuickWidget(view_))->hide();
    view_->resize(size);
    view_->show();
}

qint64 WebPageView::renderProcessId() const { return page_ ? page_->renderProcessPid() : 0; }

QWebEnginePage* WebPageView::page() const { return page_; }

void WebPageView::post(const QString& token, const QString& json)
{
    // Only the handler injected into this page's main frame knows the token.
    if (token != token_) return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return;
    const QJsonValue body = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    emit messageReceived(body);
}

#include "WebPageView.moc"
