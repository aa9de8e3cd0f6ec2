/*
 * Hands the builder's requests on to ScenePreviews, which does the queueing, caching and drawing;
 * nothing is kept here but the reference to it, so the previews must outlive the renderer.
 */
#include "PreviewRenderer.h"

#include "ScenePreviews.h"

std::shared_ptr<BuilderRenderer> PreviewRenderer::shared()
{
    static const auto renderer = std::make_shared<PreviewRenderer>(ScenePreviews::shared());
    return renderer;
}

void PreviewRenderer::builderDrawing(const QString& look, const LiveWallpaper::Custom& custom, const LiveWallpaper::Insets& insets,
                                     const QSizeF& screen, double width, double scale,
                                     std::function<void(std::optional<BuilderDrawing>)> done)
{
    // Scale and width change places here; both are doubles, so the compiler would not notice a
    // mix-up.
    previews_.drawing(look, custom, insets, screen, scale, width, std::move(done));
}

std::optional<QImage> PreviewRenderer::storedCard(const QString& scene) { return previews_.storedCard(scene); }

std::optional<QImage> PreviewRenderer::image(const QString& key) { return previews_.image(key); }

void PreviewRenderer::thumbnail(const QString& key, const QString& look, const LiveWallpaper::Custom& custom,
                                const LiveWallpaper::Insets& insets, const QSizeF& screen, double width,
                                std::function<void(std::optional<QImage>)> done)
{
    // The look goes first and the key second, the reverse of this method's own order, and both are
    // strings.
    previews_.card(look, key, custom, insets, screen, width, std::move(done));
}

void PreviewRenderer::forgetDrawings() { previews_.forgetDrawings(); }
