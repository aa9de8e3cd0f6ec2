// A pick in the gallery window reaches a placed widget: "theme.json" names the new deck and the widget,
// reading the same folder, draws it.

#include "GalleryTestSupport.h"
#include "ThemeGallery.h"

#include "ExtensionServices.h"
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"
#include "Provider.h"

#include <Kit/WidgetChrome.h>
#include <Kit/WidgetKit.h>
#include <Render.h>
#include <WindowHost.h>

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace gallerytest;
using namespace views;

namespace {

QImage widgetDrawing(Date at)
{
    const OrvoEntry entry = Provider().entry(at);
    const WidgetContent content = orvoWidgetContent(entry);
    return render(WidgetChrome::framed(content, WidgetFamily::systemMedium, WidgetRenderingMode::fullColor, true),
                  WidgetFamilies::displaySize(WidgetFamily::systemMedium), 1, {}, at);
}

// The mean colour of the drawing's left half, where the deck stands.
QColor deckColour(const QImage& image)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    const QImage in = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < in.height(); y += 2) {
        for (int x = 0; x < in.width() / 2; x += 2) {
            const QColor c = in.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    }
    return QColor(int(r / n), int(g / n), int(b / n));
}

void clickAt(WindowHost& host, QPointF at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, host.mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
        host.updateNow();
    }
}

}  // namespace

TEST(GalleryEndToEnd, APickChangesThemeJsonAndThePlacedWidgetsDrawing)
{
    Gallery g{true, [](GalleryServices& s) { s.themes = nullptr; }};
    // A wood deck to start from, and a look far from it to pick.
    const std::optional<Theme> wood = Theme::named(QStringLiteral("walnutBare"));
    ASSERT_TRUE(wood) << "the default deck is drawn by the build";
    ExtensionServices services = ExtensionServices::shared();
    const SharedStore folder = g.store();
    services.store = [folder] { return std::optional<SharedStore>(folder); };
    services.isHostRunning = [] { return true; };
    ExtensionServices::setShared(services);

    const QImage before = widgetDrawing(g.now);
    auto window = std::make_shared<GalleryWindowModel>(g.services);
    WindowHost host;
    host.resize(1040, 760);
    host.setView(View(ThemeGallery{window, {}}));
    host.show();
    for (int i = 0; i < 6; ++i) host.updateNow();
    const auto frost = host.layout().frame(QStringLiteral("deck-frost"));
    ASSERT_TRUE(frost);
    clickAt(host, frost->center());

    EXPECT_EQ(g.store().loadThemeID(), QStringLiteral("frost"));
    EXPECT_EQ(g.reloads, 1) << "the widgets were asked to reload";
    const QImage after = widgetDrawing(g.now);
    const QColor was = deckColour(before);
    const QColor now = deckColour(after);
    // The walnut deck's browns give way to the frosted look's pale greys.
    EXPECT_GT(now.lightness(), was.lightness() + 30) << was.name().toStdString() << " → " << now.name().toStdString();
    EXPECT_LT(now.hslSaturation(), was.hslSaturation());
    ExtensionServices::setShared(std::nullopt);
}
