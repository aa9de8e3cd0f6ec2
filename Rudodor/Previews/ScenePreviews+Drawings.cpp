// The wallpaper builder's drawings of a look with the regions of its parts. Bursts of requests cost
// one drawing: of the requests that wait behind a drawing, only the newest draws.

#include "ScenePreviews.h"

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
        s_.pages->drawing(request, [done, next](std::optional<BuilderDrawing> drawing) {
            done(std::move(drawing));
            next();
        });
    }});
}

void ScenePreviews::forgetDrawings()
{
    ++drawingGeneration_;
    s_.pages->forgetDrawing();
    // The builder's look cards carry a comma in their keys; the gallery's scene cards never do.
    std::erase_if(cache_, [](const auto& entry) { return entry.first.contains(QLatin1Char(',')); });
}
