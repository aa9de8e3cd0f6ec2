// The share card and deck as a person sees them: the backdrop by what is available, the deck on its
// plate, the caption by the track-text option, the geometry of both shapes, the record unturned on
// stills and turned on clip frames, and the PNG written from it. Sheets go to build/sheets/.

#include "ShareTestSupport.h"

#include "ShareExport.h"
#include "ShareViews.h"

#include <Render.h>

#include <QImageReader>
#include <QPainter>

using namespace sharetest;

namespace {

class ShareStill : public StoreTest {
protected:
    QImage card(const ShareContent& content, ShareFormat format, double scale = 1) const
    {
        auto image = ShareExport::renderStill(views::View(ShareCardView{content, format}), canvas(format), scale);
        EXPECT_TRUE(image);
        return image.value_or(QImage());
    }
};

bool nearGrey(const QColor& c, int level, int tolerance = 3)
{
    return std::abs(c.red() - level) <= tolerance && std::abs(c.green() - level) <= tolerance && std::abs(c.blue() - level) <= tolerance;
}

// Pixels of a band (points) lighter than `lightness`.
int lightPixels(const QImage& image, QRectF band, int lightness)
{
    const double s = image.devicePixelRatio();
    int count = 0;
    for (int y = int(band.top() * s); y < int(band.bottom() * s); ++y)
        for (int x = int(band.left() * s); x < int(band.right() * s); ++x)
            if (image.pixelColor(x, y).lightness() > lightness) ++count;
    return count;
}

}  // namespace

TEST_F(ShareStill, BackdropIsTheCoverElseTheThemeElseFlatGrey)
{
    ASSERT_TRUE(store.save(song()));
    saveOptions([](DeckCustomization::Options& o) { o.trackText = TrackTextStyle::none; });

    // No cover and no theme: the flat grey of level 0.08 everywhere outside the deck and its shadow.
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("no-such-deck")));
    QImage flat = card(load(), ShareFormat::image);
    const int grey = int(std::lround(0.08 * 255));
    EXPECT_TRUE(nearGrey(at(flat, {5, 5}), grey, 1));
    EXPECT_TRUE(nearGrey(at(flat, {270, 420}), grey, 1));  // the caption area shows the backdrop
    EXPECT_TRUE(nearGrey(at(flat, {535, 535}), grey, 1));

    // With a theme: its backdrop, blurred and darkened.
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    const ShareContent themed = load();
    ASSERT_TRUE(themed.theme && themed.theme->backdrop());
    const QImage fromTheme = card(themed, ShareFormat::image);
    EXPECT_FALSE(nearGrey(at(fromTheme, {5, 5}), grey, 2));
    EXPECT_LT(at(fromTheme, {5, 5}).lightness(), 160);

    // A cover wins: a red cover gives a darkened red field, even at the edges (the blur is opaque).
    saveCover(cover(QColor(230, 40, 30)));
    const QImage fromCover = card(load(), ShareFormat::image);
    for (QPointF p : {QPointF(1, 1), QPointF(539, 270), QPointF(270, 500)}) {
        const QColor c = at(fromCover, p);
        EXPECT_GT(c.red(), 110) << p.x() << "," << p.y();
        EXPECT_LT(c.red(), 160);  // 40 % black over it
        EXPECT_LT(c.green(), 40);
    }
}

TEST_F(ShareStill, DeckSitsOnItsShadowedPlateInBothShapes)
{
    // A wooden deck on a blue cover's field: where the wood shows, the deck is drawn.
    ASSERT_TRUE(store.save(song()));
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    saveCover(cover(QColor(40, 90, 200)));
    const ShareContent content = load();
    const auto wood = [](const QColor& c) { return c.red() > c.blue() + 15; };
    const auto field = [](const QColor& c) { return c.blue() > c.red() + 15; };
    for (ShareFormat format : {ShareFormat::image, ShareFormat::storyImage}) {
        const QImage image = card(content, format);
        const QRectF deck = deckFrame(format);
        EXPECT_EQ(image.size(), canvas(format).toSize());
        const std::string name = id(format).toStdString();
        // The deck fills its frame to the edges (scaled up in the story shape) but for its rounded corners.
        EXPECT_TRUE(wood(at(image, {deck.left() + 10, deck.center().y() + 80}))) << name;
        EXPECT_TRUE(wood(at(image, {deck.right() - 16, deck.center().y()}))) << name;
        EXPECT_TRUE(wood(at(image, {deck.center().x() - 60, deck.bottom() - 12}))) << name;
        EXPECT_TRUE(field(at(image, {deck.left() + 1, deck.top() + 1}))) << name;
        EXPECT_TRUE(field(at(image, {deck.left() - 6, deck.center().y()}))) << name;
        // The plate's shadow falls below it: darker there than the field far from the deck.
        const QColor open = at(image, {deck.center().x(), deck.top() - 60});
        EXPECT_TRUE(field(open)) << name;
        EXPECT_LT(at(image, {deck.center().x(), deck.bottom() + 14}).lightness(), open.lightness() - 8) << name;
    }
}

TEST_F(ShareStill, CaptionFollowsTheTrackTextOption)
{
    ASSERT_TRUE(store.save(song()));
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("no-such-deck")));
    struct Case {
        TrackTextStyle style;
        bool title;
        bool artist;
    };
    for (ShareFormat format : {ShareFormat::image, ShareFormat::storyImage}) {
        const QRectF caption = captionFrame(format);
        // The title's line at the top of the caption, the artist's line under it.
        const double titleLine = titleSize(format) * 1.3;
        const QRectF titleBand(caption.left(), caption.top(), caption.width(), titleLine);
        const QRectF artistBand(caption.left(), caption.top() + titleLine + 2, caption.width(), artistSize(format) * 1.3);
        for (const Case& c : {Case{TrackTextStyle::titleAndArtist, true, true}, Case{TrackTextStyle::title, true, false},
                              Case{TrackTextStyle::none, false, false}}) {
            saveOptions([&](DeckCustomization::Options& o) { o.trackText = c.style; });
            const QImage image = card(load(), format, 2);
            EXPECT_EQ(whitePixels(image, titleBand) > 50, c.title) << int(c.style) << " " << id(format).toStdString();
            // The artist is white at 70 %: light, but not white.
            EXPECT_EQ(lightPixels(image, artistBand, 110) > 30, c.artist) << int(c.style) << " " << id(format).toStdString();
            EXPECT_LT(whitePixels(image, artistBand), 5);
        }
    }
}

TEST_F(ShareStill, StillsHoldTheRecordUnturnedAndClipFramesTurnIt)
{
    ASSERT_TRUE(store.save(song()));
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    saveCover(cover(QColor(40, 90, 200)));
    const ShareContent content = load();
    const QSizeF size = deckFrame(ShareFormat::clip).size();

    // A still is the same whatever the process-wide switch says, and leaves the switch alone.
    setDodazSpinEnabled(true);
    const auto turningOn = ShareExport::renderStill(views::View(ShareDeck{content, content.state, size}), size, 2);
    EXPECT_TRUE(isDodazSpinEnabled());
    setDodazSpinEnabled(false);
    const auto turningOff = ShareExport::renderStill(views::View(ShareDeck{content, content.state, size}), size, 2);
    EXPECT_FALSE(isDodazSpinEnabled());
    ASSERT_TRUE(turningOn && turningOff);
    EXPECT_EQ(*turningOn, *turningOff);

    // Frame 180 is frame 0 again (the loop closes); a quarter turn is another picture, differing
    // only around the record.
    const auto first = ShareExport::clipFrame(content, ShareFormat::clip, ShareClip::angle(0));
    const auto again = ShareExport::clipFrame(content, ShareFormat::clip, ShareClip::angle(180));
    const auto quarter = ShareExport::clipFrame(content, ShareFormat::clip, ShareClip::angle(45));
    ASSERT_TRUE(first && again && quarter);
    EXPECT_FALSE(isDodazSpinEnabled());
    EXPECT_EQ(first->size(), (size * 2).toSize());
    EXPECT_EQ(*first, *again);
    EXPECT_NE(*first, *quarter);
    // At angle 0 the held frame is the still, but for small differences of drawing.
    int same = 0;
    for (int y = 0; y < first->height(); ++y)
        for (int x = 0; x < first->width(); ++x) {
            const QRgb a = turningOff->pixel(x, y), b = first->pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 && std::abs(qBlue(a) - qBlue(b)) <= 4 ? 1 : 0;
        }
    EXPECT_GT(same, first->width() * first->height() * 9 / 10);
}

TEST_F(ShareStill, WritesAPngAtFourTimesReplacingWhatIsThere)
{
    ASSERT_TRUE(store.save(song()));
    const ShareContent content = load();
    QTemporaryDir out;
    for (ShareFormat format : {ShareFormat::image, ShareFormat::storyImage}) {
        const QString path = out.filePath(QStringLiteral("card.png"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        ASSERT_TRUE(ShareExport::writeImage(content, format, path));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), pixelSize(format).toSize());
        // The card is opaque: the file carries no alpha, and shows the card.
        const QImage written(path);
        EXPECT_FALSE(written.hasAlphaChannel());
        EXPECT_EQ(written.pixelColor(written.width() / 2, int(deckFrame(format).center().y() * 4)),
                  at(*ShareExport::renderStill(views::View(ShareCardView{content, format}), canvas(format), 4), deckFrame(format).center()));
    }
    // A link at the address is replaced by the picture; what it pointed at is left as it was.
    const QString target = out.filePath(QStringLiteral("elsewhere.txt"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    const QString link = out.filePath(QStringLiteral("linked.png"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(ShareExport::writeImage(content, ShareFormat::image, link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // An address in a folder that does not exist fails.
    EXPECT_EQ(ShareExport::writeImage(content, ShareFormat::image, out.filePath(QStringLiteral("no/such/card.png"))),
              std::unexpected(ShareError::renderFailed));
}

TEST_F(ShareStill, Sheets)
{
    ASSERT_TRUE(store.save(song()));
    struct Look {
        QString theme;
        std::optional<QColor> cover;
    };
    const Look looks[] = {{QStringLiteral("walnutBare"), QColor(40, 90, 200)}, {QStringLiteral("walnutBare"), std::nullopt},
                          {QStringLiteral("prism"), QColor(220, 120, 40)}, {QStringLiteral("classic"), std::nullopt}};
    for (double scale : {1.0, 2.0}) {
        std::vector<QImage> cards;
        for (const Look& look : looks) {
            ASSERT_TRUE(store.saveThemeID(look.theme));
            QFile::remove(store.artworkFileURL());
            if (look.cover) saveCover(cover(*look.cover));
            const ShareContent content = load();
            cards.push_back(card(content, ShareFormat::image, scale));
            cards.push_back(card(content, ShareFormat::storyImage, scale));
        }
        const int w = int(540 * scale), h = int(960 * scale), gap = int(10 * scale);
        QImage sheet(int(cards.size()) * (w + gap), h, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(128, 128, 128));
        QPainter p(&sheet);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            QImage c = cards[i];
            c.setDevicePixelRatio(1);
            p.drawImage(int(i) * (w + gap), 0, c);
        }
        p.end();
        EXPECT_TRUE(sheet.save(testsupport::sheetPath(QStringLiteral("share-cards-%1x.png").arg(scale))));
    }
}
