// The pictures drawn at build time: every name the inspector asks for is there, at the size it is
// drawn for, and a contact sheet of them goes to build/sheets/.

#include "InspectorRules.h"
#include "WallpaperArt.h"

#include "TestSupport.h"

#include "Display/LiveWallpaperPresets.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Builds the list in a fixed order of kinds: desks, mats, patterns, record styles, presets. The
// contact sheet relies on that grouping, because it starts a new row whenever the kind changes
// from one name to the next.
QStringList namesAsked()
{
    using Custom = LiveWallpaper::Custom;
    QStringList out;
    for (const auto& [d, raw] : json::EnumTable<Custom::Desk>::cases) out << QStringLiteral("wallpaper-desk-") + raw;
    for (const auto& [m, raw] : json::EnumTable<Custom::Pad>::cases) {
        if (m != Custom::Pad::bare) out << QStringLiteral("wallpaper-pad-") + raw;
    }
    // Patterns go through patternImageKey instead of their raw value, since a picture's name can
    // differ from it: the sound figure's picture is "soundfig".
    for (const auto& [p, raw] : json::EnumTable<Custom::Pattern>::cases) out << QStringLiteral("wallpaper-pattern-") + Inspector::patternImageKey(p);
    for (const auto& [s, raw] : json::EnumTable<Custom::RecordStyle>::cases) out << QStringLiteral("wallpaper-record-") + raw;
    for (const auto& p : LiveWallpaper::presets()) out << QStringLiteral("wallpaper-preset-") + p.id;
    return out;
}

TEST(WallpaperArtwork, EveryPictureIsThereWithAContactSheet)
{
    const QStringList names = namesAsked();
    // The terms follow the order of namesAsked: 23 desks, 19 mats without the bare one, 4
    // patterns, 6 record styles and 5 presets, 57 in all. Adding a case to one of those enums
    // means a new picture and a new number here.
    ASSERT_EQ(names.size(), 23 + 19 + 4 + 6 + 5);
    EXPECT_TRUE(names.contains("wallpaper-pattern-soundfig"));
    EXPECT_TRUE(names.contains("wallpaper-pad-leather"));
    EXPECT_FALSE(names.contains("wallpaper-pad-none"));

    std::vector<QImage> images;
    for (const QString& name : names) {
        const auto image = WallpaperArt::image(name);
        // Stops at the first missing picture, so that below images[i] belongs to names[i].
        ASSERT_TRUE(image) << name.toStdString() << " is missing from " << WallpaperArt::folder().toStdString();
        const bool card = name.startsWith("wallpaper-preset-");
        // Preset cards are 1.6 times as wide as high, for example 160 by 100; the other kinds are
        // square.
        EXPECT_NEAR(image->deviceIndependentSize().width() / image->deviceIndependentSize().height(), card ? 1.6 : 1.0, 0.01) << name.toStdString();
        images.push_back(*image);
    }
    // Each picture shows something: its middle is not clear, and not every pixel is alike.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& im = images[i];
        // width and height count real pixels here, not the halved size that the pixel ratio gives.
        EXPECT_GT(im.pixelColor(im.width() / 2, im.height() / 2).alpha(), 0) << names[int(i)].toStdString();
        const QRgb first = im.pixel(0, 0);
        bool varies = false;
        // Compares with the top left pixel and leaves both loops at the first difference, so a
        // full scan happens just for a picture of one flat colour.
        for (int y = 0; y < im.height() && !varies; ++y) {
            for (int x = 0; x < im.width() && !varies; ++x) varies = im.pixel(x, y) != first;
        }
        EXPECT_TRUE(varies) << names[int(i)].toStdString();
    }

    for (double scale : {1.0, 2.0}) {
        const double cell = 64, card = 160, gap = 12, labelHeight = 14;
        const int columns = 12;
        // At scale 1 this is 12 * 76 + 12 = 924 wide and 90 * 6 + 100 + 14 + 24 = 678 high. The
        // six swatch rows are two of desks, two of mats, one of patterns and one of records; the
        // cards take the last row.
        QImage sheet(QSize(int((columns * (cell + gap) + gap) * scale), int(((cell + gap + labelHeight) * 6 + card / 1.6 + labelHeight + 2 * gap) * scale)),
                     QImage::Format_ARGB32_Premultiplied);
        sheet.setDevicePixelRatio(scale);
        sheet.fill(QColor(128, 128, 128));
        QPainter p(&sheet);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QFont font = p.font();
        font.setPixelSize(7);
        p.setFont(font);
        double x = gap, y = gap, rowHeight = 0;
        QString kind;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const QString name = names[int(i)];
            const QString thisKind = name.section(u'-', 1, 1);
            const bool isCard = thisKind == "preset";
            const QSizeF size = isCard ? QSizeF(card, card / 1.6) : QSizeF(cell, cell);
            // The twelfth swatch starts at 848 and ends at 912, inside 924; a thirteenth would
            // start at 924 and so wraps. The empty kind at the start keeps the first picture from
            // opening a second row.
            if (x + size.width() > columns * (cell + gap) + gap || (!kind.isEmpty() && thisKind != kind)) {
                x = gap;
                // rowHeight still holds the height of the row being left, which is why it is
                // updated after this step.
                y += rowHeight + labelHeight + gap;
            }
            kind = thisKind;
            rowHeight = size.height();
            p.drawImage(QRectF(QPointF(x, y), size), images[i]);
            p.setPen(Qt::white);
            p.drawText(QRectF(x, y + size.height() + 1, size.width(), labelHeight), Qt::AlignLeft | Qt::AlignTop, QString(name).remove(QStringLiteral("wallpaper-")));
            x += size.width() + gap;
        }
        // The painter must let go of the sheet before the sheet is written to its file.
        p.end();
        ASSERT_TRUE(sheet.save(testsupport::sheetPath(QStringLiteral("inspector-art-%1x.png").arg(int(scale)))));
    }
}

}  // namespace
