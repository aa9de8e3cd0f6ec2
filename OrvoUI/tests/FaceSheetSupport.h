#pragma once
// What the face sheets draw alike: the sample cover and its colours, the caption over a row, and a
// face framed as the desktop shows a widget.

#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>
#include <WidgetChrome.h>

#include <gtest/gtest.h>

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

// The widget as the desktop shows it, framed as the widget host frames it.
inline views::View widget(const views::View& face, const views::View& background, WidgetFamily family,
                          views::WidgetRenderingMode mode, bool padded)
{
    return WidgetChrome::framed(WidgetContent(face).containerBackground(background), family, mode, !padded);
}

// Rows of `rowHeight` stacked on the sheets' slate background and written to build/sheets/`file` at 2×.
inline void saveRows(const std::vector<views::View>& rows, const QString& file, double width, double rowHeight,
                     const views::Environment& env)
{
    using namespace views;
    const View sheet = VStack(HorizontalAlignment::leading(), 6, rows).padding(8).background(Color::rgb(0.30, 0.33, 0.38));
    const QImage image = render(sheet, {width, rows.size() * (rowHeight + 6) + 16}, 2, env);
    ASSERT_FALSE(image.isNull());
    const QString path = recordtest::sheetsDir() + QLatin1Char('/') + file;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

}  // namespace facesheet
