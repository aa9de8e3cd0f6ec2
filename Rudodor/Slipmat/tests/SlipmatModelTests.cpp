// The photo slipmat editor's rules on a shared folder of the test's own: what a new sheet reads,
// importing (and refusing) photos and drops, the photo following a drag point for point, pinching
// and its limits, when the toned preview renders again, and saving, re-saving and removing.

#include "SlipmatTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QFileInfo>
#include <QtEndian>

#include <libheif/heif.h>

#include <cstring>

using namespace slipmattest;

namespace {

// The bytes of a PNG that only announces its size: a header is all a decoder reads before it refuses.
QByteArray announcedPNG(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    ihdr += be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    quint32 crc = 0xffffffffu;
    for (const char byte : ihdr) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    png += be32(13) + ihdr + be32(~crc);
    return png;
}

class SlipmatModel : public SlipmatStoreTest {};

}  // namespace

TEST_F(SlipmatModel, AFreshSheetWithNothingSaved)
{
    for (const bool withStore : {true, false}) {
        SCOPED_TRACE(withStore);
        SlipmatSheet::Model m(withStore ? std::optional<SharedStore>(store) : std::nullopt, {});
        EXPECT_FALSE(m.photo());
        EXPECT_EQ(m.crop(), (SlipmatCrop{QPointF(0.5, 0.5), 1}));
        EXPECT_EQ(m.tone(), SlipmatTone::duotone);
        EXPECT_FALSE(m.toned());
        EXPECT_FALSE(m.hasSaved());
        EXPECT_FALSE(m.canSave());
        EXPECT_FALSE(m.canRemove());
        EXPECT_FALSE(m.message());
        EXPECT_EQ(m.photoSize(), QSizeF(1, 1));
        // Nothing saved names the walnut deck, a turntable; without a store there is no deck at all.
        EXPECT_EQ(m.record(), withStore ? SlipmatSheet::PreviewRecord::single : SlipmatSheet::PreviewRecord::away);
        EXPECT_EQ(m.theme().has_value(), withStore);
    }
}

TEST_F(SlipmatModel, TheDeckInUseDecidesTheRecordAndTheDuotone)
{
    struct Case {
        QString themeID;
        bool hasTheme;
        SlipmatSheet::PreviewRecord record;
    };
    for (const Case& c : {Case{QStringLiteral("walnutBare"), true, SlipmatSheet::PreviewRecord::single},
                          Case{QStringLiteral("silverClassic"), true, SlipmatSheet::PreviewRecord::away},
                          Case{QStringLiteral("classic"), false, SlipmatSheet::PreviewRecord::away}}) {
        SCOPED_TRACE(c.themeID.toStdString());
        ASSERT_TRUE(store.saveThemeID(c.themeID));
        SlipmatSheet::Model m(store, {});
        EXPECT_EQ(m.theme().has_value(), c.hasTheme);
        EXPECT_EQ(m.record(), c.record);
        EXPECT_EQ(m.duotone(), c.hasTheme ? m.theme()->slipmatDuotone() : Slipmat::neutralDuotone());
    }
    // The classic look tones with the neutral pair.
    EXPECT_EQ(Slipmat::neutralDuotone(), (Slipmat::Duotone{{0.17, 0.17, 0.18}, {0.95, 0.95, 0.96}}));
}

TEST_F(SlipmatModel, ImportingFramesEachPhotoAfresh)
{
    struct Case {
        QSize size;
        QPointF centre;
    };
    SlipmatSheet::Model m(store, {});
    QUuid lastID = m.photoID();
    for (const Case& c : {Case{{2000, 1000}, {0.5, 0.5}}, Case{{1000, 2000}, {0.5, 0.4}}, Case{{1000, 1100}, {0.5, 500.0 / 1100}}}) {
        SCOPED_TRACE(c.size.width() * 10000 + c.size.height());
        m.setZoom(3);
        m.setTone(SlipmatTone::sepia);
        m.importPhoto(jpeg(photo(c.size)));
        ASSERT_TRUE(m.photo());
        // The working copy keeps the proportions within the longest side's limit.
        EXPECT_LE(std::max(m.photo()->width(), m.photo()->height()), Slipmat::photoMaxPixel);
        EXPECT_NEAR(m.photoSize().width() / m.photoSize().height(), double(c.size.width()) / c.size.height(), 0.002);
        EXPECT_NEAR(m.crop().centre.x(), c.centre.x(), 1e-3);
        EXPECT_NEAR(m.crop().centre.y(), c.centre.y(), 1e-3);
        EXPECT_EQ(m.crop().zoom, 1);
        EXPECT_EQ(m.tone(), SlipmatTone::sepia);  // an import keeps the tone
        EXPECT_TRUE(m.photoIsNew());
        EXPECT_NE(m.photoID(), lastID);
        lastID = m.photoID();
        EXPECT_TRUE(m.toned());
    }
}

TEST_F(SlipmatModel, WhatCannotBeOpenedOnlyShowsTheMessage)
{
    SlipmatSheet::Model m(store, {});
    m.importPhoto(jpeg(photo({800, 600})));
    const QUuid id = m.photoID();
    const SlipmatCrop crop = m.crop();
    const QByteArray tooManyPixels = announcedPNG(25'000, 10'001);  // just over 250 million pixels
    for (const std::optional<QByteArray>& data : {std::optional<QByteArray>(), std::optional<QByteArray>("not a picture"),
                                                   std::optional<QByteArray>(tooManyPixels), std::optional<QByteArray>(QByteArray())}) {
        m.importPhoto(data);
        EXPECT_EQ(m.message(), SlipmatSheet::cantOpenMessage());
        EXPECT_EQ(m.photoID(), id);
        EXPECT_EQ(m.crop(), crop);
        EXPECT_EQ(m.photo()->size(), QSize(800, 600));
    }
    // A good import clears the message.
    m.importPhoto(jpeg(photo({300, 300})));
    EXPECT_FALSE(m.message());
}

TEST_F(SlipmatModel, ReadsOnlyImageFiles)
{
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "just some words, not a picture\n");
    const QString disguised = dir.filePath(QStringLiteral("notes.jpg"));
    writeFile(disguised, "just some words, not a picture\n");
    const QString picture = dir.filePath(QStringLiteral("photo.jpg"));
    writeFile(picture, jpeg(photo({400, 300})));
    EXPECT_FALSE(SlipmatSheet::readPhotoData(text));
    // A name that says picture gets as far as the decoder, which refuses it.
    SlipmatSheet::Model m(store, {});
    m.importFile(disguised);
    EXPECT_EQ(m.message(), SlipmatSheet::cantOpenMessage());
    EXPECT_FALSE(m.photo());
    EXPECT_FALSE(SlipmatSheet::readPhotoData(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(SlipmatSheet::readPhotoData(dir.path()));
    ASSERT_TRUE(SlipmatSheet::readPhotoData(picture));
    EXPECT_EQ(SlipmatSheet::readPhotoData(picture)->size(), QFileInfo(picture).size());
}

TEST_F(SlipmatModel, DropsTakeTheFirstLocalItemAndNeverFetch)
{
    const QString first = dir.filePath(QStringLiteral("first.png"));
    const QString second = dir.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(photo({600, 300}).save(first));
    ASSERT_TRUE(photo({300, 600}).save(second));
    const QString text = dir.filePath(QStringLiteral("words.txt"));
    writeFile(text, "hello");

    SlipmatSheet::Model m(store, {});
    EXPECT_FALSE(m.drop(views::DropPayload{}));  // nothing dropped: refused
    EXPECT_FALSE(m.message());

    // An address on the web is answered with the message, not fetched.
    views::DropPayload remote;
    remote.otherURLs << QUrl(QStringLiteral("https://example.com/cat.jpg"));
    EXPECT_TRUE(m.drop(remote));
    EXPECT_EQ(m.message(), SlipmatSheet::cantOpenMessage());
    EXPECT_FALSE(m.photo());

    views::DropPayload two;
    two.files << QUrl::fromLocalFile(first) << QUrl::fromLocalFile(second);
    EXPECT_TRUE(m.drop(two));
    ASSERT_TRUE(m.photo());
    EXPECT_EQ(m.photo()->size(), QSize(600, 300));
    EXPECT_FALSE(m.message());

    views::DropPayload words;
    words.files << QUrl::fromLocalFile(text);
    EXPECT_TRUE(m.drop(words));
    EXPECT_EQ(m.message(), SlipmatSheet::cantOpenMessage());
    EXPECT_EQ(m.photo()->size(), QSize(600, 300));

    // An image handed over as pixels.
    views::DropPayload pixels;
    pixels.image = photo({200, 400});
    EXPECT_TRUE(m.drop(pixels));
    EXPECT_EQ(m.photo()->size(), QSize(200, 400));
    EXPECT_NEAR(m.crop().centre.y(), 0.4, 1e-9);
}

TEST_F(SlipmatModel, ThePhotoFollowsADragUntilTheSquareMeetsAnEdge)
{
    SlipmatSheet::Model m(store, {});
    m.dragChanged({50, 50});  // no photo: nothing moves
    EXPECT_EQ(m.crop().centre, QPointF(0.5, 0.5));
    m.dragEnded();

    m.importPhoto(jpeg(photo({1600, 800})));
    // At zoom 1 the 800-pixel square spans 230 points: 23 points are 80 pixels, a twentieth of the width.
    m.dragChanged({23, 0});
    EXPECT_NEAR(m.crop().centre.x(), 0.45, 1e-9);
    m.dragChanged({46, 40});  // the translation counts from where the drag began
    EXPECT_NEAR(m.crop().centre.x(), 0.40, 1e-9);
    EXPECT_EQ(m.crop().centre.y(), 0.5);  // the only height a full-height square allows
    m.dragChanged({-1000, 0});
    EXPECT_EQ(m.crop().centre.x(), 0.75);
    m.dragChanged({1000, 0});
    EXPECT_EQ(m.crop().centre.x(), 0.25);
    m.dragEnded();
    // A new drag starts from where the last one left the crop.
    m.dragChanged({-23, 0});
    EXPECT_NEAR(m.crop().centre.x(), 0.30, 1e-9);
    m.dragEnded();

    // Zoomed in all the way the square is a quarter of the height and may reach further.
    m.setZoom(4);
    m.dragChanged({5000, 5000});
    EXPECT_EQ(m.crop().centre, QPointF(0.0625, 0.125));
    m.dragChanged({-5000, -5000});
    EXPECT_EQ(m.crop().centre, QPointF(0.9375, 0.875));
    m.dragEnded();

    // A double click puts the framing back.
    m.resetFraming();
    EXPECT_EQ(m.crop(), (SlipmatCrop{QPointF(0.5, 0.5), 1}));
}

TEST_F(SlipmatModel, PinchingScalesTheZoomItBeganWithWithinItsRange)
{
    SlipmatSheet::Model m(store, {});
    m.importPhoto(jpeg(photo({1600, 800})));
    m.magnifyChanged(1.5);
    m.magnifyChanged(2);  // the whole pinch so far, not a step on the last value
    EXPECT_EQ(m.crop().zoom, 2);
    m.magnifyEnded();
    m.magnifyChanged(3);
    EXPECT_EQ(m.crop().zoom, 4);  // 6 is held at the most
    m.magnifyChanged(0.125);
    EXPECT_EQ(m.crop().zoom, 1);  // 0.5 at the least
    m.magnifyEnded();
    // The slider goes through the same clamp, and the centre comes back inside the photo.
    m.setZoom(4);
    m.dragChanged({-5000, 0});
    m.dragEnded();
    m.setZoom(1);
    EXPECT_EQ(m.crop(), (SlipmatCrop{QPointF(0.75, 0.5), 1}));
    m.setZoom(std::nan(""));
    EXPECT_EQ(m.crop().zoom, 1);
}

TEST_F(SlipmatModel, ThePreviewRendersOnlyWhenPhotoCropOrToneChange)
{
    SlipmatSheet::Model m(store, {});
    EXPECT_EQ(m.previewRenders(), 0);
    m.importPhoto(jpeg(photo({900, 600})));
    EXPECT_EQ(m.previewRenders(), 1);
    ASSERT_TRUE(m.toned());
    EXPECT_EQ(m.toned()->size(), QSize(Slipmat::side, Slipmat::side));

    m.setRecord(SlipmatSheet::PreviewRecord::lp);
    m.setRecord(SlipmatSheet::PreviewRecord::away);
    m.setDropTarget(true);
    EXPECT_EQ(m.previewRenders(), 1);

    m.setZoom(2);
    EXPECT_EQ(m.previewRenders(), 2);
    m.setZoom(2);
    m.setZoom(7);  // becomes 4
    m.setZoom(9);  // still 4: the same key
    EXPECT_EQ(m.previewRenders(), 3);
    m.setTone(SlipmatTone::fullColour);
    EXPECT_EQ(m.previewRenders(), 4);
    // The same photo imported again is a new photo.
    m.importPhoto(jpeg(photo({900, 600})));
    EXPECT_EQ(m.previewRenders(), 5);
}

TEST_F(SlipmatModel, SavingKeepsThePhotoOnlyWhenItIsNew)
{
    int done = 0;
    int dismissed = 0;
    const auto dismiss = [&] { ++dismissed; };
    {
        SlipmatSheet::Model m(store, [&] { ++done; });
        m.importPhoto(jpeg(photo({1200, 900})));
        m.setZoom(2);
        m.setTone(SlipmatTone::sepia);
        m.save(dismiss);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(dismissed, 1);
    }
    for (const QString& name : {QStringLiteral("slipmat.json"), QStringLiteral("slipmat.jpg"), QStringLiteral("slipmat-share.jpg")})
        EXPECT_TRUE(QFileInfo::exists(store.fileURL(name))) << name.toStdString();
    const QByteArray kept = readFile(store.slipmatShareURL());
    const QByteArray firstMat = readFile(store.slipmatFileURL());

    // Opened again: the saved photo, crop and tone, nothing new to keep.
    SlipmatSheet::Model again(store, [&] { ++done; });
    ASSERT_TRUE(again.photo());
    EXPECT_TRUE(again.hasSaved());
    EXPECT_TRUE(again.canRemove());
    EXPECT_FALSE(again.photoIsNew());
    EXPECT_EQ(again.tone(), SlipmatTone::sepia);
    EXPECT_EQ(again.crop().zoom, 2);
    EXPECT_TRUE(again.toned());
    again.setTone(SlipmatTone::duotone);
    again.save(dismiss);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(readFile(store.slipmatShareURL()), kept);
    EXPECT_NE(readFile(store.slipmatFileURL()), firstMat);
    EXPECT_EQ(store.loadSlipmat()->tone, SlipmatTone::duotone);

    // Remove stays offered after a new import while an older photo is saved.
    SlipmatSheet::Model third(store, [&] { ++done; });
    third.importPhoto(jpeg(photo({500, 500})));
    EXPECT_TRUE(third.canRemove());
    third.remove(dismiss);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(dismissed, 3);
    EXPECT_FALSE(store.loadSlipmat());
    EXPECT_FALSE(QFileInfo::exists(store.slipmatShareURL()));
    EXPECT_FALSE(QFileInfo::exists(store.slipmatFileURL()));
}

TEST_F(SlipmatModel, AFailedSaveKeepsTheSheetOpen)
{
    // A folder that is a file: nothing can be written into it, whoever runs the test.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    writeFile(blocked, "x");
    int done = 0;
    int dismissed = 0;
    SlipmatSheet::Model m(SharedStore(blocked), [&] { ++done; });
    m.importPhoto(jpeg(photo({600, 600})));
    m.setTone(SlipmatTone::sepia);
    m.save([&] { ++dismissed; });
    EXPECT_EQ(m.message(), SlipmatSheet::cantSaveMessage());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(m.photo());
    EXPECT_EQ(m.tone(), SlipmatTone::sepia);

    // Without a store neither button does anything, but framing still works.
    SlipmatSheet::Model none(std::nullopt, [&] { ++done; });
    none.importPhoto(jpeg(photo({600, 300})));
    none.dragChanged({23, 0});
    EXPECT_LT(none.crop().centre.x(), 0.5);
    none.save([&] { ++dismissed; });
    none.remove([&] { ++dismissed; });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(dismissed, 0);
}

namespace {

// A photo in the HEIF family, written by libheif with the codec the format names.
QByteArray heifPhoto(const QImage& picture, heif_compression_format codec)
{
    heif_init(nullptr);
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    heif_image* image = nullptr;
    if (heif_image_create(rgba.width(), rgba.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &image).code) return {};
    heif_image_add_plane(image, heif_channel_interleaved, rgba.width(), rgba.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgba.height(); ++y) std::memcpy(plane + qsizetype(y) * stride, rgba.constScanLine(y), size_t(rgba.width()) * 4);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (!heif_context_get_encoder_for_format(context, codec, &encoder).code) {
        heif_encoder_set_lossy_quality(encoder, 90);
        if (!heif_context_encode_image(context, image, encoder, nullptr, nullptr).code) {
            heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                                   static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                                   return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                               }};
            heif_context_write(context, &writer, &bytes);
        }
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    heif_image_release(image);
    return bytes;
}

QByteArray written(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return bytes;
}

}  // namespace

TEST_F(SlipmatModel, OpensThePhotosPhonesAndCamerasWrite)
{
    // Red on the left, blue on the right: a photo read sideways or mirrored shows it.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(220, 30, 30));
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x) picture.setPixel(x, y, qRgb(30, 40, 220));
    struct Case {
        const char* file;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"photo.heic", heifPhoto(picture, heif_compression_HEVC)},
        {"photo.avif", heifPhoto(picture, heif_compression_AV1)},
        {"photo.webp", written(picture, "webp")},
        {"photo.tiff", written(picture, "tiff")},
        {"photo.jpg", written(picture, "jpeg")},
    };
    const QStringList offered = SlipmatSheet::photoPatterns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.bytes.isEmpty()) << "the fixture could not be written";
        EXPECT_TRUE(offered.contains(QStringLiteral("*.") + QFileInfo(c.file).suffix())) << "the chooser lists it";
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        SlipmatSheet::Model m(store, {});
        m.importFile(path);
        EXPECT_FALSE(m.message());
        ASSERT_TRUE(m.photo());
        EXPECT_EQ(m.photo()->size(), QSize(64, 48));
        const QColor left = m.photo()->pixelColor(8, 24);
        const QColor right = m.photo()->pixelColor(56, 24);
        EXPECT_GT(left.red(), 150);
        EXPECT_LT(left.blue(), 100);
        EXPECT_GT(right.blue(), 150);
        EXPECT_LT(right.red(), 100);
    }
}
