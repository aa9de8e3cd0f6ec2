// The gallery window as a person meets it: its columns, chips, cells and what each cell says to
// assistive technology, with sheets of it at 1× and 2× in build/sheets/.

#include "GalleryTestSupport.h"
#include "GalleryLayout.h"
#include "ThemeGallery.h"

#include "Display/FullScreenPayload.h"

#include <Controls/Controls.h>
#include <Render.h>
#include <TextView.h>
#include <AccessibleTree.h>
#include <TestSupport.h>
#include <WindowHost.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

using namespace gallerytest;
using namespace views;

namespace {

// The program's own themes, as the window draws them.
void realThemes(GalleryServices& s) { s.themes = nullptr; }

struct WindowUnderTest {
    Gallery g{true, realThemes};
    std::shared_ptr<GalleryWindowModel> window;
    std::unique_ptr<WindowHost> host;

    explicit WindowUnderTest(QSize size, std::function<void(Gallery&)> before = {})
    {
        if (before) before(g);
        window = std::make_shared<GalleryWindowModel>(g.services);
        host = std::make_unique<WindowHost>();
        host->resize(size);
        host->setView(View(ThemeGallery{window, {}}));
        host->show();
        settle();
    }
    GalleryModel& model() { return window->model(); }
    // Lays out until the measures the tree reports back stop changing.
    void settle()
    {
        for (int i = 0; i < 6; ++i) host->updateNow();
    }
    std::optional<QRectF> frame(const QString& tag) { return host->layout().frame(tag); }
    void click(const QString& tag)
    {
        const auto f = frame(tag);
        ASSERT_TRUE(f) << tag.toStdString();
        const QPointF at = f->center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(host.get(), &e);
            host->updateNow();
        }
        settle();
    }
};

void collect(const std::vector<AccessibilityNode>& nodes, std::vector<AccessibilityNode>& out)
{
    for (const AccessibilityNode& n : nodes) {
        out.push_back(n);
        collect(n.children, out);
    }
}

std::optional<AccessibilityNode> spoken(WindowHost& host, const QString& label)
{
    std::vector<AccessibilityNode> all;
    collect(host.layout().accessibilityElements(), all);
    for (const AccessibilityNode& n : all)
        if (n.label == label) return n;
    return std::nullopt;
}

// How many cells share the first row's top edge.
int firstRowCells(WindowUnderTest& w, const QStringList& ids, const QString& prefix)
{
    std::optional<double> top;
    int n = 0;
    for (const QString& id : ids) {
        const auto f = w.frame(prefix + id);
        if (!f) continue;
        if (!top) top = f->top();
        if (std::abs(f->top() - *top) < 0.5) ++n;
    }
    return n;
}

QString firstAvailable(Theme::Category category)
{
    for (const Theme& t : Theme::available())
        if (t.category == category) return t.id;
    return {};
}

}  // namespace

TEST(GalleryWindow, TwoColumnsBelow1280PointsAndThreeFrom1280)
{
    for (const auto& [width, columns] : std::vector<std::pair<int, int>>{{1279, 2}, {1280, 3}, {1040, 2}}) {
        WindowUnderTest w({width, 760});
        const QStringList ids = w.model().deckIDs();
        EXPECT_EQ(firstRowCells(w, ids, "deck-"), columns) << width;
        // Each cell is one column wide: the preview scaled by the measured grid.
        const auto cell = w.frame("deck-classic");
        ASSERT_TRUE(cell) << width;
        EXPECT_GT(w.model().gridWidth(), 0) << width;
        EXPECT_NEAR(cell->width(), GalleryLayout::designWidth * w.model().cellScale(), 1) << width;
    }
}

TEST(GalleryWindow, ChipsCountTheirDecksAndFilterTheGrid)
{
    WindowUnderTest w({1040, 760});
    const int themes = int(Theme::available().size());
    ASSERT_GT(themes, 0);
    const auto all = spoken(*w.host, QStringLiteral("All, %1").arg(9 + themes));
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->selected);
    const auto albums = spoken(*w.host, QStringLiteral("Album Colors, 9"));
    ASSERT_TRUE(albums);
    EXPECT_FALSE(albums->selected);

    const QString wood = firstAvailable(Theme::Category::wood);
    ASSERT_FALSE(wood.isEmpty());
    w.click("chip-wood");
    EXPECT_EQ(w.model().shelf(), QStringLiteral("wood"));
    EXPECT_TRUE(w.frame("deck-" + wood));
    EXPECT_FALSE(w.frame("deck-classic")) << "the classic looks are not wood decks";
    const auto chosen = spoken(*w.host, QStringLiteral("Wood, %1").arg(w.model().deckIDs().size()));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->selected);

    // Without a desktop picture the toggle cannot be used.
    const auto toggle = spoken(*w.host, QStringLiteral("Suits My Wallpaper"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->value, QStringLiteral("Off"));
    w.click("suits-wallpaper");
    EXPECT_FALSE(w.model().suitsWallpaper()) << "nothing to rank against yet";
    Wallpaper picture;
    picture.ranking = {{wood, 1, true}};
    w.model().setWallpaper(picture);
    w.settle();
    w.click("suits-wallpaper");
    EXPECT_TRUE(w.model().suitsWallpaper());
    EXPECT_EQ(spoken(*w.host, QStringLiteral("Gallery Order"))->value, QStringLiteral("On"));
}

TEST(GalleryWindow, TheDeckInUseIsMarkedAndAClickMovesTheMark)
{
    WindowUnderTest w({1040, 760}, [](Gallery& g) { ASSERT_TRUE(g.store().saveThemeID(QStringLiteral("sleeve"))); });
    const auto sleeve = spoken(*w.host, QStringLiteral("Sleeve"));
    ASSERT_TRUE(sleeve);
    EXPECT_EQ(sleeve->value, QStringLiteral("In Use"));
    EXPECT_TRUE(sleeve->selected);
    EXPECT_TRUE(sleeve->isButton);
    const auto classic = spoken(*w.host, QStringLiteral("Classic"));
    ASSERT_TRUE(classic);
    EXPECT_EQ(classic->value, QString());
    EXPECT_FALSE(classic->selected);

    // Assistive technology chooses a deck by pressing its cell.
    QAccessibleInterface* player = testsupport::findAccessible(QAccessible::queryAccessibleInterface(w.host.get()), QStringLiteral("Player"));
    ASSERT_TRUE(testsupport::hasPressAction(player));
    player->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    w.settle();
    EXPECT_EQ(w.g.store().loadThemeID(), QStringLiteral("player"));
    EXPECT_EQ(spoken(*w.host, QStringLiteral("Player"))->value, QStringLiteral("In Use"));

    w.click("deck-colourField");
    EXPECT_EQ(w.g.store().loadThemeID(), QStringLiteral("colourField"));
    EXPECT_EQ(spoken(*w.host, QStringLiteral("Color Field"))->value, QStringLiteral("In Use"));
    EXPECT_EQ(spoken(*w.host, QStringLiteral("Sleeve"))->value, QString());
    EXPECT_EQ(spoken(*w.host, QStringLiteral("Player"))->value, QString());
    EXPECT_EQ(w.g.reloads, 2);
}

TEST(GalleryWindow, IdleStylesAndScenesSayWhatTheyAre)
{
    const QString cassette = firstAvailable(Theme::Category::cassette);
    ASSERT_FALSE(cassette.isEmpty());
    // Tall enough for every idle style: the grid builds only the cells in view.
    WindowUnderTest w({1040, 2800}, [&](Gallery& g) {
        ASSERT_TRUE(g.store().saveThemeID(cassette));
        g.defaults->set(QStringLiteral("resting"), GalleryModel::shelfKey());
    });
    const auto plain = spoken(*w.host, ::title(RestingStyle::plain));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->value, QStringLiteral("In Use"));
    EXPECT_TRUE(plain->selected);
    // A style the cassette deck cannot show says so, and can still be chosen.
    std::optional<RestingStyle> turntableOnly;
    for (const auto& [style, raw] : json::EnumTable<RestingStyle>::cases)
        if (!isAvailable(style, RestingDeck::cassette) && availabilityNote(style)) turntableOnly = style;
    ASSERT_TRUE(turntableOnly);
    const QString tag = "idle-" + json::rawValue(*turntableOnly);
    const auto limited = spoken(*w.host, ::title(*turntableOnly));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->value, QStringLiteral("Turntables only"));
    w.click(tag);
    EXPECT_EQ(w.g.store().loadRestingScene(), RestingScene(*turntableOnly));
    EXPECT_EQ(spoken(*w.host, ::title(*turntableOnly))->value, QStringLiteral("In Use, Turntables only"));

    w.model().setShelf(QStringLiteral("fullscreen"));
    w.settle();
    const auto field = spoken(*w.host, QStringLiteral("Color Field"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->value, QStringLiteral("In Use"));
    w.click("scene-plinth");
    EXPECT_EQ(w.g.defaults->stringForKey(GalleryModel::fullScreenSceneKey()), QStringLiteral("plinth"));
    EXPECT_EQ(spoken(*w.host, QStringLiteral("The Plinth"))->value, QStringLiteral("In Use"));
    EXPECT_EQ(spoken(*w.host, QStringLiteral("Color Field"))->value, QString());
    const auto open = spoken(*w.host, QStringLiteral("Open Full Screen"));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->enabled) << "no full-screen controller here";
}

TEST(GallerySheets, TheShelvesAt1xAnd2x)
{
    // A desktop picture: warm sunset bands, for the decks ranked and shown over it.
    QImage desk(1200, 750, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < desk.height(); ++y)
        for (int x = 0; x < desk.width(); ++x) desk.setPixelColor(x, y, QColor::fromHsvF(0.05 + 0.55 * y / 750.0, 0.55, 0.95 - 0.4 * x / 1200.0));
    const auto strip = Wallpaper::blurredStrip(desk);
    ASSERT_TRUE(strip);
    for (const QString shelf : {"all", "resting", "fullscreen", "suits"}) {
        for (const double scale : {1.0, 2.0}) {
            Gallery g{true, realThemes};
            ASSERT_TRUE(g.store().saveThemeID(QStringLiteral("colourField")));
            // The record put away: the platter picker shows under the idle styles.
            if (shelf == "resting") {
                ASSERT_TRUE(g.store().saveRestingScene(RestingScene(RestingStyle::recordAway)));
            }
            g.defaults->set(shelf == "suits" ? QStringLiteral("all") : shelf, GalleryModel::shelfKey());
            auto window = std::make_shared<GalleryWindowModel>(g.services);
            if (shelf == "suits") {
                Wallpaper picture{*strip, {}};
                for (const Theme& t : Theme::available()) picture.ranking.push_back({t.id, 0.5, false});
                window->model().setWallpaper(picture);
                window->model().toggleSuitsWallpaper();
            }
            ViewGraph graph;
            const View view = View(ThemeGallery{window, {}});
            // The idle shelf whole, down to the platter picker under its grid.
            const QSizeF size(1040, shelf == "resting" ? 2800 : 760);
            // The window reports its measures back: lay out until they settle.
            for (int i = 0; i < 6; ++i) graph.layout(view, size, scale);
            const ViewLayout layout = graph.layout(view, size, scale);
            QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(236, 236, 236));
            {
                QPainter p(&image);
                p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
                p.scale(scale, scale);
                layout.draw(p);
            }
            image.save(testsupport::sheetPath(QStringLiteral("gallery-%1-%2x.png").arg(shelf).arg(int(scale))));

            // What a person sees: the cell in use carries the accent ring just outside it.
            if (shelf == "suits") {
                // The first ranked deck sits on the blurred desktop strip, which shows in a margin around it.
                const auto first = layout.frame("deck-" + Theme::available().front().id);
                ASSERT_TRUE(first);
                const QColor margin = image.pixelColor((QPointF(first->left() - 6, first->center().y()) * scale).toPoint());
                EXPECT_GT(margin.hsvSaturation(), 60) << "the picture's colour, not the window's grey";
                continue;
            }
            const QString inUse = shelf == "all" ? "deck-colourField" : shelf == "resting" ? "idle-recordAway" : "scene-colorfield";
            const auto cell = layout.frame(inUse);
            ASSERT_TRUE(cell) << inUse.toStdString();
            if (shelf == "resting") {
                const auto picker = layout.frame("platter");
                ASSERT_TRUE(picker) << "the record is put away: the platter picker shows";
                EXPECT_GT(picker->top(), cell->bottom());
            }
            const QColor accent = controlPalette(ColorScheme::light).color(QPalette::Highlight);
            const QColor ring = image.pixelColor(QPointF(cell->left() + cell->width() / 2, cell->top() - 2.5).toPoint() * scale);
            EXPECT_LT(std::abs(ring.hue() - accent.hue()), 20) << shelf.toStdString() << " " << scale;
            EXPECT_GT(ring.saturation(), 80) << shelf.toStdString() << " " << scale;
        }
    }
}

