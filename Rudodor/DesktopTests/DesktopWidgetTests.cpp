// Desktop widgets under a window manager: part of the desktop, they lie below the windows a user
// works in, the widget gallery they were placed from among them, and the taskbar leaves them out.

#include "DesktopTestSupport.h"

#include "WidgetWindow.h"
#include "WorkspacePresence.h"

#include <Color.h>

using namespace desktoptest;

namespace {

// The managed windows from bottom to top, as the window manager tells them.
std::vector<quint64> stackingOrder()
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!p.waitForFinished(deadline)) return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<quint64> ids;
    const qsizetype at = out.indexOf(QLatin1Char('#'));
    if (at < 0) return ids;
    for (const QString& id : out.mid(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) ids.push_back(id.trimmed().toULongLong(nullptr, 16));
    return ids;
}

qsizetype placeIn(const std::vector<quint64>& order, const QWidget& w)
{
    const auto it = std::find(order.begin(), order.end(), quint64(w.winId()));
    return it == order.end() ? -1 : qsizetype(it - order.begin());
}

}  // namespace

TEST(DesktopWidgets, LieBelowOrdinaryWindowsAndOutOfTheTaskbar)
{
    QWidget gallery;
    gallery.setWindowTitle(QStringLiteral("Widget Gallery"));
    gallery.resize(500, 400);
    gallery.show();
    ASSERT_TRUE(activeOnScreen(&gallery));

    // Placed from the gallery, over it.
    WidgetWindow widget(QStringLiteral("placed"), QSizeF(170, 170));
    widget.show(views::Color::red(), std::nullopt);
    widget.move(gallery.geometry().topLeft() + QPoint(60, 60));
    widget.QWidget::show();
    std::vector<quint64> order;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            order = stackingOrder();
            return placeIn(order, widget) >= 0 && placeIn(order, gallery) >= 0;
        },
        deadline))
        << "the window manager never listed the widget";
    EXPECT_LT(placeIn(order, widget), placeIn(order, gallery)) << "the widget stands above the gallery";

    const std::vector<quint32> states = WorkspacePresence::states(quint32(widget.winId()));
    for (const char* state : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_NE(std::find(states.begin(), states.end(), WorkspacePresence::atom(state)), states.end()) << state;
    }
}
