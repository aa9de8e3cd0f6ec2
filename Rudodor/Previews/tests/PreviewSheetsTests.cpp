// The previews on the real page in the browser engine: a card for every scene and look, and a
// builder drawing with its parts, each looked at as a person would and laid out on a sheet.

#include "LocalPreviewPages.h"
#include "PreviewPictures.h"
#include "PreviewRenderer.h"
#include "ScenePreviews.h"

#include "Display/FullScreenPayload.h"
#include "Display/LiveWallpaperLooks.h"
#include "Display/LiveWallpaperPlacement.h"
#include "Display/LiveWallpaperPresets.h"
#include "TestSupport.h"
#include "WebEngineTestSetup.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using previewstest::meanDifference;

namespace {

class PreviewSheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(LocalPreviewPages::Services::live().pageFile) << "the page is not in the resource folder";
        previews = makePreviews("Scene Cards", &localPages);
    }
    // The pages run in this process, where the test can look at them.
    std::unique_ptr<ScenePreviews> makePreviews(const QString& cardsFolder, std::shared_ptr<LocalPreviewPages>* kept = nullptr)
    {
        ScenePreviews::Services s = ScenePreviews::Services::live();
        auto local = std::make_shared<LocalPreviewPages>(LocalPreviewPages::Services::live());
        if (kept) *kept = local;
        s.pages = local;
        s.cardsFolder = folder.filePath(cardsFolder);
        s.cardSize = QSizeF(1440, 900);
        s.lowPower = [] { return false; };
        // Cards of the scenes that follow the hour are kept under the hour's name: a run that
        // crosses a boundary would look for another card than the one it drew.
        s.now = [] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); };
        return std::make_unique<ScenePreviews>(std::move(s));
    }
    void TearDown() override
    {
        previews.reset();
        localPages.reset();
        ScenePreviews::finishSaving();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T>
    static std::optional<T> await(const std::function<void(std::function<void(std::optional<T>)>)>& ask, int timeoutMs = 40000)
    {
        std::optional<std::optional<T>> answer;
        ask([&](std::optional<T> value) { answer = std::move(value); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, timeoutMs));
        return answer ? *answer : std::nullopt;
    }

    static QString scaleSuffix() { return qApp->devicePixelRatio() > 1.5 ? QStringLiteral("2x") : QStringLiteral("1x"); }

    QTemporaryDir folder;
    std::shared_ptr<LocalPreviewPages> localPages;
    std::unique_ptr<ScenePreviews> previews;
};

// The spread of brightness across an 8 × 8 reduction over black: a flat picture has none.
int brightnessSpread(const QImage& card)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    QPainter(&small).drawImage(QRect(0, 0, 8, 8), card);
    int low = 255, high = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            low = std::min(low, small.pixelColor(x, y).value());
            high = std::max(high, small.pixelColor(x, y).value());
        }
    return high - low;
}

// Dark vinyl on a ring at 72% of the record's radius, at least half of the points that lie on the picture.
bool showsVinyl(const QImage& image, double pointsPerPagePoint, const WallpaperParts::Region& record)
{
    const double s = image.devicePixelRatio() * pointsPerPagePoint;
    int dark = 0, on = 0;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8 + M_PI / 16;
        const QPointF p = (*record.center + QPointF(std::cos(a), std::sin(a)) * *record.radius * 0.72) * s;
        if (!image.rect().contains(p.toPoint())) continue;
        ++on;
        if (image.pixelColor(p.toPoint()).value() < 95) ++dark;
    }
    return on >= 3 && dark * 2 >= on;
}

const WallpaperParts::Region* regionOf(const WallpaperParts& parts, WallpaperParts::Part part)
{
    for (const auto& r : parts.regions)
        if (r.part == part && r.center && r.radius) return &r;
    return nullptr;
}

}  // namespace

TEST_F(PreviewSheets, EveryScenesAndLooksCardShowsItsDeckAndIsKeptOnDisk)
{
    QStringList ids;
    for (const auto& [id, name] : FullScreenPayload::sceneNames()) ids << id;
    for (const auto& look : LiveWallpaper::looks()) ids << look.id;

    std::vector<std::pair<QString, QImage>> cards;
    for (const QString& id : ids) {
        const auto card = await<QImage>([&](auto done) { previews->card(id, 356, done); });
        ASSERT_TRUE(card) << id.toStdString();
        EXPECT_FALSE(ScenePreviews::isBlank(*card)) << id.toStdString();
        EXPECT_EQ(card->width(), std::lround(356 * card->devicePixelRatio())) << id.toStdString();
        EXPECT_NEAR(double(card->height()) / card->width(), 900.0 / 1440, 0.01) << id.toStdString();
        EXPECT_GT(brightnessSpread(*card), 40) << id.toStdString() << ": nearly one flat colour";
        // Each card shows its own scene, not the one the page showed before it.
        if (!cards.empty()) EXPECT_GT(meanDifference(cards.back().second, *card), 2.0) << id.toStdString();
        cards.emplace_back(id, *card);
    }
    ScenePreviews::finishSaving();
    for (const QString& id : ids)
        EXPECT_TRUE(QFileInfo::exists(*previews->cardFile(previews->cardKey(id)))) << id.toStdString();
    EXPECT_TRUE(previews->missingScenes().isEmpty());

    // One sheet of every card with its name, on a mid grey so that see-through looks show their edges.
    const double ratio = cards.front().second.devicePixelRatio();
    const int columns = 4, cellW = 356 + 16, cellH = 223 + 36;
    const int rows = int((cards.size() + columns - 1) / columns);
    QImage sheet(QSize(columns * cellW + 16, rows * cellH + 16) * ratio, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(128, 128, 128));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < cards.size(); ++i) {
        const QPointF at(16 + int(i % columns) * cellW, 16 + int(i / columns) * cellH);
        p.drawImage(at, cards[i].second);
        p.setPen(Qt::white);
        p.drawText(QRectF(at + QPointF(0, 226), QSizeF(356, 24)), Qt::AlignLeft | Qt::AlignVCenter, cards[i].first);
    }
    p.end();
    sheet.save(testsupport::sheetPath("previews-cards-" + scaleSuffix() + ".png"));
}

TEST_F(PreviewSheets, APageKeptForTheNextCardDrawsTheLookAndInsetsThatCardAsksFor)
{
    // A look far from the default one: another desk, a coloured mat, the record moved aside.
    LiveWallpaper::Custom first;
    first.setDesk(LiveWallpaper::Custom::Desk::slate);
    first.setPadColor(LiveWallpaper::Custom::PadColor::color(QStringLiteral("#c03020")));
    first.setX(0.15);
    LiveWallpaper::Custom other;
    other.setDesk(LiveWallpaper::Custom::Desk::lacquer);
    other.setSize(0.7);
    struct Ask {
        const char* what;
        LiveWallpaper::Custom custom;
        std::optional<LiveWallpaper::Insets> insets;
    };
    const std::vector<Ask> asks = {
        {"the default look", LiveWallpaper::Custom(), std::nullopt},
        {"another look", other, std::nullopt},
        {"the first look with other insets", first, LiveWallpaper::Insets{0, 0, 0, 420}},
    };
    const QSizeF size(1440, 900);
    auto cardOn = [&](ScenePreviews& on, const QString& key, const LiveWallpaper::Custom& custom, const std::optional<LiveWallpaper::Insets>& insets) {
        return await<QImage>([&](auto done) { on.card("lamplight-walnut", key, custom, insets, size, 356, done); });
    };

    // The kept page was made for the first look; every later card is drawn on that same page, one
    // right after the other, so that the page is not let go in between.
    const auto made = cardOn(*previews, "kept-0", first, LiveWallpaper::Insets{40, 0, 0, 0});
    ASSERT_TRUE(made);
    PageView* page = localPages->cardPage();
    std::vector<QImage> kept;
    for (size_t i = 0; i < asks.size(); ++i) {
        const auto card = cardOn(*previews, QStringLiteral("kept-%1").arg(i + 1), asks[i].custom, asks[i].insets);
        ASSERT_TRUE(card) << asks[i].what;
        EXPECT_EQ(localPages->cardPage(), page) << asks[i].what << ": the page is kept while the size stays";
        kept.push_back(*card);
    }
    for (size_t i = 0; i < asks.size(); ++i) {
        // The same card from a page made for it alone. It is only the measure here: a page that a
        // loaded machine keeps from getting ready in time gives no card, and the program asks again
        // on its next pass, so the test does too, on another new page.
        std::optional<QImage> alone;
        for (int attempt = 0; attempt < 3 && !alone; ++attempt) {
            auto fresh = makePreviews(QStringLiteral("Fresh %1 %2").arg(i).arg(attempt));
            alone = cardOn(*fresh, QStringLiteral("fresh-%1-%2").arg(i).arg(attempt), asks[i].custom, asks[i].insets);
            fresh.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_TRUE(alone) << asks[i].what << ": three new pages gave no card";
        const double apart = meanDifference(kept[i], *alone);
        EXPECT_LT(apart, 1.0) << asks[i].what << ": the kept page draws another look than a fresh page";
        if (apart >= 1.0) {
            // Both pictures, to see which page drew what.
            const QString name = QStringLiteral("previews-kept-page-%1-").arg(i) + scaleSuffix();
            kept[i].save(testsupport::sheetPath(name + QStringLiteral("-kept.png")));
            alone->save(testsupport::sheetPath(name + QStringLiteral("-fresh.png")));
        }
        EXPECT_GT(meanDifference(kept[i], *made), 2.0) << asks[i].what << ": the kept page draws the look it was made for";
    }
}

// The mean difference per channel between two cards over `region` (in page points of a page
// `page` wide), each reduced to blocks of about 8 points so that grain and speckle, which a person
// sees as texture rather than as another colour, count for little.
double meanDifferenceIn(const QImage& a, const QImage& b, const QRectF& region, double page)
{
    const QSize blocks(std::max(1, int(page / 8)), std::max(1, int(page / 8 * a.height() / a.width())));
    auto reduce = [&](const QImage& i) {
        return i.convertToFormat(QImage::Format_ARGB32).scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage x = reduce(a), y = reduce(b);
    const double s = blocks.width() / page;
    const QRect r = QRectF(region.topLeft() * s, region.size() * s).toAlignedRect().intersected(x.rect());
    double sum = 0;
    for (int row = r.top(); row <= r.bottom(); ++row)
        for (int col = r.left(); col <= r.right(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return r.isEmpty() ? 0 : sum / (double(r.width()) * r.height() * 3);
}

TEST_F(PreviewSheets, EveryLamplightLookIsToldApartInItsCardAndItsThumbnail)
{
    // The builder draws its look thumbnails with the display's insets (a panel along the top); the
    // gallery's cards have none.
    const QSizeF screen(1440, 900);
    struct Path {
        const char* name;
        std::optional<LiveWallpaper::Insets> insets;
    };
    const std::vector<Path> paths{{"scene card", std::nullopt}, {"look thumbnail", LiveWallpaper::Insets{32, 0, 0, 0}}};
    PreviewRenderer renderer(*previews);
    QStringList ids;
    for (const auto& look : LiveWallpaper::looks())
        if (look.id.startsWith(QLatin1String("lamplight-"))) ids << look.id;
    ASSERT_EQ(ids.size(), 6);

    const double ratio = qApp->devicePixelRatio();
    QImage sheet(QSize(ids.size() * (356 + 16) + 16, int(paths.size()) * (223 + 36) + 16) * ratio, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(60, 60, 64));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t row = 0; row < paths.size(); ++row) {
        const Path& path = paths[row];
        std::vector<QImage> cards;
        for (const QString& id : ids) {
            const auto card = path.insets
                ? await<QImage>([&](auto done) { renderer.thumbnail(id + "-thumb", id, LiveWallpaper::Custom(), *path.insets, screen, 356, done); })
                : await<QImage>([&](auto done) { previews->card(id, 356, done); });
            ASSERT_TRUE(card) << path.name << " " << id.toStdString();
            const QPointF at(16 + cards.size() * (356 + 16), 16 + row * (223 + 36));
            painter.drawImage(at, *card);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(at + QPointF(0, 226), QSizeF(356, 24)), Qt::AlignLeft | Qt::AlignVCenter, id + " (" + path.name + ")");
            cards.push_back(*card);
        }
        // Two looks on other desks differ across the whole picture; two on the same desk differ by
        // their mat, which lies where the deck with its piece of desk or mat does.
        const LiveWallpaper::Insets insets = path.insets.value_or(LiveWallpaper::Insets{});
        for (int i = 0; i < ids.size(); ++i)
            for (int j = i + 1; j < ids.size(); ++j) {
                const bool sameDesk = LiveWallpaper::ownParts(ids[i]).desk == LiveWallpaper::ownParts(ids[j]).desk;
                QRectF region(QPointF(), screen);
                if (sameDesk) {
                    region = LiveWallpaper::placement(ids[i], LiveWallpaper::Custom(), screen, insets).bounds;
                    region |= LiveWallpaper::placement(ids[j], LiveWallpaper::Custom(), screen, insets).bounds;
                }
                const double difference = meanDifferenceIn(cards[size_t(i)], cards[size_t(j)], region, screen.width());
                EXPECT_GT(difference, 5.0) << path.name << ": " << ids[i].toStdString() << " and " << ids[j].toStdString()
                                           << " look alike " << (sameDesk ? "around the deck" : "across the desk");
            }
    }
    painter.end();
    sheet.save(testsupport::sheetPath("previews-lamplight-looks-" + scaleSuffix() + ".png"));
}

TEST_F(PreviewSheets, ABuilderDrawingShowsTheLookAndWherePartsLie)
{
    PreviewRenderer renderer(*previews);
    const LiveWallpaper::Insets insets{32, 0, 0, 0};
    // Parts that come later than the program waits for give no drawing, and the builder asks again
    // with its next change; on a machine busy enough to hold the page back, so does the test.
    auto draw = [&](const LiveWallpaper::Custom& custom) {
        std::optional<BuilderDrawing> drawing;
        for (int attempt = 0; attempt < 3 && !drawing; ++attempt)
            drawing = await<BuilderDrawing>([&](auto done) {
                renderer.builderDrawing("lamplight-walnut", custom, insets, QSizeF(1440, 900), 720, 1, done);
            });
        return drawing;
    };
    const auto plain = draw(LiveWallpaper::Custom());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->parts.width, 1440);
    EXPECT_EQ(plain->parts.height, 900);
    const auto* record = regionOf(plain->parts, WallpaperParts::Part::record);
    ASSERT_TRUE(record);
    EXPECT_TRUE(QRectF(0, 0, 1440, 900).contains(*record->center));
    EXPECT_TRUE(showsVinyl(plain->image, 0.5, *record));
    EXPECT_EQ(plain->parts.hitTest(*record->center), WallpaperParts::Part::record);

    // The record moved to the left by the look's setting is drawn there, and its parts say so.
    LiveWallpaper::Custom moved;
    moved.setX(0.1);
    const auto left = draw(moved);
    ASSERT_TRUE(left);
    const auto* leftRecord = regionOf(left->parts, WallpaperParts::Part::record);
    ASSERT_TRUE(leftRecord);
    EXPECT_LT(leftRecord->center->x(), record->center->x() - 100);
    EXPECT_TRUE(showsVinyl(left->image, 0.5, *leftRecord));
    EXPECT_EQ(localPages->drawingPage() != nullptr, true) << "the page is kept between drawings";

    // A look thumbnail under the builder's key is a card like the others, and goes from memory when the builder does.
    const QString key = "lamplight-walnut-1440x900-0a1b-32,0,0,0";
    const auto thumb = await<QImage>([&](auto done) { renderer.thumbnail(key, "lamplight-walnut", moved, insets, QSizeF(1440, 900), 356, done); });
    ASSERT_TRUE(thumb);
    EXPECT_FALSE(ScenePreviews::isBlank(*thumb));
    renderer.forgetDrawings();
    EXPECT_FALSE(previews->cache().count(key));
    EXPECT_EQ(localPages->drawingPage(), nullptr);

    const double ratio = plain->image.devicePixelRatio();
    QImage sheet(QSize(720 * 2 + 48, 450 + 32) * ratio, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(60, 60, 64));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    int column = 0;
    for (const BuilderDrawing* d : {&*plain, &*left}) {
        const QPointF at(16 + column++ * (720 + 16), 16);
        p.drawImage(at, d->image);
        p.save();
        p.translate(at);
        p.scale(0.5, 0.5);
        p.setBrush(Qt::NoBrush);
        for (const auto& r : d->parts.regions) {
            p.setPen(QPen(r.editable ? QColor(0, 255, 170) : QColor(255, 200, 0), 3));
            if (r.center && r.radius && !r.matrix) p.drawEllipse(*r.center, *r.radius, *r.radius);
            else if (!r.points.empty() && !r.matrix) p.drawPolygon(r.points.data(), int(r.points.size()));
        }
        p.restore();
    }
    p.end();
    sheet.save(testsupport::sheetPath("previews-drawings-" + scaleSuffix() + ".png"));
}
