#pragma once
// A builder on a settings file of its own, a renderer and a capture backend that answer when the test
// says so, and a clock the test moves by hand.

#include "DesktopCaptureBackend.h"
#include "WallpaperBuilder.h"

#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

namespace buildertest {

// Keeps every request until the test answers it.
class FakeRenderer final : public BuilderRenderer {
public:
    struct DrawingRequest {
        QString look;
        LiveWallpaper::Custom custom;
        LiveWallpaper::Insets insets;
        QSizeF screen;
        double width = 0;
        double scale = 0;
        std::function<void(std::optional<BuilderDrawing>)> done;
    };
    struct ThumbnailRequest {
        QString key;
        QString look;
        double width = 0;
        std::function<void(std::optional<QImage>)> done;
    };

    std::deque<DrawingRequest> drawings;
    std::deque<ThumbnailRequest> thumbnails;
    std::map<QString, QImage> cards;   // stored cards by key
    std::map<QString, QImage> images;  // card files cached in memory
    int forgets = 0;
    int thumbnailsAsked = 0;
    bool answersAtOnce = false;  // a drawing answers before the request returns

    void builderDrawing(const QString& look, const LiveWallpaper::Custom& custom, const LiveWallpaper::Insets& insets,
                        const QSizeF& screen, double width, double scale,
                        std::function<void(std::optional<BuilderDrawing>)> done) override
    {
        drawings.push_back({look, custom, insets, screen, width, scale, std::move(done)});
        if (answersAtOnce) answerDrawing(Qt::cyan);
    }
    std::optional<QImage> storedCard(const QString& scene) override
    {
        const auto it = cards.find(scene);
        return it == cards.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<QImage> image(const QString& key) override
    {
        const auto it = images.find(key);
        return it == images.end() ? std::nullopt : std::optional(it->second);
    }
    void thumbnail(const QString& key, const QString& look, const LiveWallpaper::Custom&, const LiveWallpaper::Insets&,
                   const QSizeF&, double width, std::function<void(std::optional<QImage>)> done) override
    {
        ++thumbnailsAsked;
        thumbnails.push_back({key, look, width, std::move(done)});
    }
    void forgetDrawings() override { ++forgets; }

    // Answers the oldest drawing request with a picture of one colour.
    void answerDrawing(QColor color = Qt::red)
    {
        auto r = std::move(drawings.front());
        drawings.pop_front();
        QImage image(8, 5, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        WallpaperParts parts;
        parts.width = 8;
        parts.height = 5;
        r.done(BuilderDrawing{image, parts});
    }
    void answerThumbnail(bool withImage = true)
    {
        auto r = std::move(thumbnails.front());
        thumbnails.pop_front();
        QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        r.done(withImage ? std::optional(image) : std::nullopt);
    }
};

// Capturing answers when the test says so; access is whatever the test sets.
class FakeCapture final : public DesktopCaptureBackend {
public:
    bool access = true;
    bool grantOnRequest = true;
    bool accessAfterRequest = true;  // the system may take a moment to let a granted request capture
    int preflights = 0;
    int requests = 0;
    int settingsOpened = 0;
    struct Capture {
        quint32 displayID;
        double scale;
        std::function<void(std::optional<QImage>)> done;
    };
    std::deque<Capture> captures;

    bool preflight() override
    {
        ++preflights;
        return access;
    }
    bool requestAccess() override
    {
        ++requests;
        if (grantOnRequest) access = accessAfterRequest;
        return grantOnRequest;
    }
    void capture(quint32 displayID, double scale, std::function<void(std::optional<QImage>)> done) override
    {
        captures.push_back({displayID, scale, std::move(done)});
    }
    void openSettings() override { ++settingsOpened; }

    // Answers the oldest capture with an image, or with nothing found.
    QImage answer(bool found = true)
    {
        auto c = std::move(captures.front());
        captures.pop_front();
        QImage image(16, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        c.done(found ? std::optional(image) : std::nullopt);
        return image;
    }
};

inline DisplayScreen retinaScreen()
{
    DisplayScreen s;
    s.displayID = 7;
    s.frame = QRectF(0, 0, 1512, 982);
    s.visibleFrame = QRectF(0, 70, 1512, 887);  // y up: a dock of 70 below, a menu bar of 25 above
    s.backingScale = 2;
    s.safeTop = 32;
    return s;
}

struct BuilderFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("settings.json")};
    std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<views::ManualTaskClock> clock = std::make_shared<views::ManualTaskClock>();
    int toursEnded = 0;

    WallpaperBuilder::Services services(std::optional<DisplayScreen> screen = retinaScreen())
    {
        WallpaperBuilder::Services s;
        s.defaults = &defaults;
        s.renderer = renderer;
        s.capture = capture;
        s.clock = clock;
        s.mainScreen = std::move(screen);
        s.endTour = [this] { ++toursEnded; };
        return s;
    }
    std::unique_ptr<WallpaperBuilder> make(std::optional<DisplayScreen> screen = retinaScreen())
    {
        return std::make_unique<WallpaperBuilder>(nullptr, services(std::move(screen)));
    }
};

// What a view's task(id:) does: the task runs while its key holds and starts again when it changes.
template <typename Key>
class KeyedTask {
public:
    KeyedTask(std::shared_ptr<views::TaskClock> clock, std::function<Key()> key,
              std::function<views::AsyncTask(views::TaskContext)> body)
        : clock_(std::move(clock)), key_(std::move(key)), body_(std::move(body))
    {
    }
    ~KeyedTask() { handle_.cancel(); }
    // Starts the task again when the key changed (and the first time).
    void update()
    {
        Key now = key_();
        if (last_ && *last_ == now) return;
        last_ = now;
        handle_.cancel();
        handle_ = views::TaskHandle::start(clock_, body_);
    }
    bool isRunning() const { return handle_.isRunning(); }

private:
    std::shared_ptr<views::TaskClock> clock_;
    std::function<Key()> key_;
    std::function<views::AsyncTask(views::TaskContext)> body_;
    std::optional<Key> last_;
    views::TaskHandle handle_;
};

// How many steps the history can undo.
inline int undoSteps(LiveWallpaper::DraftHistory h)
{
    int n = 0;
    while (h.undo()) ++n;
    return n;
}

// Regions of a drawing's part layout: a circle, or a rectangle as a four-point polygon.
inline WallpaperParts::Region circle(WallpaperParts::Part part, QPointF centre, double radius, bool editable = true)
{
    WallpaperParts::Region r;
    r.part = part;
    r.editable = editable;
    r.center = centre;
    r.radius = radius;
    return r;
}

inline WallpaperParts::Region box(WallpaperParts::Part part, QRectF rect, bool editable = true)
{
    WallpaperParts::Region r;
    r.part = part;
    r.editable = editable;
    r.points = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    return r;
}

}  // namespace buildertest
