#pragma once
// The previews' page work in this process: each client (cards, builder drawings) keeps one hidden
// page, reused while its size (and for drawings its scale) stays the same, frozen between renders and
// let go 2 s (cards) or 30 s (drawings) after the last one. Cards are encoded for their files here. A render waits for the page to be ready
// and to have drawn the scene, finishes its animations and takes the picture once it is settled.
// The program runs it in its preview process; tests run it over scripted pages. Main thread only.

#include "FullScreenWebView.h"
#include "PageView.h"
#include "PreviewPages.h"

#include <State/Task.h>

#include <QPointer>

#include <memory>

class LocalPreviewPages final : public PreviewPages {
public:
    struct Services {
        // A hidden page of `size` points, made but not loaded; `size` is also what it renders at.
        std::function<std::unique_ptr<PageView>(const QSize& size)> makeView;
        std::optional<QString> pageFile;  // the page among the resources; a page without one never gets ready
        std::shared_ptr<views::TaskClock> clock;  // the continuous clock of the waits and delays
        // Told whenever a page is let go.
        std::function<void()> pageLetGo;

        // The browser engine's pages in this process, on the system clock.
        static Services live();
    };

    explicit LocalPreviewPages(Services services);
    ~LocalPreviewPages() override;
    LocalPreviewPages(const LocalPreviewPages&) = delete;
    LocalPreviewPages& operator=(const LocalPreviewPages&) = delete;

    void card(const Request& request, CardDone done) override;
    void drawing(const Request& request, DrawingDone done) override;
    void forgetDrawing() override;

    // Runs `script` every 25 ms until it answers true (true), at most 800 times (false).
    void waitFor(const QString& script, PageView* page, std::function<void(bool)> done);
    // Finishes the page's animations and takes what it shows once the picture is settled, scaled to
    // `width` points; nothing when the grab fails or is blank.
    void snapshot(PageView* page, double width, ImageDone done);
    void keepParts(const FullScreenWebView::Message& message);

    bool holdsPages() const { return cardSlot_.page || drawingSlot_.page; }
    PageView* cardPage() const { return cardSlot_.page.get(); }
    PageView* drawingPage() const { return drawingSlot_.page.get(); }

private:
    struct Slot {
        std::unique_ptr<PageView> page;
        QSizeF size;
        double scale = 1;
        int release = 0;  // the pending release on the clock
        QImage lastShot;   // what the page showed last, to tell a new picture from the old one
        QString lastShown;  // the render call that drew it
    };
    struct Client;
    static const Client* cardClient();
    static const Client* drawingClient();

    void render(Slot& slot, const Client& client, const Request& request, ImageDone finish);
    void startRelease(Slot& slot, const Client& client);
    void drop(Slot& slot, PageView* page, bool onlyIfSame);
    void discard(Slot& slot);
    PageView* pageFor(Slot& slot, const Client& client, const Request& request, const QString& extras);
    void lookForParts(QPointer<PageView> page, QImage image, int looks, DrawingDone done);
    struct Wait {
        QString script;
        QPointer<PageView> page;
        std::function<void(bool)> done;
        int runs = 0;
    };
    void ask(PageView* page, const QString& script, std::function<void(std::optional<ScriptAnswer>)> answer);
    void poll(std::shared_ptr<Wait> wait);
    void settle(QPointer<PageView> page, QImage before, bool mustDiffer, double started, int looks, QImage previous,
                std::function<void(QImage)> done);
    void shoot(PageView* page, double width, const QImage& before, bool mustDiffer,
               std::function<void(std::optional<QImage>, QImage)> done);

    Services s_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    Slot cardSlot_;
    Slot drawingSlot_;
    std::optional<WallpaperParts> receivedParts_;
};
