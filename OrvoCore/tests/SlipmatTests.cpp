/*
 * Checks the custom record mat from photo to disk: how a crop is framed and clamped, how photo
 * bytes are accepted or refused, how a toned square is rendered, and how the result is stored. The
 * plain tests call the crop and rendering functions directly on pictures painted in memory. The
 * fixture tests go through the shared store, whose three files depend on each other: the settings,
 * the finished mat, and the kept photo from which later mats are rendered. For that reason the
 * store tests save with a photo first and then save again, retone or remove.
 */
#include "Slipmat/Slipmat.h"
#include "Store/SharedStore.h"

#include "CoverTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace coverimages;

namespace {

// Compares each side within 1e-9, because the rectangles come from fractional centres multiplied
// by pixel sizes and divided by the zoom, which need not land on exact doubles.
void expectRect(QRectF actual, QRectF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// A JPEG whose header claims another size than its pixels.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    // FF C0 starts a baseline JPEG frame header. Two length bytes and one precision byte follow
    // it, so the height sits at offsets 5 and 6 and the width at 7 and 8, high byte first. A
    // claimed 20000 is stored as 4E 20. The pixel data stays as it was, so the header alone
    // carries the false size.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) return {};
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// The two colours differ strongly in red and blue, so a test can tell from one pixel whether it
// shows the shadow or the highlight.
const SlipmatDuotone redBlue{AlbumGlow::RGB{0.5, 0, 0}, AlbumGlow::RGB{0.2, 0.4, 1}};

class SlipmatStore : public CoverStoreTest {};

}  // namespace

// ---- Framing ----

TEST(SlipmatCrop, InitialFraming)
{
    // At zoom 1 the crop is a square as wide as the shorter side, here 3000. A portrait starts a
    // little above the middle: the centre is at 0.4 * 4000 = 1600, and 1600 - 1500 puts the top
    // edge at 100.
    const SlipmatCrop portrait = SlipmatCrop::initial(QSizeF(3000, 4000));
    EXPECT_EQ(portrait.zoom, 1);
    EXPECT_DOUBLE_EQ(portrait.centre.x(), 0.5);
    EXPECT_DOUBLE_EQ(portrait.centre.y(), 0.4);
    expectRect(portrait.pixelRect(QSizeF(3000, 4000)), QRectF(0, 100, 3000, 3000));

    const SlipmatCrop landscape = SlipmatCrop::initial(QSizeF(4000, 3000));
    EXPECT_EQ(landscape.centre, QPointF(0.5, 0.5));
    // A tall strip: 0.4 lies outside the possible centres and is moved in.
    EXPECT_DOUBLE_EQ(SlipmatCrop::initial(QSizeF(1000, 1100)).centre.y(), 500.0 / 1100);
}

TEST(SlipmatCrop, ClampingAndPixelRects)
{
    // The centre is a fraction of each side and must keep the whole square inside the photo. At
    // zoom 2 the square is 500 / 2 = 250 pixels wide, so x may run from 125 / 1000 = 0.125 to
    // 0.875 and y from 125 / 500 = 0.25 to 0.75.
    const QSizeF size(1000, 500);
    struct Case {
        const char* name;
        SlipmatCrop crop;
        SlipmatCrop clamped;
        QRectF rect;
    };
    const Case cases[] = {
        {"zoom below 1, shorter side centred", {QPointF(0.1, 0.9), 0.5}, {QPointF(0.25, 0.5), 1}, QRectF(0, 0, 500, 500)},
        {"zoom above 4", {QPointF(0.5, 0.5), 9}, {QPointF(0.5, 0.5), 4}, QRectF(437.5, 187.5, 125, 125)},
        {"corner at zoom 2", {QPointF(0, 0.5), 2}, {QPointF(0.125, 0.5), 2}, QRectF(0, 125, 250, 250)},
        {"far corner at zoom 2", {QPointF(1, 1), 2}, {QPointF(0.875, 0.75), 2}, QRectF(750, 250, 250, 250)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SlipmatCrop clamped = c.crop.clamped(size);
        EXPECT_DOUBLE_EQ(clamped.zoom, c.clamped.zoom);
        EXPECT_DOUBLE_EQ(clamped.centre.x(), c.clamped.centre.x());
        EXPECT_DOUBLE_EQ(clamped.centre.y(), c.clamped.centre.y());
        // The rectangle is asked of the unclamped crop, so pixelRect has to apply the same limits
        // itself. A caller may pass a raw crop and still get a square within the photo.
        expectRect(c.crop.pixelRect(size), c.rect);
    }
}

// The order of the arguments must not matter: both orders give the same pair, and two equal
// colours give that colour twice.
TEST(Slipmat, DuotoneTakesTheDarkerColourAsShadow)
{
    const AlbumGlow::RGB dark{0.1, 0.1, 0.3};
    const AlbumGlow::RGB light{0.9, 0.8, 0.2};
    EXPECT_EQ(Slipmat::duotone(dark, light), (SlipmatDuotone{dark, light}));
    EXPECT_EQ(Slipmat::duotone(light, dark), (SlipmatDuotone{dark, light}));
    EXPECT_EQ(Slipmat::duotone(light, light), (SlipmatDuotone{light, light}));
    // Luma weighs green far above blue.
    const AlbumGlow::RGB pureGreen{0, 1, 0};
    const AlbumGlow::RGB pureBlue{0, 0, 1};
    EXPECT_EQ(Slipmat::duotone(pureGreen, pureBlue).shadow, pureBlue);
}

// ---- Reading a photo ----

TEST(Slipmat, WorkingCopyRefusals)
{
    // The longer side is brought down to the limit and the other follows in proportion: 2000 *
    // 1600 / 3000 = 1066.67, rounded to 1067.
    const QByteArray photo = encoded(flat(3000, 2000, Qt::red), "jpeg", 80);
    const auto copy = Slipmat::workingCopy(photo, Slipmat::photoMaxPixel);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), QSize(1600, 1067));

    // Both files hold a real 64 by 64 picture, so the refusal has to come from the claimed size:
    // one far too large to decode, one with no width.
    EXPECT_FALSE(Slipmat::workingCopy(withClaimedSize(encoded(flat(64, 64, Qt::red), "jpeg"), 20000, 20000), 1600));
    EXPECT_FALSE(Slipmat::workingCopy(withClaimedSize(encoded(flat(64, 64, Qt::red), "jpeg"), 0, 64), 1600));
    EXPECT_FALSE(Slipmat::workingCopy(QByteArray("not a photo"), 1600));
    QByteArray oversized = encoded(flat(10, 10, Qt::red), "jpeg");
    // The bytes still begin with a valid JPEG, so it is the length, one byte over the limit, that
    // must cause the refusal.
    oversized.resize(Slipmat::photoMaxBytes + 1);
    EXPECT_FALSE(Slipmat::workingCopy(oversized, 1600));
}

TEST(Slipmat, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.jpg");
    const QByteArray bytes = encoded(flat(20, 20, Qt::red), "jpeg");
    {
        // The inner block closes the file, which flushes the bytes to disk before they are read
        // back.
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_EQ(Slipmat::readPhotoFile(photo), bytes);

    const QString big = dir.filePath("big.jpg");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(Slipmat::photoMaxBytes + 1));  // sparse: no disk use
    }
    const QString pipe = dir.filePath("pipe.jpg");
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a reader that fails to rule out pipes would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    using E = Slipmat::PhotoFileError;
    EXPECT_EQ(Slipmat::readPhotoFile(big), std::unexpected(E::tooLarge));
    EXPECT_EQ(Slipmat::readPhotoFile(pipe), std::unexpected(E::notRegular));  // returns without a writer
    EXPECT_EQ(Slipmat::readPhotoFile(dir.path()), std::unexpected(E::notRegular));
    EXPECT_EQ(Slipmat::readPhotoFile(dir.filePath("missing.jpg")), std::unexpected(E::unreadable));
    EXPECT_EQ(Slipmat::readPhotoFile(QString()), std::unexpected(E::unreadable));
}

// ---- Rendering ----

TEST(Slipmat, RenderIsAlwaysSquareAtTheAskedSide)
{
    // The sizes cover wide photos, one smaller and one much larger than the mat, an exact fit, and
    // a single pixel that has to be stretched. Each runs in every tone, since the output size must
    // not depend on the tone.
    for (const QSize size : {QSize(100, 60), QSize(2000, 900), QSize(320, 320), QSize(1, 1)}) {
        for (SlipmatTone tone : json::allCases<SlipmatTone>()) {
            const auto mat = Slipmat::render(flat(size.width(), size.height(), Qt::red), SlipmatCrop::initial(size), tone,
                                             Slipmat::neutralDuotone(), Slipmat::side);
            ASSERT_TRUE(mat);
            EXPECT_EQ(mat->size(), QSize(320, 320)) << size.width() << "x" << size.height();
        }
    }
    // A null picture or a side of 0 gives no mat at all, not an empty image.
    EXPECT_FALSE(Slipmat::render(QImage(), SlipmatCrop(), SlipmatTone::sepia, Slipmat::neutralDuotone(), 320));
    EXPECT_FALSE(Slipmat::render(flat(10, 10, Qt::red), SlipmatCrop(), SlipmatTone::sepia, Slipmat::neutralDuotone(), 0));
}

TEST(Slipmat, RenderShowsTheCropTonedAndVignetted)
{
    // Left half white, right half black; a zoomed crop on the right shows only black.
    QImage photo = flat(400, 200, Qt::white);
    {
        // The block ends the painter before the photo is used, as an image should not be read
        // while a painter is still active on it.
        QPainter p(&photo);
        p.fillRect(QRect(200, 0, 200, 200), Qt::black);
    }
    // At zoom 2 the square is 200 / 2 = 100 pixels wide. The right crop covers x from 250 to 350
    // and the left one 50 to 150, so neither touches the edge between black and white at 200.
    const SlipmatCrop right{QPointF(0.75, 0.5), 2};
    const SlipmatCrop left{QPointF(0.25, 0.5), 2};
    // Colours are sampled in the middle of the 320 pixel mat, where the vignette does not disturb
    // the tone.
    const auto centre = [](const QImage& image) { return image.pixelColor(160, 160); };

    // Duotone: white becomes the highlight, black the shadow.
    auto mat = Slipmat::render(photo, left, SlipmatTone::duotone, redBlue, 320);
    ASSERT_TRUE(mat);
    EXPECT_TRUE(near(centre(*mat).redF(), centre(*mat).greenF(), centre(*mat).blueF(), QColor::fromRgbF(0.2f, 0.4f, 1), 0.02));
    mat = Slipmat::render(photo, right, SlipmatTone::duotone, redBlue, 320);
    ASSERT_TRUE(mat);
    EXPECT_TRUE(near(centre(*mat).redF(), centre(*mat).greenF(), centre(*mat).blueF(), QColor::fromRgbF(0.5f, 0, 0), 0.02));

    // Sepia warms a white photo; the vignette darkens its corners.
    mat = Slipmat::render(photo, left, SlipmatTone::sepia, redBlue, 320);
    ASSERT_TRUE(mat);
    EXPECT_GT(centre(*mat).red(), centre(*mat).blue() + 10);
    EXPECT_LT(mat->pixelColor(2, 2).red(), centre(*mat).red() - 40);

    // Full colour keeps a red photo red, slightly calmer.
    mat = Slipmat::render(flat(100, 100, Qt::red), SlipmatCrop(), SlipmatTone::fullColour, redBlue, 320);
    ASSERT_TRUE(mat);
    EXPECT_GT(centre(*mat).red(), 200);
    EXPECT_LT(centre(*mat).green(), 60);
    // Pure red has no green at all, so a value above 0 shows that the saturation was lowered,
    // while the limit of 60 keeps it clearly red.
    EXPECT_GT(centre(*mat).green(), 0);
}

// ---- The files ----

TEST_F(SlipmatStore, SaveWritesThreeFilesAndRemoveDeletesThem)
{
    // 2400 by 1800 shrinks to 1600 by 1200, the size at which the photo is later found in the
    // store. The larger share picture is rendered anew from that photo, not enlarged from the 320
    // pixel mat.
    const QImage photo = *Slipmat::workingCopy(encoded(flat(2400, 1800, Qt::white), "jpeg"), Slipmat::photoMaxPixel);
    const SlipmatSettings settings{SlipmatTone::duotone, SlipmatCrop::initial(photo.size())};
    ASSERT_TRUE(store.saveSlipmat(settings, photo, Slipmat::neutralDuotone()));

    EXPECT_EQ(store.loadSlipmat(), settings);
    EXPECT_EQ(store.loadSlipmatPhoto().size(), QSize(1600, 1200));
    EXPECT_EQ(decoded(read("slipmat.jpg")).size(), QSize(320, 320));
    EXPECT_EQ(store.renderSlipmat(Slipmat::shareSide, Slipmat::neutralDuotone()).size(), QSize(720, 720));

    store.removeSlipmat();
    for (const char* name : {"slipmat.json", "slipmat.jpg", "slipmat-share.jpg"}) EXPECT_FALSE(exists(name)) << name;
    EXPECT_FALSE(store.loadSlipmat());
    EXPECT_TRUE(store.renderSlipmat(320, Slipmat::neutralDuotone()).isNull());
    store.removeSlipmat();  // nothing left: nothing happens
}

TEST_F(SlipmatStore, NewFramingReusesTheKeptPhoto)
{
    // Without a kept photo there is nothing to frame.
    EXPECT_FALSE(store.saveSlipmat(SlipmatSettings(), QImage(), Slipmat::neutralDuotone()));
    EXPECT_FALSE(exists("slipmat.json"));

    ASSERT_TRUE(store.saveSlipmat(SlipmatSettings(), flat(300, 300, Qt::white), redBlue));
    const QByteArray kept = read("slipmat-share.jpg");
    const SlipmatSettings sepia{SlipmatTone::sepia, SlipmatCrop{QPointF(0.5, 0.5), 2}};
    ASSERT_TRUE(store.saveSlipmat(sepia, QImage(), redBlue));
    // The kept photo stays the same byte for byte. Encoding it again at each new framing would
    // lose a little quality every time.
    EXPECT_EQ(read("slipmat-share.jpg"), kept);
    EXPECT_EQ(store.loadSlipmat(), sepia);
}

TEST_F(SlipmatStore, RetoneRendersOnlyADuotoneMat)
{
    // The result tells whether a new mat was written. It is false with no slipmat and for sepia,
    // which does not use the duotone colours, so the stored mat must stay identical.
    EXPECT_FALSE(store.retoneSlipmat(redBlue));  // no slipmat

    ASSERT_TRUE(store.saveSlipmat(SlipmatSettings{SlipmatTone::sepia, SlipmatCrop()}, flat(300, 300, Qt::white), redBlue));
    const QByteArray sepiaMat = read("slipmat.jpg");
    EXPECT_FALSE(store.retoneSlipmat(Slipmat::neutralDuotone()));
    EXPECT_EQ(read("slipmat.jpg"), sepiaMat);

    // Default settings carry the duotone tone, and the null image reuses the white photo from the
    // sepia save. White takes the highlight colour, so blue minus red starts near (1 - 0.2) * 255
    // = 204 and falls to almost nothing with the neutral pair.
    ASSERT_TRUE(store.saveSlipmat(SlipmatSettings(), QImage(), redBlue));
    const QColor before = decoded(read("slipmat.jpg")).pixelColor(160, 160);
    EXPECT_TRUE(store.retoneSlipmat(Slipmat::neutralDuotone()));
    const QColor after = decoded(read("slipmat.jpg")).pixelColor(160, 160);
    EXPECT_GT(before.blue() - before.red(), 100);  // the blue highlight
    EXPECT_LT(std::abs(after.blue() - after.red()), 10);  // the neutral highlight

    // A kept photo that no longer reads: the retone fails and says so.
    write("slipmat-share.jpg", "broken");
    EXPECT_FALSE(store.retoneSlipmat(redBlue));
}

TEST_F(SlipmatStore, SettingsFile)
{
    ASSERT_TRUE(store.saveSlipmat(SlipmatSettings{SlipmatTone::fullColour, SlipmatCrop{QPointF(0.25, 0.75), 1.5}},
                                  flat(64, 64, Qt::red), redBlue));
    // The exact text pins the key order and number format. The chosen numbers are exact in binary,
    // so they print without rounding digits.
    EXPECT_EQ(read("slipmat.json"), QByteArray(R"({"crop":{"centre":[0.25,0.75],"zoom":1.5},"tone":"fullColour"})"));

    struct Case {
        const char* json;
        std::optional<SlipmatTone> tone;  // nothing: no slipmat
    };
    // A missing or unknown tone falls back to duotone, so the framing survives. The crop has no
    // such fallback: without it, or with an incomplete centre or no zoom, the whole file counts as
    // no slipmat.
    const Case cases[] = {
        {R"({"crop":{"centre":[0.5,0.5],"zoom":1}})", SlipmatTone::duotone},
        {R"({"tone":"neon","crop":{"centre":[0.5,0.5],"zoom":1}})", SlipmatTone::duotone},
        {R"({"tone":"sepia","crop":{"centre":[0.5,0.5],"zoom":1}})", SlipmatTone::sepia},
        {R"({"tone":"sepia"})", std::nullopt},
        {R"({"tone":"sepia","crop":{"zoom":1}})", std::nullopt},
        {R"({"tone":"sepia","crop":{"centre":[0.5],"zoom":1}})", std::nullopt},
        {R"({"tone":"sepia","crop":{"centre":[0.5,0.5]}})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        write("slipmat.json", c.json);
        const auto loaded = store.loadSlipmat();
        EXPECT_EQ(loaded.has_value(), c.tone.has_value());
        if (loaded && c.tone) {
            EXPECT_EQ(loaded->tone, *c.tone);
        }
    }
}

TEST(SlipmatTone, CasesAndTitles)
{
    // The stored name and the shown title are separate: the raw value is what the settings file
    // contains, so changing it would turn saved full colour mats into duotone ones.
    EXPECT_EQ(json::allCases<SlipmatTone>(), (std::vector<SlipmatTone>{SlipmatTone::duotone, SlipmatTone::sepia, SlipmatTone::fullColour}));
    EXPECT_EQ(title(SlipmatTone::fullColour), QStringLiteral("Full Color"));
    EXPECT_EQ(json::rawValue(SlipmatTone::fullColour), QStringLiteral("fullColour"));
}
