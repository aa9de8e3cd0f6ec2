// Without a compositing manager a window draws again whatever another window uncovers: the screen
// shows the window's own pixels once a dialog over it has gone.

#include "DesktopTestSupport.h"

#include "Bundle.h"
#include "Store/SharedStore.h"

#include <QDir>
#include <QMessageBox>
#include <QPainter>

using namespace desktoptest;

TEST(Expose, AClosedDialogLeavesTheGallerysOwnPixels)
{
    Program program;
    if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
    auto* gallery = qobject_cast<views::SceneWindow*>(program.open(ShellNames::galleryID()));
    ASSERT_TRUE(activeOnScreen(gallery));
    settle();

    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear your listening history?"), QStringLiteral("This can't be undone."),
                                QMessageBox::Ok | QMessageBox::Cancel, gallery);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    ASSERT_TRUE(activeOnScreen(box));
    settle();
    // The window manager places the dialog once it maps: where it stands over the gallery is known then.
    // A manager that places it beside the gallery, or a gallery it moves later, is answered by asking
    // for the dialog over the gallery's middle: what is looked at is what its closing leaves there.
    QRect area;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            area = box->frameGeometry().intersected(gallery->geometry());
            if (area.isEmpty()) box->move(gallery->geometry().center() - QPoint(box->width() / 2, box->height() / 2));
            return !area.isEmpty();
        },
        deadline))
        << "the dialog never stood over the gallery";
    settle();
    area = box->frameGeometry().intersected(gallery->geometry());
    // On a busy machine the dialog can be mapped before it has drawn: its picture is taken once the
    // screen there shows something other than the gallery's own pixels.
    const auto galleryOwn = [&](const QRect& on, const QSize& size) {
        return gallery->grab(QRect(gallery->mapFromGlobal(on.topLeft()), on.size())).toImage().convertToFormat(QImage::Format_RGB32).scaled(size);
    };
    QImage withDialog;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            withDialog = screenPixels(area);
            return differing(withDialog, galleryOwn(area, withDialog.size())) > 0.1;
        },
        deadline))
        << "the dialog was never drawn over the gallery";

    const QPointer<QMessageBox> gone = box;
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !gone || !gone->isVisible(); }, deadline));
    // The window manager uncovers the gallery, which shows its own pixels there again.
    // (The gallery's cards may still be coming in: its own pixels are looked at each time.)
    QImage after, own;
    testsupport::waitUntil(
        [&] {
            after = screenPixels(area);
            own = galleryOwn(area, withDialog.size());
            return differing(after, own) < 0.06;
        },
        deadline);
    after.save(testsupport::sheetPath(QStringLiteral("expose-after-dialog.png")));
    EXPECT_LT(differing(after, own), 0.06) << "the screen does not show the gallery where the dialog was";
    EXPECT_GT(differing(after, withDialog), 0.1) << "the dialog's picture stayed on the screen";
}
