// The program registers the Theme Gallery with the shell, so its tray row shows and the hand-over,
// "OrvoShowGallery" and "rudodor://gallery" have a window to bring forward; the sheets over it are
// the ones the program composes.

#include "ObserverWiring.h"
#include "Store/SharedStore.h"
#include "WebEngineTestSetup.h"
#include "WindowRegistry.h"

#include <AccessibilityNodes.h>
#include <AccessibleTree.h>
#include <Accessibility.h>
#include <PixelCompare.h>
#include <Presenter.h>
#include <TestSupport.h>
#include <WindowHost.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

TEST(GalleryWiring, TheProgramRegistersTheGalleryScene)
{
    ShellProgram::Parts parts = ObserverWiring::parts();
    ASSERT_TRUE(parts.addScenes);
    WindowRegistry windows;
    EXPECT_FALSE(windows.hasScene(QStringLiteral("gallery")));
    parts.addScenes(windows);
    EXPECT_TRUE(windows.hasScene(QStringLiteral("gallery")));
}

namespace {

using testsupport::flatten;

// The host of the newest sheet shown over `window`.
views::WindowHost* shownSheet(QWidget* window, views::WindowHost* under)
{
    for (auto* sheet : window->findChildren<views::SheetWindow*>())
        if (sheet->isVisible() && sheet->host() && sheet->host() != under && !sheet->findChild<views::SheetWindow*>()) return sheet->host();
    return nullptr;
}

void clickAt(views::WindowHost& host, QPointF at)
{
    host.updateNow();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, host.mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
}

std::optional<QPointF> labelled(views::WindowHost& host, const QString& label)
{
    host.updateNow();
    for (const auto& n : flatten(host.layout().accessibilityElements()))
        if (n.label == label && n.enabled) return n.frame.center();
    return std::nullopt;
}

// Answers the next file dialog that opens with `path`, as a person picking the file would.
class FileDialogAnswer : public QObject {
public:
    explicit FileDialogAnswer(QString path) : path_(std::move(path))
    {
        connect(&look_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                look_.stop();
                answered = true;
                dialog->selectFile(path_);
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
        });
        look_.start(20);
    }
    bool answered = false;

private:
    QString path_;
    QTimer look_;
};

}  // namespace

// Customize Deck's slipmat editor, as the program composes it over the gallery, takes a photo from the
// file dialog: the photo shows in the editor's crop circle.
TEST(GalleryWiring, APhotoChosenInTheSlipmatEditorShowsInIt)
{
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "the test's own shared folder";
    QDir().mkpath(folder);
    // A turntable in use, so that its slipmat can be changed.
    const SharedStore store(folder);
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));

    QTemporaryDir photos;
    const QString photo = photos.filePath(QStringLiteral("meadow.jpg"));
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(40, 190, 70));
    ASSERT_TRUE(picture.save(photo, "JPEG", 95));

    ShellProgram::Parts parts = ObserverWiring::parts();
    WindowRegistry windows;
    parts.addScenes(windows);
    QWidget* gallery = windows.open(QStringLiteral("gallery"));
    ASSERT_TRUE(gallery);
    auto* galleryHost = gallery->findChild<views::WindowHost*>();
    if (!galleryHost) galleryHost = qobject_cast<views::WindowHost*>(gallery);
    ASSERT_TRUE(galleryHost);

    std::optional<QPointF> customize;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(customize = labelled(*galleryHost, QStringLiteral("Customize…"))); }, 20000))
        << "the deck in use offers Customize…";
    clickAt(*galleryHost, *customize);
    views::WindowHost* sheet = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (sheet = shownSheet(gallery, nullptr)) != nullptr; }, 20000)) << "Customize Deck opens";

    std::optional<QPointF> slipmat;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto f = sheet->layout().frame(QStringLiteral("slipmat-button"));
        if (f) slipmat = f->center();
        return bool(f);
    }, 20000));
    clickAt(*sheet, *slipmat);
    views::WindowHost* editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = shownSheet(gallery, sheet)) != nullptr; }, 20000)) << "the slipmat editor opens";
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(editor->layout().frame(QStringLiteral("choose-photo"))); }, 20000));

    FileDialogAnswer answer(photo);
    clickAt(*editor, editor->layout().frame(QStringLiteral("choose-photo"))->center());
    EXPECT_TRUE(answer.answered) << "the click opened the file dialog";

    // The crop circle of the editor on screen shows the green photo.
    QImage shot;
    const bool shows = testsupport::waitUntil([&] {
        QPointer<views::WindowHost> shown = shownSheet(gallery, sheet);
        if (!shown) return false;
        shown->updateNow();
        const auto canvas = shown->layout().frame(QStringLiteral("crop-canvas"));
        if (!canvas) return false;
        shot = shown->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const QRect area = QRectF(canvas->topLeft() * scale, canvas->size() * scale).toAlignedRect();
        return testsupport::shareNear(shot, area, QColor(40, 190, 70), 30) > 0.3;
    }, 20000);
    shot.save(testsupport::sheetPath(QStringLiteral("gallery-slipmat-photo.png")));
    EXPECT_TRUE(shows) << "the chosen photo shows in the editor";
    gallery->close();
}

// The wallpaper builder, as the program places it on the gallery's Wallpaper shelf, used by the
// keyboard alone: every button is named, pressable and focusable, and Tab walks the section bar,
// the preview, the looks and "Save Look" and comes round; Space presses what has focus.
TEST(GalleryWiring, TheWallpaperBuilderIsUsedByTheKeyboardAlone)
{
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "the test's own shared folder";
    QDir().mkpath(folder);
    ShellProgram::Parts parts = ObserverWiring::parts();
    WindowRegistry windows;
    parts.addScenes(windows);
    QWidget* gallery = windows.open(QStringLiteral("gallery"));
    ASSERT_TRUE(gallery);
    gallery->resize(1280, 800);
    auto* host = gallery->findChild<views::WindowHost*>();
    if (!host) host = qobject_cast<views::WindowHost*>(gallery);
    ASSERT_TRUE(host);

    std::optional<QPointF> row;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(row = labelled(*host, QStringLiteral("Wallpaper"))); }, 20000));
    clickAt(*host, *row);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        host->updateNow();
        return bool(host->layout().frame(QStringLiteral("save-look")));
    }, 20000)) << "the builder shows on the Wallpaper shelf";

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(host);
    const QStringList unpressable = testsupport::unusableButtons(root, /*focus=*/false);
    EXPECT_TRUE(unpressable.isEmpty()) << unpressable.join("; ").toStdString();
    // Every button takes the focus but the preview's parts: the preview takes it for them, and Tab
    // walks them inside it.
    QStringList unfocusable = testsupport::unusableButtons(root);
    unfocusable.removeIf([](const QString& s) {
        return s.startsWith(QStringLiteral("Background, ")) || s.startsWith(QStringLiteral("Turntable, "));
    });
    EXPECT_TRUE(unfocusable.isEmpty()) << unfocusable.join("; ").toStdString();

    const auto focusedName = [&]() -> QString {
        if (gallery->focusWidget() != host) return QStringLiteral("outside");
        for (QAccessibleInterface* i : testsupport::accessibleTree(root))
            if (i != root && i->state().focused) return i->text(QAccessible::Name);
        return {};
    };
    const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QWidget* target = gallery->focusWidget() ? gallery->focusWidget() : host;
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(target, &release);
        for (int i = 0; i < 4; ++i) host->updateNow();
    };
    host->setFocus(Qt::OtherFocusReason);
    QStringList walk;
    for (int i = 0; i < 400 && walk.count(QStringLiteral("Save Look")) < 2; ++i) {
        key(Qt::Key_Tab);
        walk << focusedName();
    }
    const QString path = walk.join(QStringLiteral(" → "));
    EXPECT_EQ(walk.count(QStringLiteral("Save Look")), 2) << "Tab reaches Save Look and comes round to it: " << path.toStdString();
    for (const QString& name : {QStringLiteral("Looks"), QStringLiteral("Background")})
        EXPECT_TRUE(walk.contains(name)) << name.toStdString() << " in the section bar: " << path.toStdString();

    // Space on the Background section shows that section.
    for (int i = 0; i < 400 && focusedName() != QStringLiteral("Background"); ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Background"));
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QAccessibleInterface* section = testsupport::findAccessible(root, QStringLiteral("Background"), QAccessible::Button);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->state().selected) << "the section Space pressed is the one shown";
    gallery->close();
}
