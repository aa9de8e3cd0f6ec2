// Sheets of the Customize Deck sheet for people to look at: the sheet as it opens over a theme,
// the Player look and the Sleeve look, and every section of the form at full length; at 1× and 2×,
// light and dark. Each also checks what a person would see first: the deck drawn in the preview
// and, beside it, the magnified run-out.

#include "CustomizeParts.h"
#include "CustomizeTestSupport.h"

#include "GalleryCells.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <State/LiveView.h>

using namespace customizetest;

namespace {

// The whole form, without the sheet's fixed height, so one picture shows every section.
struct WholeForm {
    CustomizeSheet sheet;
    using State = CustomizeSheet::State;
    State makeState() const { return sheet.makeState(); }
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const
    {
        using namespace CustomizeParts;
        const Context c = Context::of(sheet, state, env);
        std::vector<views::Section> sections{previewSection(c), applyToSection(c)};
        if (state->scope.isPlayerLook()) sections.push_back(largeWidgetSection(c));
        else {
            sections.push_back(recordSection(c));
            sections.push_back(deadWaxSection(c));
            sections.push_back(tonearmSection(c));
        }
        sections.push_back(deckSection(c));
        if (!state->scope.isPlayerLook()) {
            sections.push_back(hardwareSection(c));
            sections.push_back(ringWearSection(c));
        }
        return views::Form(sections);
    }
};

QImage render(const views::View& view, QSizeF size, double scale, bool dark)
{
    views::LiveView live;
    const views::ColorScheme scheme = dark ? views::ColorScheme::dark : views::ColorScheme::light;
    live.setEnvironment(views::Environment().setting(views::colorScheme, scheme));
    live.setBackground(views::controlPalette(scheme).color(QPalette::Window));
    live.setSize(size, scale);
    live.setView(view);
    live.update();
    live.update();
    return live.image();
}

// How many distinct colours a region holds, coarsely: a drawing has many, an empty area one.
int colourCount(const QImage& image, QRectF points)
{
    const double s = image.devicePixelRatio();
    std::set<QRgb> seen;
    for (int y = int(points.top() * s); y < int(points.bottom() * s); y += 2)
        for (int x = int(points.left() * s); x < int(points.right() * s); x += 2) seen.insert(image.pixel(x, y) & 0xF0F0F0F0);
    return int(seen.size());
}

// The width in points of the first word of ink from the left of `points` (letters closer than three
// points count as one word), where ink is what differs clearly from the colour at its top-left corner.
double firstWordWidth(const QImage& image, QRectF points)
{
    const double s = image.devicePixelRatio();
    const QRect r(int(points.left() * s), int(points.top() * s), int(points.width() * s), int(points.height() * s));
    const QColor ground = image.pixelColor(r.topLeft());
    const auto ink = [&](int x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90) return true;
        }
        return false;
    };
    int first = -1, last = -1;
    for (int x = r.left(); x <= r.right(); ++x) {
        if (!ink(x)) {
            if (first >= 0 && x - last > 3 * s) break;
            continue;
        }
        if (first < 0) first = x;
        last = x;
    }
    return first < 0 ? 0 : (last - first + 1) / s;
}

// A word as plain text in a font, grey on white as the secondary style draws it.
QImage word(const QString& text, const QFont& font, double scale)
{
    QImage image(QSize(200, 60) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRectF(10, 0, 190, 60), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

}  // namespace

TEST_F(SheetTest, TheSlidersEndWordsAreInTheirOwnFonts)
{
    const auto theme = turntableWithParts();
    ASSERT_TRUE(theme);
    struct Case {
        QString slider, word;
        QFont font;  // as a person reads it: the arm's ends are captions, the speed's the control's words
    };
    const Case cases[] = {{QStringLiteral("arm-position"), QStringLiteral("Outer"), views::Font::caption().toQFont()},
                          {QStringLiteral("spin-slider"), QStringLiteral("Slower"), views::controlFont(views::ControlSize::regular)}};
    DeckCustomization custom;
    custom.all.setFollowsSong(false);  // the arm's slider enabled
    for (double scale : {1.0, 2.0}) {
        const views::View form(WholeForm{sheet(theme->id, custom)});
        const QImage image = render(form, QSizeF(CustomizeSheet::width, 2400), scale, false);
        const views::ViewLayout layout = views::ViewLayout::make(form, QSizeF(CustomizeSheet::width, 2400), scale);
        for (const Case& c : cases) {
            const auto frame = layout.frame(c.slider);
            ASSERT_TRUE(frame) << c.slider.toStdString();
            const double seen = firstWordWidth(image, *frame);
            const QImage alone = word(c.word, c.font, scale);
            const double wanted = firstWordWidth(alone, QRectF(QPointF(), alone.deviceIndependentSize()));
            EXPECT_NEAR(seen, wanted, 1.5) << c.word.toStdString() << " at " << scale << "x";
            const QRectF row = frame->adjusted(-200, -30, 0, 30);
            EXPECT_TRUE(image.copy(QRectF(row.topLeft() * scale, row.size() * scale).toRect())
                            .save(testsupport::sheetPath(QStringLiteral("customize-%1-%2x.png").arg(c.slider).arg(scale))));
        }
    }
}

TEST_F(SheetTest, PicturesOfTheSheet)
{
    const auto theme = turntableWithParts();
    ASSERT_TRUE(theme);
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(QColor(60, 110, 190));
    DeckCustomization custom;
    custom.all.etchContent = EtchContent::name;
    custom.all.etchName = QStringLiteral("Ann & Leo");
    for (const QString& id : {theme->id, QStringLiteral("player"), QStringLiteral("sleeve")}) {
        CustomizeSheet s = sheet(id, custom);
        s.themeName = id == theme->id ? theme->name : id;
        s.artwork = cover;
        PlayerState state = song();
        state.artworkTrackID = state.trackID;
        s.preview = [id, state, cover] { return GalleryCells::deckPreview(id, state, cover); };
        for (bool dark : {false, true}) {
            for (double scale : {1.0, 2.0}) {
                const QString name = QStringLiteral("customize-%1-%2x-%3").arg(id).arg(scale).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                const QImage opened = render(views::View(s), QSizeF(CustomizeSheet::width, CustomizeSheet::height), scale, dark);
                const views::ViewLayout layout = views::ViewLayout::make(views::View(s), QSizeF(CustomizeSheet::width, CustomizeSheet::height), scale);
                const auto preview = layout.frame(QStringLiteral("deck-preview"));
                ASSERT_TRUE(preview);
                EXPECT_GT(colourCount(opened, *preview), 40) << name.toStdString() << ": the deck is drawn";
                if (id != QStringLiteral("player")) {
                    const auto zoom = layout.frame(QStringLiteral("run-out-zoom"));
                    ASSERT_TRUE(zoom);
                    EXPECT_GT(colourCount(opened, zoom->adjusted(20, 20, -20, -20)), 3) << name.toStdString() << ": the run-out shows";
                }
                EXPECT_TRUE(opened.save(testsupport::sheetPath(name + QStringLiteral(".png"))));
                const QImage whole = render(views::View(WholeForm{s}), QSizeF(CustomizeSheet::width, 2400), scale, dark);
                EXPECT_TRUE(whole.save(testsupport::sheetPath(name + QStringLiteral("-form.png"))));
            }
        }
    }
}
