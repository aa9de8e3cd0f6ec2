// Popovers on a desktop without a compositing manager: beside the arrow the screen shows what lies
// beneath the popover, as it does round a composed popover, never a black band.

#include "BuilderOnScreen.h"
#include "DesktopTestSupport.h"

#include "Bundle.h"
#include "NewFeaturesTourGuide.h"
#include "Store/SharedStore.h"
#include "UserDefaults.h"

using namespace desktoptest;

namespace {

views::PopoverWindow* shownPopover()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<views::PopoverWindow*>(w); p && p->isVisible()) return p;
    }
    return nullptr;
}

// The two parts of the popover's arrow side that its arrow leaves clear (on the screen, in points):
// the band the arrow stands in, less the arrow and a few points either side of it.
std::vector<QRect> band(const views::PopoverWindow& popover)
{
    constexpr int band = 8;    // the arrow stands 9 points out from the body
    constexpr int arrow = 13;  // its half base, 9 points, and a little room
    const QRect g = popover.geometry();
    const QPoint c = g.center();
    switch (popover.edge()) {
    case views::PopoverEdge::top:
    case views::PopoverEdge::bottom: {
        const int y = popover.edge() == views::PopoverEdge::top ? g.top() : g.bottom() + 1 - band;
        return {QRect(QPoint(g.left(), y), QPoint(c.x() - arrow, y + band - 1)), QRect(QPoint(c.x() + arrow, y), QPoint(g.right(), y + band - 1))};
    }
    case views::PopoverEdge::leading:
    case views::PopoverEdge::trailing: {
        const int x = popover.edge() == views::PopoverEdge::leading ? g.left() : g.right() + 1 - band;
        return {QRect(QPoint(x, g.top()), QPoint(x + band - 1, c.y() - arrow)), QRect(QPoint(x, c.y() + arrow), QPoint(x + band - 1, g.bottom()))};
    }
    }
    return {};
}

// Of those, what lies on the screen.
std::vector<QRect> besideTheArrow(const views::PopoverWindow& popover)
{
    std::vector<QRect> shown;
    for (const QRect& part : band(popover)) {
        if (const QRect r = part & popover.screen()->geometry(); !r.isEmpty()) shown.push_back(r);
    }
    return shown;
}

// The share of a picture's pixels that are nearly black.
double blackShare(const QImage& image)
{
    qint64 black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() + p.green() + p.blue() < 40) ++black;
        }
    }
    return image.isNull() ? 0 : double(black) / (double(image.width()) * image.height());
}

// With the popover up, the screen beside its arrow; once `close` has taken it away, what lay beneath
// there: the two must be the same.
void expectBesideTheArrowShowsBeneath(const QString& name, const std::function<void()>& close)
{
    QPointer<views::PopoverWindow> popover;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(popover = shownPopover()) && popover->windowHandle()->isExposed(); }, deadline)) << "no popover";
    settle();
    const std::vector<QRect> parts = besideTheArrow(*popover);
    ASSERT_FALSE(parts.empty()) << "the popover's arrow side is off the screen";
    std::vector<QImage> over;
    for (const QRect& part : parts) over.push_back(screenPixels(part));
    const QString scale = QString::number(QGuiApplication::primaryScreen()->devicePixelRatio());
    screenPixels(popover->geometry().adjusted(-20, -20, 20, 20)).save(testsupport::sheetPath(name + QStringLiteral("-on-screen-") + scale + QStringLiteral("x.png")));

    close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !popover || !popover->isVisible(); }, deadline)) << "the popover stays";
    settle();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QImage beneath = screenPixels(parts[i]);
        ASSERT_LT(blackShare(beneath), 0.5) << "what lies beneath is black too: the test cannot tell";
        EXPECT_LT(blackShare(over[i]), 0.05) << "part " << i << " beside the arrow shows black";
        EXPECT_LT(differing(over[i], beneath), 0.1) << "part " << i << " beside the arrow hides what lies beneath";
    }
}

}  // namespace

TEST(PopoverShape, SectionHelpShowsWhatLiesBesideItsArrow)
{
    Program program;
    if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
    (void)UserDefaults::standard().set(QStringLiteral("resting"), QStringLiteral("galleryShelf"));
    auto* gallery = qobject_cast<views::SceneWindow*>(program.open(ShellNames::galleryID()));
    ASSERT_TRUE(activeOnScreen(gallery));
    settle();
    views::SheetWindow* sheet = sceneBuilderUp(gallery);
    ASSERT_TRUE(sheet) << "no scene builder";
    // The first section's "?".
    std::optional<QString> help;
    for (const auto& n : testsupport::flatten(sheet->host()->layout().accessibilityElements())) {
        if (!help && n.label.startsWith(QStringLiteral("About "))) help = n.label;
    }
    ASSERT_TRUE(help) << "no section help";
    clickSpoken(*sheet->host(), *help, QStringLiteral("sections"));

    expectBesideTheArrowShowsBeneath(QStringLiteral("section-help"), [] { pressKey(QStringLiteral("Escape")); });
    (void)UserDefaults::standard().removeObject(QStringLiteral("galleryShelf"));
}

TEST(PopoverShape, TourTipsShowWhatLiesBesideTheirArrow)
{
    BuilderOnScreen builder;
    ASSERT_TRUE(builder.host) << "the builder shows its preview";
    NewFeaturesTourGuide& guide = NewFeaturesTourGuide::shared();
    guide.start();

    expectBesideTheArrowShowsBeneath(QStringLiteral("tour-tip"), [&guide] { guide.end(); });
}
