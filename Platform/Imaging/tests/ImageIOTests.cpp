#include "ImageIO.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

using namespace imaging;

namespace {

QImage twoColours(int w, int h, QColor left, QColor right)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(left);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(w / 2, 0, w - w / 2, h), right);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The JPEG with an EXIF block saying "rotate 90° clockwise to display" (orientation 6)
// inserted right after its start-of-image marker.
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray exif;
    exif.append("Exif\0\0", 6);
    exif.append("MM\0\x2A\0\0\0\x08", 8);                  // big-endian TIFF, first IFD at 8
    exif.append("\0\x01", 2);                               // one entry
    exif.append("\x01\x12\0\x03\0\0\0\x01", 8);             // Orientation, SHORT, count 1
    exif.append(static_cast<char>(orientation >> 8));
    exif.append(static_cast<char>(orientation & 0xff));
    exif.append("\0\0", 2);
    exif.append("\0\0\0\0", 4);                             // no next IFD
    const int length = static_cast<int>(exif.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(length >> 8));
    segment.append(static_cast<char>(length & 0xff));
    segment.append(exif);
    QByteArray out = jpeg;
    out.insert(2, segment);
    return out;
}

// The JPEG with the size in its frame header replaced: the header then claims a picture its data
// cannot fill.
QByteArray withClaimedSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    // FFC0, length (2), precision (1), height (2), width (2)
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xff);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

bool near(QRgb p, QColor c, int tolerance = 24)
{
    return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

}  // namespace

TEST(ImageIO, DecodeAppliesExifOrientation)
{
    // 32×16, red on the left, blue on the right.
    const QByteArray jpeg = encoded(twoColours(32, 16, Qt::red, Qt::blue).convertToFormat(QImage::Format_RGB32), "jpeg");
    const auto plain = decodeImage(jpeg, 1'000'000);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->size(), QSize(32, 16));

    const auto rotated = decodeImage(withExifOrientation(jpeg, 6), 1'000'000);
    ASSERT_TRUE(rotated.has_value());
    EXPECT_EQ(rotated->format(), QImage::Format_ARGB32_Premultiplied);
    // Turned a quarter clockwise: the left (red) half is now on top.
    ASSERT_EQ(rotated->size(), QSize(16, 32));
    EXPECT_TRUE(near(rotated->pixel(8, 4), Qt::red));
    EXPECT_TRUE(near(rotated->pixel(8, 28), Qt::blue));
}

TEST(ImageIO, DecodeRefusesWhatItShouldNotRead)
{
    const QByteArray png = encoded(twoColours(100, 50, Qt::red, Qt::green), "png");
    EXPECT_TRUE(decodeImage(png, 5000).has_value());
    EXPECT_EQ(decodeImage(png, 4999).error(), DecodeError::tooLarge);
    EXPECT_EQ(decodeImage(png, 0).error(), DecodeError::tooLarge);

    EXPECT_EQ(decodeImage(QByteArray(), 1000).error(), DecodeError::unreadable);
    EXPECT_EQ(decodeImage(QByteArray("not a picture at all"), 1000).error(), DecodeError::unreadable);
    EXPECT_EQ(decodeImage(png.left(png.size() / 3), 1'000'000).error(), DecodeError::unreadable);

    // A header that claims 60000 × 60000 is refused from the header alone…
    const QByteArray small = encoded(QImage(8, 8, QImage::Format_RGB32), "jpeg");
    const QByteArray bigHeader = withClaimedSize(small, 60000, 60000);
    EXPECT_EQ(decodeImage(bigHeader, 1'000'000).error(), DecodeError::tooLarge);
    // …and even when the caller would allow it, Qt's allocation limit stops it without decoding.
    EXPECT_EQ(decodeImage(bigHeader, 10'000'000'000LL).error(), DecodeError::unreadable);
}

TEST(ImageIO, DecodeThumbnailShrinksWhileDecoding)
{
    const QByteArray jpeg = encoded(twoColours(32, 16, Qt::red, Qt::blue).convertToFormat(QImage::Format_RGB32), "jpeg");
    const auto rotated = decodeThumbnail(withExifOrientation(jpeg, 6), 1'000'000, 16);
    ASSERT_TRUE(rotated.has_value());
    ASSERT_EQ(rotated->size(), QSize(8, 16));
    EXPECT_TRUE(near(rotated->pixel(4, 2), Qt::red));
    EXPECT_TRUE(near(rotated->pixel(4, 14), Qt::blue));
    // Never larger than the picture itself.
    EXPECT_EQ(decodeThumbnail(jpeg, 1'000'000, 100)->size(), QSize(32, 16));
    // The pixel limit still holds for the full size.
    EXPECT_EQ(decodeThumbnail(jpeg, 511, 8).error(), DecodeError::tooLarge);
    EXPECT_EQ(decodeThumbnail(jpeg, 1'000'000, 0).error(), DecodeError::invalidSize);

    // A photo over Qt's allocation limit at full size still gives its thumbnail.
    const QByteArray photo = encoded(twoColours(1200, 800, Qt::red, Qt::blue).convertToFormat(QImage::Format_RGB32), "jpeg");
    const int savedLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(2);  // megabytes; the full decode needs about 3.7
    const auto full = decodeImage(photo, 10'000'000);
    const auto small = decodeThumbnail(photo, 10'000'000, 300);
    QImageReader::setAllocationLimit(savedLimit);
    EXPECT_EQ(full.error(), DecodeError::unreadable);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(300, 200));
    EXPECT_TRUE(near(small->pixel(20, 100), Qt::red));
}

TEST(ImageIO, ThumbnailByLargestSide)
{
    struct Case {
        QSize in;
        int side;
        bool upscale;
        QSize out;
    } const cases[] = {
        {{400, 200}, 100, false, {100, 50}},
        {{200, 400}, 100, false, {50, 100}},
        {{50, 20}, 100, false, {50, 20}},
        {{50, 20}, 100, true, {100, 40}},
        {{1000, 1}, 100, false, {100, 1}},
        {{960, 540}, 533, false, {533, 300}},
    };
    for (const Case& c : cases) {
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QImage thumb = thumbnail(image, c.side, c.upscale);
        EXPECT_EQ(thumb.size(), c.out) << c.in.width() << "x" << c.in.height() << " → " << c.side;
        EXPECT_TRUE(near(thumb.pixel(0, 0), Qt::darkCyan, 2));
    }
    EXPECT_TRUE(thumbnail(QImage(10, 10, QImage::Format_RGB32), 0).isNull());
}

TEST(ImageIO, Crops)
{
    // Each column carries its x in red, each row its y in green.
    QImage image(7, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) image.setPixel(x, y, qRgba(x, y, 0, 255));
    }
    const QImage square = cropCenterSquare(image);
    ASSERT_EQ(square.size(), QSize(4, 4));
    EXPECT_EQ(qRed(square.pixel(0, 0)), 1);  // (7 − 4) / 2
    EXPECT_EQ(cropCenterSquare(image.transformed(QTransform().rotate(90))).size(), QSize(4, 4));

    const QImage part = crop(image, QRect(5, 2, 10, 10));
    ASSERT_EQ(part.size(), QSize(2, 2));
    EXPECT_EQ(part.pixel(0, 0), qRgba(5, 2, 0, 255));
    EXPECT_TRUE(crop(image, QRect(20, 20, 3, 3)).isNull());
}

TEST(ImageIO, SrgbBitmapForSampling)
{
    // Opaque red on the left, fully transparent on the right.
    const QImage image = twoColours(64, 40, Qt::red, Qt::transparent);
    const QImage bitmap = srgbBitmap(image, QSize(32, 32));
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888_Premultiplied);

    const QByteArray bytes = srgbBitmapBytes(image, QSize(32, 32));
    ASSERT_EQ(bytes.size(), 32 * 32 * 4);
    const auto at = [&](int x, int y, int channel) {
        return static_cast<unsigned char>(bytes[(y * 32 + x) * 4 + channel]);
    };
    // Bytes in the order red, green, blue, alpha; transparent parts are zero.
    EXPECT_EQ(at(2, 10, 0), 255);
    EXPECT_EQ(at(2, 10, 1), 0);
    EXPECT_EQ(at(2, 10, 3), 255);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(at(30, 10, c), 0);

    EXPECT_TRUE(srgbBitmap(image, QSize(0, 5)).isNull());
    EXPECT_TRUE(srgbBitmapBytes(QImage(), QSize(4, 4)).isEmpty());
}

TEST(ImageIO, AverageColourOfARect)
{
    const QImage split = twoColours(20, 10, Qt::red, Qt::blue);
    const QColor both = averageColor(split, split.rect());
    EXPECT_NEAR(both.redF(), 0.5, 0.01);
    EXPECT_NEAR(both.blueF(), 0.5, 0.01);
    EXPECT_EQ(both.green(), 0);
    EXPECT_EQ(averageColor(split, QRect(0, 0, 10, 10)), QColor(Qt::red));
    // Clipped to the image: the part outside does not dilute the average.
    EXPECT_EQ(averageColor(split, QRect(15, -5, 50, 50)), QColor(Qt::blue));
    EXPECT_FALSE(averageColor(split, QRect(30, 30, 4, 4)).isValid());

    // Transparent pixels thin out alpha but do not darken the colour.
    const QColor half = averageColor(twoColours(20, 10, Qt::red, Qt::transparent), QRect(0, 0, 20, 10));
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
}

TEST(ImageIO, JpegRoundTripAndQuality)
{
    const QImage image = twoColours(64, 48, QColor(200, 40, 40), QColor(30, 60, 220));
    const auto bytes = jpegData(image, 0.9);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith("\xFF\xD8"));
    const auto decoded = decodeImage(*bytes, 1'000'000);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(64, 48));
    EXPECT_TRUE(near(decoded->pixel(10, 10), QColor(200, 40, 40), 6));
    EXPECT_TRUE(near(decoded->pixel(54, 40), QColor(30, 60, 220), 6));

    // Lower quality gives fewer bytes on a detailed picture.
    QImage noise(128, 128, QImage::Format_RGB32);
    QRandomGenerator rng(3);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) noise.setPixel(x, y, rng.generate() | 0xff000000u);
    }
    const auto low = jpegData(noise, 0.2);
    const auto high = jpegData(noise, 1.0);
    const auto standard = jpegData(noise);
    ASSERT_TRUE(low && high && standard);
    EXPECT_LT(low->size(), standard->size());
    EXPECT_LT(standard->size(), high->size());

    // Transparent parts come out black.
    const auto clear = jpegData(twoColours(16, 16, Qt::transparent, Qt::transparent), 0.9);
    ASSERT_TRUE(clear.has_value());
    EXPECT_TRUE(near(decodeImage(*clear, 1000)->pixel(8, 8), Qt::black, 3));

    EXPECT_EQ(jpegData(QImage(), 0.5).error(), EncodeError::emptyImage);
}

TEST(ImageIO, HeicRoundTripKeepsColoursAndAlpha)
{
    struct Case {
        const char* name;
        QImage image;
        QColor left, right;
    };
    QImage clearRight = twoColours(64, 48, QColor(200, 40, 40), Qt::transparent);
    const std::vector<Case> cases{
        {"opaque", twoColours(64, 48, QColor(200, 40, 40), QColor(30, 60, 220)).convertToFormat(QImage::Format_RGB32),
         QColor(200, 40, 40), QColor(30, 60, 220)},
        {"half transparent", clearRight, QColor(200, 40, 40), QColor(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = heicData(c.image, 0.9);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->mid(4, 8), QByteArray("ftypheic"));
        const auto decoded = decodeImage(*bytes, 64 * 48);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->size(), QSize(64, 48));
        EXPECT_TRUE(near(decoded->pixel(8, 24), c.left, 12));
        EXPECT_NEAR(qAlpha(decoded->pixel(56, 24)), c.right.alpha(), 12);
        if (c.right.alpha() == 255) EXPECT_TRUE(near(decoded->pixel(56, 24), c.right, 12));
        // The size the file announces is checked before its pixels are decoded.
        EXPECT_EQ(decodeImage(*bytes, 64 * 48 - 1).error(), DecodeError::tooLarge);
    }
    EXPECT_EQ(heicData(QImage(), 0.8).error(), EncodeError::emptyImage);
}
