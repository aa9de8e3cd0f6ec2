#pragma once
// The turntable page rendered off screen into still pictures: scene cards for the Theme Gallery and
// the wallpaper builder's look strip, and the builder's drawings of a look with the regions of its
// parts. Each client serves its requests one at a time; the pages that draw them are `PreviewPages`,
// which the program keeps in a process of its own so that the browser engine's memory goes with it.
// Cards are kept as HEIC files in a folder named after the page's version, and in memory only while
// something that shows them holds them. Main thread only.

#include "BuilderRenderer.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"
#include "Display/WallpaperParts.h"
#include "PreviewPages.h"

#include <State/Task.h>

#include <QDateTime>
#include <QImage>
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
        std::shared_ptr<PreviewPages> pages;      // what draws the pictures
        std::shared_ptr<views::TaskClock> clock;  // the clock of the background pass
        std::function<QDateTime()> now;           // local time, for the scenes that follow the hour
        std::function<bool()> lowPower;
        QSizeF cardSize;      // the main screen's size when first asked
        QString cardsFolder;  // <caches>/<bundle identifier>/"Scene Cards"
        QString version;      // the page's version, as the surface cache names it
        double pixelRatio = 1;  // of cards read back from disk
        // Once the cards in memory have been dropped: hands the freed memory back to the system.
        std::function<void()> giveBackMemory;

        // The program's own: the pages in a child process, the system clock, the main screen, the power daemon.
        static Services live();
    };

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

    // ---- Cards ----
    static QString cardKey(const QString& scene, const QDateTime& localTime);
    QString cardKey(const QString& scene) const { return cardKey(scene, s_.now()); }
    // <cards folder>/<version>-<width>x<height>
    QString cardFolder() const;
    // The key's file; nothing for a key that is not one plain file name (such a card stays in memory).
    std::optional<QString> cardFile(const QString& key) const;
    QSizeF cardSize() const { return s_.cardSize; }

    // While one of these lives, the cards read or drawn are kept in memory; once the last one goes
    // they are dropped (their files stay, to be read again) and the memory is given back.
    [[nodiscard]] std::shared_ptr<void> holdCards();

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

    // ---- For tests ----
    const std::map<QString, QImage>& cache() const { return cache_; }
    // Waits for the files being written.
    static void finishSaving();

private:
    using Request = PreviewPages::Request;
    struct Job {
        std::function<void(std::function<void()> next)> run;
    };

    void enqueue(std::deque<Job>& queue, bool& busy, Job job);
    void runNext(std::deque<Job>& queue, bool& busy);
    void renderCard(const Request& request, const QString& key, ImageDone done);
    void keep(const QString& key, const QImage& card);
    void letGoOfCards();
    void save(const QByteArray& encoded, const QString& key);
    void scheduleRefresh();
    void refresh();
    void refreshEach(QStringList scenes);

    Services s_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    std::map<QString, QImage> cache_;
    int cardHolders_ = 0;
    std::deque<Job> cardJobs_;
    bool cardBusy_ = false;
    int refresher_ = 0;

    quint64 drawingGeneration_ = 0;
    std::deque<Job> drawingJobs_;
    bool drawingBusy_ = false;
};
