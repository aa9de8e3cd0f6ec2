#pragma once
// A page in the browser engine, on the program's one profile. What the page posts to
// "window.webkit.messageHandlers.rudodor" reaches `messageReceived`, from its main frame only; frames
// inside the page never navigate; files outside the profile's folder are never read.

#include "PageView.h"

#include <QPointer>

#include <memory>

class QWebChannel;
class QWebEngineView;
class QWebEnginePage;

class WebPageView final : public PageView {
    Q_OBJECT
public:
    // The view starts without a parent widget, transparent, and not shown; the host places it. For a
    // page that renders off screen, call renderOffScreen() before it loads.
    explicit WebPageView(const PageConfiguration& configuration, QObject* parent = nullptr);
    ~WebPageView() override;

    void load(const QUrl& url) override;
    void reload() override;
    QUrl url() const override;
    void setNavigationPolicy(NavigationPolicy policy) override;
    void evaluate(const QString& script, Answer answer = {}) override;
    QImage snapshot(const QRect& rect = {}) override;
    void snapshotNextFrame(const QRectF& rect, ImageDone done) override;
    void setAlpha(double alpha) override;
    double alpha() const override { return alpha_; }
    void setHidden(bool hidden) override;
    bool isHidden() const override { return hidden_; }
    void setDrawn(bool drawn) override;
    bool isDrawn() const override { return drawn_; }
    QWidget* widget() override;

    // The page renders (and can be grabbed) without ever showing on a screen, at this size in points.
    void renderOffScreen(const QSize& size);
    // The engine's process for this page; 0 while there is none.
    qint64 renderProcessId() const;

    QWebEnginePage* page() const;

private:
    void post(const QString& token, const QString& json);
    // Runs `then` once the page has drawn the frame mark, unless the grab stopped waiting first.
    void whenDrawn(int frame, std::function<void()> then, std::shared_ptr<ImageDone> waiting);

    class Page;
    class Bridge;
    QPointer<QWebEngineView> view_;
    QPointer<Page> page_;
    QWebChannel* channel_ = nullptr;
    Bridge* bridge_ = nullptr;
    QString token_;
    double alpha_ = 1;
    bool hidden_ = false;
    int framesAsked_ = 0;
    bool drawn_ = true;
};
