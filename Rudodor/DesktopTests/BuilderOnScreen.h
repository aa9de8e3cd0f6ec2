#pragma once
// The wallpaper builder as the user reaches it: the gallery opened through the program's wiring and
// its Wallpaper shelf clicked, the builder's preview on the screen.

#include "DesktopTestSupport.h"

#include "Bundle.h"
#include "GalleryModel.h"
#include "Store/SharedStore.h"
#include "UserDefaults.h"

#include <AccessibilityNodes.h>
#include <WindowHost.h>

#include <QDir>

namespace desktoptest {

inline std::optional<views::AccessibilityNode> spoken(views::WindowHost& host, const QString& label)
{
    host.updateNow();
    for (const auto& n : testsupport::flatten(host.layout().accessibilityElements()))
        if (n.label == label && n.enabled) return n;
    return std::nullopt;
}

inline QRect globalRect(views::WindowHost& host, const QRectF& local)
{
    return QRect(host.mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

// Clicks the control assistive technology calls `label` in a window's host, first scrolling it into
// the part of the host that the scroll view tagged `scroller` shows, when one is given.
inline void clickSpoken(views::WindowHost& host, const QString& label, const QString& scroller = {})
{
    for (int turn = 0; turn < 30; ++turn) {
        const std::optional<views::AccessibilityNode> node = spoken(host, label);
        ASSERT_TRUE(node) << "no " << label.toStdString();
        const QRectF shown = scroller.isEmpty() ? QRectF(host.rect()) : host.layout().frame(scroller).value_or(QRectF(host.rect()));
        if (shown.contains(node->frame)) {
            clickAt(globalRect(host, node->frame).center());
            return;
        }
        ASSERT_GT(node->frame.center().y(), shown.center().y()) << label.toStdString() << " lies above what its scroll view shows";
        scrollAt(host.mapToGlobal(shown.center().toPoint()), 2);
    }
    FAIL() << label.toStdString() << " never came into view";
}

// A drag of the real pointer from a point of the screen (in Qt's points), in six steps, once the
// program has its release.
inline void dragBy(QPoint from, QPoint shift)
{
    const QPoint start = devicePoint(from), end = devicePoint(from + shift);
    XInput seen;
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(start.x()), QString::number(start.y()), "mousedown", "1"}));
    for (int step = 1; step <= 6; ++step) {
        const QPoint p = start + (end - start) * step / 6;
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}));
    }
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.buttonReleases > 0; }, deadline));
    settle();
}

// The gallery open on its Wallpaper shelf, the builder's preview drawn.
struct BuilderOnScreen {
    Program program;
    views::WindowHost* host = nullptr;
    QRect preview;  // on the screen, in points

    BuilderOnScreen()
    {
        QDir().mkpath(qEnvironmentVariable("RUDODOR_APP_GROUP_DIR"));
        if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
        QWidget* gallery = program.open(ShellNames::galleryID());
        if (!activeOnScreen(gallery)) return;
        auto* h = qobject_cast<views::WindowHost*>(gallery);
        if (!h) h = gallery->findChild<views::WindowHost*>();
        if (!h) return;
        std::optional<views::AccessibilityNode> row;
        if (!testsupport::waitUntil([&] { return bool(row = spoken(*h, QStringLiteral("Wallpaper"))); }, deadline)) return;
        clickAt(globalRect(*h, row->frame).center());
        std::optional<QRectF> frame;
        if (!testsupport::waitUntil([&] { h->updateNow(); return bool(frame = h->layout().frame(QStringLiteral("preview"))); }, deadline)) return;
        host = h;
        preview = globalRect(*h, *frame);
    }
    ~BuilderOnScreen() { (void)UserDefaults::standard().removeObject(GalleryModel::shelfKey()); }

    QImage pixels() const { return screenPixels(preview); }
    // The deck's rectangle: the turntable's element on the preview, which also speaks its size (the
    // section list below has a plain "Turntable").
    QRect deck()
    {
        host->updateNow();
        for (const auto& n : testsupport::flatten(host->layout().accessibilityElements())) {
            const QRect r = globalRect(*host, n.frame);
            if (n.label.startsWith(QStringLiteral("Turntable,")) && preview.intersects(r)) return r;
        }
        return {};
    }
    // Waits until the preview shows a drawing, not the plain placeholder, and its pixels stop changing
    // (the drawing in, the notes gone), and gives them.
    QImage still()
    {
        QImage last;
        int same = 0;
        testsupport::waitUntil([&] {
            const QImage now = pixels();
            same = differing(now, last) < 0.002 && differing(now, placeholder(now)) > 0.3 ? same + 1 : 0;
            last = now;
            return same >= 8;
        }, deadline);
        return last;
    }
    // The preview before its first drawing would look like this: one dark fill.
    static QImage placeholder(const QImage& like)
    {
        QImage plain(like.size(), QImage::Format_RGB32);
        plain.fill(like.pixelColor(like.width() / 2, like.height() / 2 - like.height() / 8));
        return plain;
    }
};

// Part of `image` (the preview's pixels) at a rectangle of the screen.
inline QImage at(const QImage& image, const QRect& preview, const QRect& global)
{
    const double r = double(image.width()) / preview.width();
    const QRect local = global.translated(-preview.topLeft());
    return image.copy(QRectF(QPointF(local.topLeft()) * r, QSizeF(local.size()) * r).toRect());
}

}  // namespace desktoptest
