#pragma once
// The turntable page rendered off screen into still pictures: scene cards for the Theme Gallery and
// the wallpaper builder's look strip, and the builder's drawings of a look with the regions of its
// parts. Each client keeps one hidden page, reused while the size stays the same, frozen between
// renders and let go after a short idle delay; each serves its requests one at a time. Cards are
// kept in memory and as HEIC files in a folder named after the page's version. Main thread only.

#include "BuilderRenderer.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"
#include "Display/WallpaperParts.h"
#include "FullScreenWebView.h"
#include "PageView.h"

#include <State/Task.h>

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ScenePreviews {
public:
    using ImageDone = std::function<void(std::optional<QImage>)>;
    using DrawingDone = std::function<void(std::optional<BuilderDrawing>)>;

    struct Services {
        // A hidden page of `size` points, made but not loaded; `size` is also what it renders at.
        std::function<std::unique_ptr<PageView>(const QSize& size)> makeView;
        std::optional<QString> pageFile;  // the page among the resources; a page without one never gets ready
        std::shared_ptr<views::TaskClock> clock;  // the continuous clock of the waits and delays
        std::function<QDateTime()> now;           // local time, for the scenes that follow the hour
        std::function<bool()> lowPower;
        QSizeF cardSize;      // the main screen's size when first asked
        QString cardsFolder;  // <caches>/<bundle identifier>/"Scene Cards"
        QString version;      // the page's version, as the surface cache names it
        double pixelRatio = 1;  // of cards read back from disk

        // The program's own: the browser engine, the system clock, the main screen, the power daemon.
        static Services live();
    };

    // How one client renders (cards, builder drawings).
    struct Client;

    explicit ScenePreviews(Services services);
    ~ScenePreviews();
    ScenePreviews(const ScenePreviews&) = delete;
    ScenePreviews& operator=(const ScenePreviews&) = delete;

    // The program's one instance, made on first use.
    static ScenePreviews& shared();

    // ---- The page ----
    // The address fragment a preview page is loaded with: size, scale, scene and the extras.
    static QString fragment(const QString& scene, const QString& extras, const QSizeF& size, double scale);
    // "&insets=t,r,b,l" when given, then "&custom=" and the look's JSON unless it is the default look.
    static QString pageExtras(const LiveWallpaper::Custom& custom, const std::optional<LiveWallpaper::Insets>& insets);
    static std::optional<QString> json(const LiveWallpaper::Custom& custom);
    static std::optional<QString> json(const LiveWallpaper::Insets& insets);
    // A number as the shortest text that reads back as the same value, always with a fraction ("1.0").
    static QString decimal(double value);
    // Reduced to 8 × 8 over black, no pixel differs from the first by more than 6 in a colour channel.
    static bool isBlank(const QImage& image);

    // Runs `script` every 25 ms until it answers true (true), at most 800 times (false).
    void waitFor(const QString& script, PageView* page, std::function<void(bool)> done);
    // Finishes the page's animations and takes what it shows once the picture is settled, scaled to
    // `width` points; nothing when the grab fails or is blank.
    void snapshot(PageView* page, double width, ImageDone done);

    // ---- Cards ----
    static QString cardKey(const QString& scene, const QDateTime& localTime);
    QString cardKey(const QString& scene) const { return cardKey(scene, s_.now()); }
    // <cards folder>/<version>-<width>x<height>
    QString cardFolder() const;
    // The key's file; nothing for a key that is not one plain file name (such a card stays in memory).
    std::optional<QString> cardFile(const QString& key) const;
    QSizeF cardSize() const { return s_.cardSize; }

    std::optional<QImage> image(const QString& key);
    // The scene's card for now, or for the scenes that follow the hour the newest of another hour.
    std::optional<QImage> storedCard(const QString& scene);
    // The card, rendered first when there is none; requests are served in order, one at a time.
    void card(const QString& scene, double width, ImageDone done);
    void card(const QString& scene, const QString& key, const LiveWallpaper::Custom& custom,
              const std::optional<LiveWallpaper::Insets>& insets, const QSizeF& size, double width, ImageDone done);
    // The scenes whose card for now is neither in memory nor on disk, in the scene list's order.
    QStringList missingScenes();
    // A minute after launch, the cards that are missing then are drawn in the background.
    void startRefreshing();
    bool refreshScheduled() const { return refresher_ != 0; }

    // ---- Builder drawings ----
    // Only the newest of the requests waiting behind a drawing draws; the others answer nothing.
    void drawing(const QString& scene, const LiveWallpaper::Custom& custom, const LiveWallpaper::Insets& insets,
                 const QSizeF& size, double scale, double width, DrawingDone done);
    // Waiting requests give up; the drawing page, its parts and the builder's cards in memory go.
    void forgetDrawings();
    void keepParts(const FullScreenWebView::Message& message);

    // ---- For tests ----
    const std::map<QString, QImage>& cache() const { return cache_; }
    PageView* cardPage() const { return cardSlot_.page.get(); }
    PageView* drawingPage() const { return drawingSlot_.page.get(); }
    // Waits for the files being written.
    static void finishSaving();

private:
    struct Slot {
        std::unique_ptr<PageView> page;
        QSizeF size;
        double scale = 1;
        int release = 0;  // the pending release on the clock
        QImage lastShot;  // what the page showed last, to tell a new picture from the old one
    };
    struct Request {
        QString scene;
        LiveWallpaper::Custom custom;
        std::optional<LiveWallpaper::Insets> insets;
        QSizeF size;
        double scale = 1;
        double width = 0;
    };
    struct Job {
        std::function<void(std::function<void()> next)> run;
    };

    static const Client* cardClient();
    static const Client* drawingClient();
    void render(Slot& slot, const Client& client, const Request& request, ImageDone finish);
    void startRelease(Slot& slot, const Client& client);
    void drop(Slot& slot, PageView* page, bool onlyIfSame);
    PageView* pageFor(Slot& slot, const Client& client, const Request& request, const QString& extras);
    void enqueue(std::deque<Job>& queue, bool& busy, Job job);
    void runNext(std::deque<Job>& queue, bool& busy);
    void renderCard(const Request& request, const QString& key, ImageDone done);
    void save(const QImage& image, const QString& key);
    void draw(const Request& request, DrawingDone done);
    void lookForParts(QPointer<PageView> page, QImage image, int looks, DrawingDone done);
    void scheduleRefresh();
    void refresh();
    void refreshEach(QStringList scenes);
    struct Wait {
        QString script;
        QPointer<PageView> page;
        std::function<void(bool)> done;
        int runs = 0;
    };
    void ask(PageView* page, const QString& script, std::function<void(std::optional<ScriptAnswer>)> answer);
    void poll(std::shared_ptr<Wait> wait);
    void settle(QPointer<PageView> page, QImage before, double started, int looks, QImage previous, std::function<void(QImage)> done);
    void shoot(PageView* page, double width, const QImage& before, std::function<void(std::optional<QImage>, QImage)> done);

    Services s_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    std::map<QString, QImage> cache_;
    Slot cardSlot_;
    std::deque<Job> cardJobs_;
    bool cardBusy_ = false;
    int refresher_ = 0;

    Slot drawingSlot_;
    std::optional<WallpaperParts> receivedParts_;
    quint64 drawingGeneration_ = 0;
    std::deque<Job> drawingJobs_;
    bool drawingBusy_ = false;
};
