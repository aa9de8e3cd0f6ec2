#pragma once
// What the wallpaper builder asks of the off-screen scene previews: drawings of a look for its preview
// (with the parts the page reports), look thumbnails stored as cards, and forgetting its drawings when
// it goes. Everything is called and answered on the main thread; each answer comes exactly once.

#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"
#include "Display/WallpaperParts.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

struct BuilderDrawing {
    QImage image;
    WallpaperParts parts;
};

class BuilderRenderer {
public:
    virtual ~BuilderRenderer() = default;

    // The look drawn for a screen of `screen` points with `insets`, snapshotted `width` points wide
    // at `scale` pixels per point. Requests are served one at a time and only the newest one draws:
    // a superseded or forgotten request, or a failed drawing, answers nothing.
    virtual void builderDrawing(const QString& look, const LiveWallpaper::Custom& custom,
                                const LiveWallpaper::Insets& insets, const QSizeF& screen, double width, double scale,
                                std::function<void(std::optional<BuilderDrawing>)> done) = 0;
    // The card already kept under the key, in memory or on disk, without drawing anything.
    virtual std::optional<QImage> storedCard(const QString& scene) = 0;
    // The memory-cached image of the card file stored under exactly this key.
    virtual std::optional<QImage> image(const QString& key) = 0;
    // The card under the key, drawn `width` points wide and stored first when there is none;
    // nothing when drawing fails.
    virtual void thumbnail(const QString& key, const QString& look, const LiveWallpaper::Custom& custom,
                           const LiveWallpaper::Insets& insets, const QSizeF& screen, double width,
                           std::function<void(std::optional<QImage>)> done) = 0;
    // A drawing under way answers nothing.
    virtual void forgetDrawings() = 0;
};
