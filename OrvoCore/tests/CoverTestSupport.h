#pragma once
// Small generated pictures and a store on a temporary folder for the cover, colour, glow and
// slipmat tests.

#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

#include <utility>
#include <vector>

namespace coverimages {

// A picture of horizontal bands, top to bottom, each a colour over a number of rows.
inline QImage bands(int width, const std::vector<std::pair<QColor, int>>& rows)
{
    int height = 0;
    for (const auto& [colour, count] : rows) height += count;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int y = 0;
    for (const auto& [colour, count] : rows) {
        painter.fillRect(QRect(0, y, width, count), colour);
        y += count;
    }
    return image;
}

inline QImage flat(int width, int height, QColor colour)
{
    return bands(width, {{colour, height}});
}

inline QByteArray encoded(const QImage& image, const char* format = "png", int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline QImage decoded(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// A colour within `tolerance` (0…1 components) of the expected one.
inline bool near(double r, double g, double b, QColor expected, double tolerance)
{
    return std::abs(r - expected.redF()) <= tolerance && std::abs(g - expected.greenF()) <= tolerance &&
           std::abs(b - expected.blueF()) <= tolerance;
}

// A store on its own temporary folder, with plain access to its files.
class CoverStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SharedStore store{dir.path()};

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(store.fileURL(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(store.fileURL(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFileInfo::exists(store.fileURL(name)); }
};

}  // namespace coverimages
