/*
 * Checks the messages that carry asks and answers as bytes, by encoding a value, reading it back
 * and comparing. Encoded messages start with their length; Reader takes a stream in pieces of any
 * size and hands out whole messages without that length, which is the form decodeAsk() and
 * decodeAnswer() take. The decoders refuse a message with bytes missing or left over, while a
 * length that is too large breaks the Reader for good.
 */
#include "PreviewProtocol.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace PreviewProtocol;

namespace {

// The message without its length, as the reader hands it out.
QByteArray body(const QByteArray& message)
{
    // An incomplete message gives an empty body here, which then fails in the test's check of the
    // decoded value.
    Reader reader;
    reader.append(message);
    return reader.next().value_or(QByteArray());
}

// The rectangle is half transparent and fills only the top left quarter, so lost alpha or shifted
// lines change the pixels.
QImage picture(QImage::Format format, QSize size, double ratio)
{
    QImage image(size, format);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), size / 2), QColor(200, 120, 40, 180));
    p.setBrush(QColor(20, 20, 22));
    p.drawEllipse(QPoint(size.width() / 2, size.height() / 2), size.height() / 3, size.height() / 3);
    p.end();
    // Set only after painting: QPainter scales its coordinates by the image's ratio, so setting it
    // earlier would enlarge the shapes, which are measured in pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

// The two regions fill different fields: the record has a centre and radius but no points or
// matrix, the mat the reverse. Both the set and the unset state of these fields therefore go
// through the encoding, with fractions among the numbers.
WallpaperParts someParts()
{
    WallpaperParts parts;
    parts.width = 1440;
    parts.height = 900;
    WallpaperParts::Region record;
    record.part = WallpaperParts::Part::record;
    record.editable = true;
    record.center = QPointF(720.5, 450.25);
    record.radius = 315;
    WallpaperParts::Region mat;
    mat.part = WallpaperParts::Part::mat;
    mat.points = {{10, 10}, {300, 12.5}, {290, 200}};
    mat.matrix = std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    parts.regions = {record, mat};
    return parts;
}

}  // namespace

TEST(PreviewProtocol, AsksReadBackAsTheyWereSent)
{
    LiveWallpaper::Custom moved;
    moved.setX(0.25);
    moved.setPadColor(LiveWallpaper::Custom::PadColor::color(QStringLiteral("#a0522d")));
    // Covers insets both absent and present, a default and a changed look, fractional sizes, and
    // an ask whose request is left empty.
    const std::vector<Ask> asks = {
        {Kind::card, 1, {"plinth", LiveWallpaper::Custom(), std::nullopt, {1920, 1080}, 1, 356}},
        {Kind::drawing, 42, {"lamplight-walnut", moved, LiveWallpaper::Insets{32, 0, 10.5, 0}, {1512.5, 982}, 2, 720}},
        {Kind::forgetDrawing, 7, {}},
    };
    for (const Ask& ask : asks) {
        const auto back = decodeAsk(body(encode(ask)));
        ASSERT_TRUE(back) << ask.id;
        EXPECT_EQ(back->kind, ask.kind) << ask.id;
        EXPECT_EQ(back->id, ask.id);
        EXPECT_EQ(back->request, ask.request) << ask.id;
    }
}

TEST(PreviewProtocol, PicturesArriveAsTheSamePixelsAtTheSameScale)
{
    struct Case {
        const char* what;
        QImage image;
        std::optional<WallpaperParts> parts;
        QByteArray file;
    };
    // The file's bytes are given with their length, 14, because they start with zeros, where a
    // plain C string would end. The literal is split before "ftypheic" because "f" is a hex digit
    // and would be read as part of \x18. The RGB888 picture is 101 pixels wide: 303 bytes a line,
    // padded to 304, as QImage aligns its lines to four bytes.
    const std::vector<Case> cases = {
        {"a card", picture(QImage::Format_ARGB32_Premultiplied, {356, 223}, 1), std::nullopt},
        {"a card with its file", picture(QImage::Format_ARGB32_Premultiplied, {356, 223}, 1), std::nullopt, QByteArray("\0\0\0\x18" "ftypheic" "\xff\x01", 14)},
        {"a card at twice the scale", picture(QImage::Format_ARGB32_Premultiplied, {712, 445}, 2), std::nullopt},
        {"an opaque card", picture(QImage::Format_RGB32, {357, 221}, 1.5), std::nullopt},
        // Three bytes a pixel: the lines carry padding the picture must not show.
        {"a picture with padded lines", picture(QImage::Format_RGB888, {101, 33}, 1), std::nullopt},
        {"a drawing with its parts", picture(QImage::Format_ARGB32_Premultiplied, {720, 450}, 2), someParts()},
    };
    for (const Case& c : cases) {
        const auto back = decodeAnswer(body(encode(Answer{9, c.image, c.parts, c.file})));
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->id, 9u);
        ASSERT_TRUE(back->image) << c.what;
        EXPECT_EQ(back->image->format(), c.image.format()) << c.what;
        EXPECT_EQ(back->image->size(), c.image.size()) << c.what;
        // Needs its own check, as comparing two QImages with == does not look at their pixel
        // ratio.
        EXPECT_EQ(back->image->devicePixelRatio(), c.image.devicePixelRatio()) << c.what;
        EXPECT_TRUE(*back->image == c.image) << c.what << ": other pixels";
        EXPECT_EQ(back->parts, c.parts) << c.what;
        EXPECT_EQ(back->file, c.file) << c.what;
    }
    // An answer without a picture is still a valid message and keeps its id, so the asker can tell
    // which request came to nothing.
    const auto nothing = decodeAnswer(body(encode(Answer{3, std::nullopt, std::nullopt})));
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->id, 3u);
    EXPECT_FALSE(nothing->image);
    EXPECT_FALSE(nothing->parts);
}

TEST(PreviewProtocol, AMessageThatDoesNotReadBackWholeIsRefused)
{
    const QByteArray answer = body(encode(Answer{1, picture(QImage::Format_ARGB32_Premultiplied, {40, 20}, 1), someParts()}));
    const QByteArray ask = body(encode(Ask{Kind::card, 1, {"plinth", LiveWallpaper::Custom(), std::nullopt, {1440, 900}, 1, 356}}));
    EXPECT_FALSE(decodeAnswer(answer.left(answer.size() - 1))) << "cut short";
    EXPECT_FALSE(decodeAnswer(answer + QByteArray(1, 'x'))) << "more than one answer";
    EXPECT_FALSE(decodeAsk(ask.left(ask.size() / 2))) << "cut short";
    EXPECT_FALSE(decodeAsk(ask + QByteArray(1, 'x'))) << "more than one ask";

    // An unknown kind of ask.
    QByteArray strange = ask;
    // The kind is the first byte of the body. `strange` is a copy, so `ask` stays as it was.
    strange[0] = char(9);
    EXPECT_FALSE(decodeAsk(strange));
}

TEST(PreviewProtocol, TheReaderHandsOutWholeMessagesHoweverTheStreamIsCut)
{
    const QByteArray first = encode(Ask{Kind::card, 1, {"plinth", LiveWallpaper::Custom(), std::nullopt, {1440, 900}, 1, 356}});
    const QByteArray second = encode(Ask{Kind::forgetDrawing, 2, {}});
    const QByteArray stream = first + second;
    Reader reader;
    std::vector<quint64> ids;
    // One byte at a time is the finest cut, so each length and each body arrives in pieces. next()
    // has to give nothing until a message is complete, and the second message must begin exactly
    // where the first ends.
    for (char byte : stream) {
        reader.append(QByteArray(1, byte));
        while (const auto message = reader.next()) ids.push_back(decodeAsk(*message).value().id);
    }
    EXPECT_EQ(ids, (std::vector<quint64>{1, 2}));
    EXPECT_FALSE(reader.broken());
}

TEST(PreviewProtocol, ALengthBeyondAnyPictureBreaksTheStream)
{
    Reader reader;
    // Four bytes of 0xff stand where the length belongs. The whole message behind them is not
    // handed out either, as the reader does not search for the next start.
    reader.append(QByteArray("\xff\xff\xff\xff", 4) + encode(Ask{Kind::forgetDrawing, 2, {}}));
    EXPECT_FALSE(reader.next());
    // next() gives nothing both while it waits for more bytes and after a break; broken() tells
    // which it is.
    EXPECT_TRUE(reader.broken());
    reader.append(encode(Ask{Kind::forgetDrawing, 3, {}}));
    EXPECT_FALSE(reader.next()) << "a broken stream stays broken";
}
