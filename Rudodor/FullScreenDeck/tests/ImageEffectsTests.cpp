// The effects baked into the deck's layer images: a focus blur through a mask, a Gaussian blur,
// soft shadows, the base image's average colour and decoding.

#include "FullScreenDeck.h"
#include "ImageEffects.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString dataUrlOf(const QImage& image) { return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngOf(image).toBase64()); }

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Black and white columns two pixels wide: sharp, they read 0 or 255; blurred, the light of both.
QImage stripes(QSize size)
{
    QImage image = filled(size, Qt::white);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); x += 4) {
            image.setPixel(x, y, qRgb(0, 0, 0));
            if (x + 1 < size.width()) image.setPixel(x + 1, y, qRgb(0, 0, 0));
        }
    return image;
}

// A mask going from black on the left to white on the right.
QImage ramp(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int v = int(std::lround(255.0 * x / (size.width() - 1)));
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// How far neighbouring pixels of a row differ at most: 255 for sharp stripes, little once blurred.
int contrastAround(const QImage& image, int x0, int x1, int y)
{
    int worst = 0;
    for (int x = x0; x < x1; ++x) worst = std::max(worst, std::abs(qRed(image.pixel(x + 1, y)) - qRed(image.pixel(x, y))));
    return worst;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32_Premultiplied) == b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void saveSheet(const QImage& sheet, const QString& name)
{
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(sheet.save(dir.filePath(QStringLiteral("sheets/") + name)));
}

}  // namespace

TEST(ImageEffects, FocusBlurLeavesTheImageWhenTheMaskOrCountsCannotBeUsed)
{
    const QImage image = stripes({200, 100});
    const QString white = dataUrlOf(filled({8, 8}, Qt::white));
    const std::vector<double> rect{0, 0, 100, 50}, box{25, 10, 50, 20};
    struct Case {
        const char* what;
        std::vector<double> rect, box;
        QString mask;
    };
    const Case cases[] = {
        {"no comma", rect, box, QStringLiteral("data:image/png;base64")},
        {"box of 3 numbers", rect, {25, 10, 50}, white},
        {"rect of 5 numbers", {0, 0, 100, 50, 1}, box, white},
        {"base64 that does not decode", rect, box, QStringLiteral("data:image/png;base64,@@@@")},
        {"bytes that are no image", rect, box, QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(QByteArray("hello there").toBase64())},
        {"a rect without width", {0, 0, 0, 50}, box, white},
    };
    for (const Case& c : cases) EXPECT_TRUE(samePixels(FullScreenDeck::focusBlur(image, c.rect, c.mask, c.box, 4), image)) << c.what;
    // Usable, it does change the image.
    EXPECT_FALSE(samePixels(FullScreenDeck::focusBlur(image, rect, white, box, 4), image));
}

TEST(ImageEffects, FocusBlurSoftensTheBoxInLinearLightAndLeavesTheRestSharp)
{
    // rect [0, 0, 100, 50] drawn by 200 × 100 pixels: 2 pixels a point; the box [25, 10, 50, 20]
    // covers pixels x 50…150, y 20…60.
    const QImage image = stripes({200, 100});
    const QImage out = FullScreenDeck::focusBlur(image, {0, 0, 100, 50}, dataUrlOf(filled({8, 8}, Qt::white)), {25, 10, 50, 20}, 4);
    ASSERT_EQ(out.size(), image.size());
    // Inside: the stripes are gone, as the grey of half the light (sRGB 188), not of half the
    // number (128).
    for (const QPoint p : {QPoint(100, 40), QPoint(70, 30), QPoint(130, 50)}) {
        EXPECT_NEAR(qRed(out.pixel(p)), 188, 6) << p.x() << "," << p.y();
        EXPECT_EQ(qAlpha(out.pixel(p)), 255);
    }
    EXPECT_LT(contrastAround(out, 60, 140, 40), 12);
    // Outside the box, away from its edge's antialiasing, every pixel is the image's own.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (x >= 49 && x <= 150 && y >= 19 && y <= 60) continue;
            ASSERT_EQ(out.pixel(x, y), image.pixel(x, y)) << x << "," << y;
        }

    // A mask from black to white (at most 2 pixels of sigma): sharp at its black end, growing
    // softer towards the white one.
    const QImage graded = FullScreenDeck::focusBlur(image, {0, 0, 100, 50}, dataUrlOf(ramp({64, 8})), {0, 0, 100, 50}, 1);
    const int left = contrastAround(graded, 2, 16, 50), middle = contrastAround(graded, 92, 108, 50), right = contrastAround(graded, 170, 186, 50);
    EXPECT_GT(left, 150);
    EXPECT_LT(right, 40);
    EXPECT_GT(middle, right + 20);
    EXPECT_LT(middle, left - 20);
    // Each step along the ramp is no sharper than the one before (the levels blend without seams).
    int previous = 256;
    for (int x = 8; x < 176; x += 16) {
        const int c = contrastAround(graded, x, x + 16, 50);
        EXPECT_LE(c, previous + 6) << "at " << x;
        previous = c;
    }

    QImage sheet(420, 110, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(60, 60, 70));
    QPainter p(&sheet);
    p.drawImage(5, 5, out);
    p.drawImage(215, 5, graded);
    p.end();
    saveSheet(sheet, QStringLiteral("deck-focus-blur.png"));
}

TEST(ImageEffects, GaussianBlurKeepsTheSizeAndRepeatsTheEdges)
{
    // Red on the left, blue on the right.
    QImage image = filled({40, 30}, Qt::blue);
    {
        QPainter p(&image);
        p.fillRect(0, 0, 20, 30, Qt::red);
    }
    const auto out = FullScreenDeck::blurred(image, 3);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), image.size());
    // Edge pixels repeat outwards: no dark or clear fringe at the corners.
    EXPECT_EQ(out->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(out->pixelColor(39, 29), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(out->pixel(0, 15)), 255);
    // The stored numbers are blurred as they are: across the seam, half of each.
    EXPECT_NEAR(qRed(out->pixel(19, 15)) + qRed(out->pixel(20, 15)), 255, 12);
    EXPECT_GT(qBlue(out->pixel(17, 15)), 10);
    EXPECT_LT(qBlue(out->pixel(17, 15)), 128);
    EXPECT_FALSE(FullScreenDeck::blurred(QImage(), 3));
}

TEST(ImageEffects, ShadowsGrowByTheirPadAndTakeTheirColourWhereTheSilhouetteIs)
{
    // pad = ⌈3 × radius × scale⌉ on every side.
    struct Case {
        QSize source;
        double radius, scale;
        QSize expected;
    };
    for (const Case& c : {Case{{200, 100}, 4, 2, {248, 148}}, Case{{10, 10}, 0.1, 1, {12, 12}}, Case{{30, 20}, 0, 2, {30, 20}}}) {
        const auto shadow = FullScreenDeck::shadowImage(filled(c.source, Qt::white), Qt::black, c.radius, c.scale);
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->size(), c.expected) << c.radius << " at " << c.scale;
    }

    // A square of ink in a clear image: black is the blurred silhouette, any other colour that
    // colour with the silhouette's alpha.
    QImage ink = filled({40, 40}, Qt::transparent);
    {
        QPainter p(&ink);
        p.fillRect(10, 10, 20, 20, QColor(200, 180, 20));
    }
    const auto black = FullScreenDeck::shadowImage(ink, Qt::black, 2, 1);
    const auto red = FullScreenDeck::shadowImage(ink, QColor(255, 0, 0), 2, 1);
    ASSERT_TRUE(black && red);
    ASSERT_EQ(black->size(), QSize(52, 52));
    EXPECT_EQ(black->pixelColor(26, 26), QColor(0, 0, 0, 255));
    EXPECT_EQ(red->pixelColor(26, 26), QColor(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(black->pixel(1, 1)), 0);
    // Across the square's edge (between pixels 15 and 16) the alpha passes a half, the same in
    // both colours; the red stays red.
    const int edgeAlpha = qAlpha(black->pixel(16, 26));
    EXPECT_NEAR(qAlpha(black->pixel(15, 26)) + edgeAlpha, 255, 4);
    EXPECT_EQ(qAlpha(red->pixel(16, 26)), edgeAlpha);
    const QColor soft = QColor::fromRgba(qUnpremultiply(red->pixel(14, 26)));
    EXPECT_GT(soft.red(), 240);
    EXPECT_LT(soft.green() + soft.blue(), 12);
    EXPECT_FALSE(FullScreenDeck::shadowImage(QImage(), Qt::black, 2, 1));
}

TEST(ImageEffects, AverageColourIsTheLightOfTheWholeImage)
{
    const auto white = FullScreenDeck::averageColor(filled({30, 20}, Qt::white));
    ASSERT_TRUE(white);
    EXPECT_EQ(*white, (std::array<double, 3>{1, 1, 1}));

    // Half black, half white: the grey of half the light, 188 of 255.
    QImage halves = filled({40, 10}, Qt::black);
    {
        QPainter p(&halves);
        p.fillRect(20, 0, 20, 10, Qt::white);
    }
    const auto grey = FullScreenDeck::averageColor(halves);
    ASSERT_TRUE(grey);
    for (double c : *grey) EXPECT_NEAR(c, 188 / 255.0, 1.5 / 255);

    const auto colour = FullScreenDeck::averageColor(filled({5, 5}, QColor(40, 120, 200)));
    ASSERT_TRUE(colour);
    EXPECT_EQ(*colour, (std::array<double, 3>{40 / 255.0, 120 / 255.0, 200 / 255.0}));
    EXPECT_FALSE(FullScreenDeck::averageColor(QImage()));
}

TEST(ImageEffects, DecodingGivesTheFirstImageOrNothing)
{
    EXPECT_FALSE(decodeImage(QByteArray("just some plain text, not an image")));
    EXPECT_FALSE(decodeImage(QByteArray()));
    QImage source = filled({7, 5}, QColor(10, 200, 30));
    source.setPixel(3, 2, qRgb(250, 0, 0));
    const auto decoded = decodeImage(pngOf(source));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(7, 5));
    EXPECT_EQ(decoded->pixelColor(3, 2), QColor(250, 0, 0));
    EXPECT_EQ(decoded->pixelColor(0, 0), QColor(10, 200, 30));
}
