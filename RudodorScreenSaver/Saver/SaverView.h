#pragma once
// The screen saver's view: the native deck with the turntable page over it, fed only from the shared
// folder, which it watches for every file the main program replaces there. It builds its deck and page
// when it is shown with a size and tears them down when it is hidden or shrinks to nothing; while it
// is stopped the page is hidden, the deck holds still and nothing is sent. A payload goes to the page
// only when it changed, its cover only when the cover changed, and once the deck has given up every
// payload asks for reduced motion.

#include "Date.h"
#include "Display/FullScreenPayload.h"
#include "FullScreenWebView.h"
#include "Store/SharedStore.h"
#include "WallpaperDeck.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

struct SaverServices {
    // The shared folder; absent when the main program never made one.
    std::optional<SharedStore> store;
    std::function<bool()> hostRunning;
    // The user keeps motion down, or the computer saves power.
    std::function<bool()> reducesMotion;
    std::function<Date()> now;
    std::optional<QString> pageFile;
    FullScreenWebView::MakeView makePage;
    std::function<std::unique_ptr<WallpaperDeck>()> makeDeck;

    static SaverServices live(const std::optional<QString>& container);
};

class SaverView final : public QWidget {
    Q_OBJECT
public:
    explicit SaverView(SaverServices services, QWidget* parent = nullptr);
    ~SaverView() override;

    void startAnimation();
    void stopAnimation();

    // The script that hides the page's own controls: the saver takes no input.
    static QString hideControlsScript() { return QStringLiteral("document.getElementById('bar').style.display = 'none'"); }

    // ---- What tests look at ----
    WallpaperDeck* deck() const { return deck_.get(); }
    FullScreenWebView* webView() const { return webView_.get(); }
    bool isReady() const { return isReady_; }
    bool isRunning() const { return running_; }
    bool heldStill() const { return still_; }
    const std::optional<FullScreenPayload>& sent() const { return sent_; }
    // The payload as it would be sent now.
    FullScreenPayload payload() const;
    void update();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void build();
    void tearDown();
    void watchFolder();
    void handle(const FullScreenWebView::Message& message);

    SaverServices services_;
    std::unique_ptr<WallpaperDeck> deck_;
    std::unique_ptr<FullScreenWebView> webView_;
    bool isReady_ = false;
    std::optional<FullScreenPayload> sent_;
    bool still_ = false;
    bool running_ = true;
    QFileSystemWatcher* watch_ = nullptr;
};
