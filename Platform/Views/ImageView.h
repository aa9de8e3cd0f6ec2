#pragma once
// The Image view: a bitmap at a scale (pixels per point), or a symbol by name that is sized by
// the font in the environment, sits on the baseline like text and takes the foreground style.
// A bitmap keeps its own size unless made resizable; aspectRatio fits or fills it in its frame.
//
//     Image(cover).resizable().aspectRatio(std::nullopt, ContentMode::fill)
//     Image::systemName("play.fill").font(Font::title2())

#include "Color.h"
#include "ShapeStyle.h"
#include "View.h"

namespace views {

enum class ImageInterpolation { none, low, medium, high };
enum class ImageResizingMode { stretch, tile };
// `template_` draws the image's alpha in the foreground style; symbols always do.
enum class ImageRenderingMode { original, template_ };
// How an image shows in a widget's accented rendering; without one it is tinted with the rest.
enum class WidgetAccentedRenderingMode { fullColor };

class Image : public View {
public:
    // scale 0 takes the image's own device pixel ratio.
    explicit Image(const QImage& image, double scale = 0);
    static Image systemName(const QString& name);

    Image resizable(ImageResizingMode mode = ImageResizingMode::stretch) const;
    Image interpolation(ImageInterpolation quality) const;
    Image antialiased(bool on) const;
    Image renderingMode(ImageRenderingMode mode) const;
    Image widgetAccentedRenderingMode(std::optional<WidgetAccentedRenderingMode> mode) const;

    struct Data {
        QImage image;
        double scale = 1;
        QString symbol;  // set for symbol images
        bool resizable = false;
        ImageResizingMode resizingMode = ImageResizingMode::stretch;
        ImageInterpolation interpolation = ImageInterpolation::high;
        bool antialiased = true;
        ImageRenderingMode renderingMode = ImageRenderingMode::original;
        std::optional<WidgetAccentedRenderingMode> accentedMode;
    };
    const Data& data() const { return data_; }

private:
    Image() = default;
    Image with(const std::function<void(Data&)>& change) const;
    void rebuild();

    Data data_;
};

namespace detail {
// The image's size in points when not resized (symbols: their size for the environment's font).
QSizeF intrinsicSize(const Image::Data& image, const Environment& env);
// Draws the image (stretched, tiled or as a symbol) into `rect`.
void paintImage(QPainter& painter, const Image::Data& image, const QRectF& rect, const Environment& env);
}  // namespace detail

}  // namespace views
