/*
 * Builds themes with fixed colours and geometry in memory, plus throwaway resource folders, so
 * that tests can check exact coordinates without shipped assets. The cassette theme starts as a
 * turntable theme and then replaces its category, layout and speed-light flag, so a change to the
 * turntable defaults reaches both kinds. Resources fills a "Themes" folder with PNG files, and its
 * bundle points at that folder. The folder is deleted together with the Resources object, which
 * must therefore outlive any reading through the bundle.
 */
#pragma once
// Small themes and resource folders for the theme and face tests.

#include "Bundle.h"
#include "Theme/Theme.h"
#include "Theme/ThemeImageCache.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace themetest {

using views::Color;

inline Theme::Arm arm()
{
    return {Theme::ArmStyle::sCurve,
            Color::rgb255(0xE2, 0xE3, 0xE6),
            Color::rgb255(0x2B, 0x2B, 0x2D),
            Color::rgb255(0xD9, 0xA4, 0x41),
            Color::rgb255(0x9E, 0xA1, 0xA6),
            {Color::rgb255(0x7D, 0x80, 0x86), Color::rgb255(0xD7, 0xD9, 0xDC), Color::rgb255(0x5C, 0x5E, 0x63)},
            {Color::rgb255(0xF2, 0xF2, 0xF4), Color::rgb255(0xA3, 0xA5, 0xAB), Color::rgb255(0x5F, 0x61, 0x66)}};
}

inline Theme::Palette palette()
{
    return {Color::rgb255(0xFB, 0xF2, 0xE4), Color::rgb255(0xD9, 0xB9, 0x9A), Color::rgb255(0xF2, 0xC4, 0x6D),
            Color::rgb255(0x4A, 0x27, 0x16), Color::rgb255(0x2E, 0x17, 0x0C), Color::rgb255(0xFB, 0xF2, 0xE4),
            std::nullopt, std::nullopt};
}

inline CassetteLayout cassetteLayout()
{
    CassetteLayout l;
    // The face tests repeat these art and reel numbers for their tap areas, so both places must
    // change together.
    l.art = {37.13, 76.44, 22, 22};
    l.artCornerRadius = 1.5;
    l.reels = {{73.62, 110.68}, {148.38, 110.68}};
    l.reelSize = 21;
    l.title = {{229, 85.6}, 103, false, views::Font::custom("American Typewriter", 11.5).weight(views::FontWeight::medium),
               Color::rgb255(0x1F, 0x25, 0x30), 0, false, false, std::nullopt};
    l.artist = {{229, 105}, 103, false, views::Font::custom("American Typewriter", 10.5), Color::rgb255(0x3A, 0x42, 0x52),
                0, false, false, std::nullopt};
    // Keys start at x 20, 85, 150, 215 and 280. The 15-point icon is centred across its key: 20 +
    // 58 / 2 and 41.5 + 15 / 2 are both 49.
    for (int i = 0; i < 5; ++i)
        l.keys.push_back({QRectF(20 + 65 * i, 7, 58, 29), QRectF(41.5 + 65 * i, 11.5, 15, 15), Color::rgb255(0x2C, 0x34, 0x40)});
    l.latch = {155, 31.6, 48, 1.6};
    l.pressDepth = 3.8;
    l.pressedKey = {143, 0, 72, 45};
    l.layers = {CassetteLayout::Layer::keys(), CassetteLayout::Layer::reels(),
                CassetteLayout::Layer::image("layer1", {25, 56, 172, 85}), CassetteLayout::Layer::art(),
                CassetteLayout::Layer::text()};
    return l;
}

inline Theme turntable(const QString& id, const QString& asset, double textX = 204)
{
    Theme t;
    t.id = id;
    t.name = id;
    t.category = Theme::Category::wood;
    t.assetName = asset;
    t.palette = palette();
    t.layout = Theme::Layout::turntable(textX, arm());
    t.showsSpeedLight = false;
    return t;
}

inline Theme cassette(const QString& id, const QString& asset)
{
    Theme t = turntable(id, asset);
    t.category = Theme::Category::cassette;
    t.layout = Theme::Layout::cassette(cassetteLayout());
    t.showsSpeedLight = true;
    return t;
}

// A resource folder of its own with a "Themes" subfolder.
class Resources {
public:
    // Saving an image does not create missing folders, so the subfolder has to exist before the
    // first write.
    Resources() { QDir(dir_.path()).mkpath(QStringLiteral("Themes")); }
    Bundle bundle() const { return Bundle(dir_.path(), {}); }
    QString path() const { return dir_.path(); }
    // Writes "Themes/<key>.png" filled with one colour.
    void addImage(const QString& key, QSize size, QColor color = Qt::gray) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        write(key, image);
    }
    void write(const QString& key, const QImage& image) const
    {
        image.save(dir_.path() + QStringLiteral("/Themes/") + key + QStringLiteral(".png"), "PNG");
    }
    void addBroken(const QString& key) const
    {
        // The file has the expected name, but its bytes are no PNG, so finding it succeeds and
        // decoding it fails.
        QFile f(dir_.path() + QStringLiteral("/Themes/") + key + QStringLiteral(".png"));
        f.open(QIODevice::WriteOnly);
        f.write("not a picture");
    }

private:
    QTemporaryDir dir_;
};

}  // namespace themetest
