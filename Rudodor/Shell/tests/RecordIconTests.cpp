#include "RecordIcon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

namespace {

double luminance(QRgb c) { return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c); }

}  // namespace

TEST(RecordIcon, ARecordWithAnOrangeLabelAndAHoleAtEveryTraySize)
{
    QImage sheet(4 * 140, 2 * 140, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    int column = 0;
    for (int size : {16, 22, 32, 64}) {
        const QImage image = RecordIcon::image(size, 1).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        const int c = size / 2;
        // The spindle hole at the centre lets the panel through.
        EXPECT_LT(qAlpha(image.pixel(c, c)), 200) << size;
        // The label around it is orange.
        const QRgb label = image.pixel(c + std::max(2, size / 8), c);
        EXPECT_GT(qRed(label), 200) << size;
        EXPECT_LT(qBlue(label), 110) << size;
        EXPECT_GT(qRed(label) - qBlue(label), 120) << size;
        // The disc between label and rim is dark and opaque.
        const QRgb vinyl = image.pixel(c, c + int(size * 0.34));
        EXPECT_EQ(qAlpha(vinyl), 255) << size;
        EXPECT_LT(luminance(vinyl), 80) << size;
        // The corners stay empty: it is round.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0) << size;
        // A light rim separates it from a dark panel.
        double brightestEdge = 0;
        for (int x = 0; x < size; ++x) brightestEdge = std::max(brightestEdge, luminance(image.pixel(x, c)) * qAlpha(image.pixel(x, c)) / 255.0);
        EXPECT_GT(brightestEdge, 110) << size;

        // On a dark and on a light panel, scaled up for people to look at.
        for (int row = 0; row < 2; ++row) {
            const QRect cell(column * 140 + 6, row * 140 + 6, 128, 128);
            painter.fillRect(cell, row == 0 ? QColor(30, 30, 34) : QColor(236, 236, 236));
            painter.drawImage(cell, image.scaled(128, 128, Qt::KeepAspectRatio, Qt::FastTransformation));
        }
        ++column;
    }
    painter.end();
    QDir().mkpath(QStringLiteral(ORVO_TEST_BINARY_DIR "/../../sheets"));
    sheet.save(QStringLiteral(ORVO_TEST_BINARY_DIR "/../../sheets/tray-icon.png"));
}

TEST(RecordIcon, HighDensityPixelsKeepTheSizeInPoints)
{
    const QImage image = RecordIcon::image(22, 2);
    EXPECT_EQ(image.size(), QSize(44, 44));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_FALSE(RecordIcon::icon().availableSizes().isEmpty());
}
