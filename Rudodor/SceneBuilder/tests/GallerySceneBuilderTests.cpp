// The scene builder as the gallery hands it over: its preview draws the deck in use with what the
// user saved, the photo slipmat among it.

#include "GalleryModel.h"
#include "GallerySceneBuilder.h"
#include "Slipmat/Slipmat.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include <TestSupport.h>
#include <WindowHost.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pixels of `image` inside `area` that read as magenta, whatever the mat's shading: nothing else in a
// deck is both this red and this blue.
int magentaPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 60 && c.blue() > c.green() + 60) ++n;
        }
    return n;
}

}  // namespace

// With the record put away the whole mat shows: the photo mat the user made is the one drawn, and
// removing it in the slipmat editor takes it off the preview.
TEST(GallerySceneBuilder, ThePreviewShowsThePhotoSlipmat)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SharedStore store(folder.path());
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    QImage photo(400, 400, QImage::Format_RGB32);
    photo.fill(QColor(230, 20, 200));
    SlipmatSettings colour;
    colour.tone = SlipmatTone::fullColour;
    ASSERT_TRUE(store.saveSlipmat(colour, photo, Slipmat::neutralDuotone()));
    GalleryServices services;
    services.store = store;
    GalleryModel gallery(services);
    gallery.reload();

    auto host = hosttest::shown(GallerySceneBuilder::sheet(gallery, [](std::optional<RestingScene>, PlatterSurface) {}, [] {}, [] {}), QSize(860, 620));
    views::WindowHost& builder = *host;
    hosttest::click(builder, hosttest::centerOf(builder, QStringLiteral("preset-recordAway")));
    // The share of the preview the mat covers, in fiftieths.
    const auto magentaInPreview = [&] {
        builder.updateNow();
        const auto preview = builder.layout().frame(QStringLiteral("preview"));
        if (!preview) return -1;
        const QImage shot = builder.grab().toImage();
        const double scale = shot.devicePixelRatio();
        const QRect area = QRectF(preview->topLeft() * scale, preview->size() * scale).toRect() & shot.rect();
        return magentaPixels(shot, area) * 50 / std::max(1, area.width() * area.height());
    };
    builder.grab().save(testsupport::sheetPath(QStringLiteral("scene-builder-photo-slipmat.png")));
    EXPECT_GE(magentaInPreview(), 1) << "the photo mat shows on the bare platter";

    store.removeSlipmat();
    hosttest::click(builder, hosttest::centerOf(builder, QStringLiteral("preset-plain")));
    hosttest::click(builder, hosttest::centerOf(builder, QStringLiteral("preset-recordAway")));
    EXPECT_EQ(magentaInPreview(), 0) << "a removed mat goes from the preview";
}
