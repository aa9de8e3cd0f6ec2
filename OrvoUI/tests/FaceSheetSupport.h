#pragma once
// What the face sheets draw alike: the sample cover and its colours, the caption over a row, and a
// face framed as the desktop shows a widget.

#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <vector>

namespace facesheet {

inline QImage coverArt()
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 240);
    g.setColorAt(0, QColor(232, 92, 60));
    g.setColorAt(0.6, QColor(246, 190, 72));
    g.setColorAt(1, QColor(44, 74, 160));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 90));
    p.drawEllipse(QPointF(150, 90), 52, 52);
    return image;
}

inline const std::vector<ArtworkColor>& coverColors()
{
    static const std::vector<ArtworkColor> colors{{0.91, 0.36, 0.24}, {0.96, 0.74, 0.28}, {0.17, 0.29, 0.63}};
    return colors;
}

inline views::View caption(const QString& text)
{
    using namespace views;
    return Text(text).font(Font::system(9, FontWeight::medium)).foregroundColor(Color::white(0.85)).lineLimit(1);
}

// The widget as the desktop shows it: its background in full colour, else a dark plate, with the
// colours of the content taken away in the tinted modes.
inline views::View widget(const views::View& face, const views::View& background, QSizeF size,
                          views::WidgetRenderingMode mode, bool padded)
{
    using namespace views;
    View content = padded ? face.padding(16) : face;
    content = content.frame(size.width(), size.height());
    if (mode == WidgetRenderingMode::vibrant) content = content.grayscale(1).brightness(0.12).compositingGroup();
    if (mode == WidgetRenderingMode::accented) {
        content = content.grayscale(1).colorMultiply(Color::rgb(0.62, 0.78, 1.0)).brightness(0.08).compositingGroup();
    }
    const View plate = mode == WidgetRenderingMode::fullColor ? background.frame(size.width(), size.height())
                                                              : View(Color::white(0.08, 0.42));
    return ZStack({plate, content})
        .frame(size.width(), size.height())
        .clipShape(RoundedRectangle(size.width() < 200 ? 22 : 24, RoundedCornerStyle::continuous))
        .environment(widgetRenderingMode, mode);
}

}  // namespace facesheet
