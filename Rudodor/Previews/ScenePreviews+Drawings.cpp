// The wallpaper builder's drawings: one render of the look at the display's size, then the regions
// of its parts as the page reports them. Bursts of requests cost one drawing: of the requests that
// wait behind a drawing, only the newest draws.

#include "ScenePreviews.h"

#include "PageCalls.h"

namespace {
constexpr int partLooks = 80;
constexpr double partStep = 0.025;
}  // namespace

void ScenePreviews::drawing(const QString& scene, const LiveWallpaper::Custom& custom, const LiveWallpaper::Insets& insets,
                            const QSizeF& size, double scale, double width, DrawingDone done)
{
    const quint64 generation = ++drawingGeneration_;
    const Request request{scene, custom, insets, size, scale, width};
    enqueue(drawingJobs_, drawingBusy_, Job{[this, generation, request, done](std::function<void()> next) {
        if (generation != drawingGeneration_) {
            done(std::nullopt);
            return next();
        }
        draw(request, [done, next](std::optional<BuilderDrawing> drawing) {
            done(std::move(drawing));
            next();
        });
    }});
}

void ScenePreviews::draw(const Request& request, DrawingDone done)
{
    std::weak_ptr<int> life = life_;
    render(drawingSlot_, *drawingClient(), request, [this, life, done](std::optional<QImage> image) {
        if (life.expired()) return;
        if (!image || !drawingSlot_.page) {
            if (image) startRelease(drawingSlot_, *drawingClient());
            return done(std::nullopt);
        }
        // Parts that came before this request belong to an earlier drawing.
        receivedParts_.reset();
        QPointer<PageView> page = drawingSlot_.page.get();
        page->evaluate(PageCalls::reportParts(), [](const ScriptAnswer&) {});
        lookForParts(page, *image, 0, done);
    });
}

void ScenePreviews::lookForParts(QPointer<PageView> page, QImage image, int looks, DrawingDone done)
{
    if (receivedParts_) {
        startRelease(drawingSlot_, *drawingClient());
        return done(BuilderDrawing{std::move(image), *receivedParts_});
    }
    std::weak_ptr<int> life = life_;
    s_.clock->schedule(partStep, [this, life, page, image, looks, done] {
        if (life.expired()) return;
        if (looks + 1 < partLooks) return lookForParts(page, image, looks + 1, done);
        startRelease(drawingSlot_, *drawingClient());
        done(std::nullopt);
    });
}

void ScenePreviews::keepParts(const FullScreenWebView::Message& message)
{
    if (const auto* parts = std::get_if<FullScreenWebView::Message::Parts>(&message.value)) receivedParts_ = parts->parts;
}

void ScenePreviews::forgetDrawings()
{
    ++drawingGeneration_;
    drop(drawingSlot_, nullptr, false);
    receivedParts_.reset();
    // The builder's look cards carry a comma in their keys; the gallery's scene cards never do.
    std::erase_if(cache_, [](const auto& entry) { return entry.first.contains(QLatin1Char(',')); });
}
