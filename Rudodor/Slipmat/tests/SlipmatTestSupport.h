#pragma once
// A shared folder of the test's own, photos made on the spot, and small probes of drawn pictures.

#include "SlipmatSheet.h"

#include <TestSupport.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slipmattest {

// A photo with something in it: a warm gradient across, a cool one down, and a dark disc in the middle.
inline QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient across(0, 0, size.width(), 0);
    across.setColorAt(0, QColor(230, 120, 40));
    across.setColorAt(1, QColor(40, 90, 200));
    p.fillRect(image.rect(), across);
    p.setBrush(QColor(20, 20, 30));
    p.setPen(Qt::NoPen);
    const int r = std::min(size.width(), size.height()) / 6;
    p.drawEllipse(QPoint(size.width() / 2, size.height() / 2), r, r);
    return image;
}

inline QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SlipmatStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dir = QDir(folder.path());
        store = SharedStore(folder.path());
    }

    QTemporaryDir folder;
    QDir dir;
    SharedStore store{QString()};
};

}  // namespace slipmattest
