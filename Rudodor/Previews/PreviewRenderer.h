#pragma once
// The wallpaper builder's renderer: its drawings and look thumbnails made by the off-screen previews.

#include "BuilderRenderer.h"

#include <memory>

class ScenePreviews;

class PreviewRenderer final : public BuilderRenderer {
public:
    explicit PreviewRenderer(ScenePreviews& previews) : previews_(previews) {}

    // Over the program's one set of previews.
    static std::shared_ptr<BuilderRenderer> shared();

    void builderDrawing(const QString& look, const LiveWallpaper::Custom& custom, const LiveWallpaper::Insets& insets,
                        const QSizeF& screen, double width, double scale,
                        std::function<void(std::optional<BuilderDrawing>)> done) override;
    std::optional<QImage> storedCard(const QString& scene) override;
    std::optional<QImage> image(const QString& key) override;
    void thumbnail(const QString& key, const QString& look, const LiveWallpaper::Custom& custom,
                   const LiveWallpaper::Insets& insets, const QSizeF& screen, double width,
                   std::function<void(std::optional<QImage>)> done) override;
    void forgetDrawings() override;

private:
    ScenePreviews& previews_;
};
