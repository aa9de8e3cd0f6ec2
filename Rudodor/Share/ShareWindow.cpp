/*
 * Runs the share window: a model with one snapshot of the deck, the chosen format, its preview and
 * the files made so far, a view that draws it, and the code that ties both to the desktop. Content
 * is loaded when the window appears or a request is posted. Copy, Save and Share then all go
 * through fileURL, which makes the format's file or reuses the recorded one and passes its path
 * on. ShareServices::real fills the services that need no window; makeShareWindow adds those that
 * do.
 */
#include "ShareWindow.h"

#include "Player/MusicPlayer.h"

#include "NotificationCenter.h"
#include "ShareDesktop.h"
#include "ShareExport.h"
#include "ShareFiles.h"
#include "ShareViews.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Input/Gestures.h>
#include <Shape.h>
#include <TextView.h>
#include <WindowAccessibility.h>
#include <WindowScene.h>
#include <Xdg.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QStandardPaths>

using namespace views;

namespace {

// Marks the Share button in the view and finds its frame again when the menu is placed; both uses
// must keep the same tag.
const QString shareButtonTag = QStringLiteral("share-button");

}  // namespace

// ---- Model ----

ShareWindowModel::ShareWindowModel(ShareServices services) : services_(std::move(services)) {}

ShareWindowModel::~ShareWindowModel()
{
    *alive_ = false;
    if (export_) export_->cancel();
    removeTemporaryFiles();
}

void ShareWindowModel::observe(NotificationCenter& center)
{
    requested_ = center.addObserver(ShareNames::deckRequested(), [this](const auto&) { reload(); });
}

// Replaces the snapshot. The running export and the recorded files belong to the old content, so
// the one is cancelled and the others removed; otherwise fileURL would go on handing out pictures
// of the earlier deck.
void ShareWindowModel::reload()
{
    if (export_) export_->cancel();
    set(content_, services_.load ? services_.load() : std::nullopt);
    removeTemporaryFiles();
    set(failed_, false);
    renderPreview();
}

void ShareWindowModel::setFormat(ShareFormat format)
{
    // Choosing the same format again keeps the preview and the status. A real change leaves files_
    // alone, so going back to an earlier format reuses its file.
    if (format == format_) return;
    set(format_, format);
    renderPreview();
}

void ShareWindowModel::renderPreview()
{
    // An earlier failure or "Copied" was about the previous picture and must not stand under the
    // new one.
    failed_ = false;
    copied_ = false;
    if (!content_) {
        set(preview_, std::nullopt);
        return;
    }
    // Whatever the format exports at, the window shows it at twice its points.
    set(preview_, ShareExport::renderStill(View(ShareCardView{*content_, format_}), canvas(format_), 2));
}

// Calls `action` with the path of the current format's file, which is written at most once per
// format until the files are removed. A recorded file or a still runs it before this returns, a
// clip only when its export ends. It does not run without content, after a failure or after a
// cancelled export. writeImage and writeClip are called unchecked, so the services must provide
// them.
void ShareWindowModel::fileURL(std::function<void(const QString& path)> action)
{
    if (!content_) return;
    set(copied_, false);
    if (auto written = files_.find(format_); written != files_.end()) {
        action(written->second);
        return;
    }
    const std::optional<QString> folder = services_.directory ? services_.directory() : std::nullopt;
    if (!folder) {
        set(failed_, true);
        return;
    }
    // Copied because a clip finishes later: its file must be recorded under the format it was made
    // for, whatever format_ holds by then.
    const ShareFormat format = format_;
    const QString path = QDir(*folder).filePath(ShareFiles::fileName(format));
    set(failed_, false);

    if (!isClip(format)) {
        const auto written = services_.writeImage(*content_, format, path);
        if (!written) {
            set(failed_, true);
            return;
        }
        files_[format] = path;
        action(path);
        return;
    }

    set(progress_, std::optional<double>(0.0));
    // The callbacks capture `this` but may come after the model is gone; the weak pointer no
    // longer locks then, and they return before touching it.
    const std::weak_ptr<bool> alive = alive_;
    // The completion callback needs the task, but writeClip returns it only after taking the
    // callback. Both share this slot, which is filled on return; a callback that ran earlier would
    // find it empty and count as not cancelled.
    auto task = std::make_shared<std::shared_ptr<ClipTask>>();
    *task = services_.writeClip(
        *content_, format, path,
        [this, alive](double fraction) {
            if (alive.lock()) set(progress_, std::optional<double>(fraction));
        },
        [this, alive, task, format, path, action = std::move(action)](std::expected<void, ClipFailure> result) {
            if (!alive.lock()) return;
            set(progress_, std::optional<double>());
            // A cancelled export is not a failure: the progress goes away, but no error is shown,
            // no file recorded and no action run.
            const bool cancelled = *task && (*task)->isCancelled();
            if (cancelled) return;
            if (!result) {
                set(failed_, true);
                return;
            }
            files_[format] = path;
            action(path);
        });
    export_ = *task;
}

void ShareWindowModel::copy(const QString& path)
{
    if (services_.copy) services_.copy(path);
    set(copied_, true);
    if (services_.announce) services_.announce(QStringLiteral("Copied"));
}

// Needs no exported file, so it bypasses fileURL, but it reports through the same "Copied" status
// as copy().
void ShareWindowModel::copyLink()
{
    if (!services_.link) return;
    if (services_.copyLink) services_.copyLink(*services_.link);
    set(copied_, true);
    if (services_.announce) services_.announce(QStringLiteral("Copied"));
}

void ShareWindowModel::save(const QString& path)
{
    const QFileInfo info(path);
    // The file's suffix goes along so that the dialog can choose a fitting folder and filter.
    const std::optional<QString> target = services_.askSavePath ? services_.askSavePath(info.fileName(), info.suffix()) : std::nullopt;
    // No target means the user cancelled or the window went away under the dialog. Neither is a
    // failure, and in the second case the model may be gone, so nothing of it is touched here.
    if (!target) return;
    if (!services_.saveCopy(path, *target)) set(failed_, true);
}

// The entries may be chosen long after this returns. The first two hold copies of their services
// and work without the model; the copying ones call back into it and check first that it still
// exists.
std::vector<MenuItem> ShareWindowModel::shareMenu(const QString& path)
{
    const std::weak_ptr<bool> alive = alive_;
    std::vector<MenuItem> items{
        {QStringLiteral("Open With\u2026"), [open = services_.openWith, path] {
             if (open) open(path);
         }},
        {QStringLiteral("Show in Files"), [show = services_.showInFiles, path] {
             if (show) show(path);
         }},
        {QStringLiteral("Copy"), [this, alive, path] {
             if (alive.lock()) copy(path);
         }},
    };
    if (services_.link) {
        items.push_back({QStringLiteral("Copy Link"), [this, alive] {
                             if (alive.lock()) copyLink();
                         }});
    }
    return items;
}

void ShareWindowModel::share(const QString& path)
{
    if (services_.showShareMenu) services_.showShareMenu(shareMenu(path));
}

// Deletes the recorded exports except those the clipboard still refers to: a clip is copied as a
// link to its file, so deleting it would leave nothing to paste. A still normally goes to the
// clipboard as image data, and its file can go.
void ShareWindowModel::removeTemporaryFiles()
{
    QSet<QString> held;
    if (services_.clipboardFiles) {
        for (const QString& p : services_.clipboardFiles()) held.insert(p);
    }
    for (const auto& [format, path] : files_) {
        // The clipboard's paths come with links resolved, so ours must be resolved too before they
        // are compared. A file that has vanished gives an empty path and is not treated as held.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (!resolved.isEmpty() && held.contains(resolved)) continue;
        ShareFiles::removeFileOrLink(path);
    }
    // Files kept for the clipboard are forgotten as well, so the next request for their format
    // exports afresh.
    files_.clear();
}

// The model outlives the closed window's view, so the cleanup cannot wait for the destructor;
// appearing again reloads the content.
void ShareWindowModel::disappeared()
{
    if (export_) export_->cancel();
    removeTemporaryFiles();
}

// The first state that applies wins: a running export hides an older failure, and a failure hides
// "Copied".
QString ShareWindowModel::status() const
{
    if (progress()) return QStringLiteral("Making the clip\u2026");
    if (failed()) return QStringLiteral("Couldn\u2019t make the file. Please try again.");
    if (copied()) return QStringLiteral("Copied");
    if (isClip(format())) return QStringLiteral("A 6-second loop of the record turning.");
    return QStringLiteral("A still of your deck.");
}

// ---- View ----

namespace {

View emptyState()
{
    return VStack(HorizontalAlignment::center(), 10,
                  {View(Image::systemName(QStringLiteral("opticaldisc"))).font(Font::system(40)).foregroundColor(Color::secondary()),
                   Text("Nothing to Share Yet").font(Font::title2()).fontWeight(FontWeight::bold),
                   Text(QStringLiteral("Play a song in Spotify, ") + displayName(MusicPlayer::appleMusic) +
                        QStringLiteral(" or YouTube Music, then come back to share your deck."))
                       .multilineTextAlignment(TextAlignment::center)
                       .foregroundColor(Color::secondary())})
        .frame(FlexFrame().maxWidth(INFINITY))
        .frame(std::nullopt, 300);
}

// The line keeps a height of 32 whether it holds text or text with a bar; otherwise the window,
// which follows its content's height, would jump when an export starts. The spoken value is
// rounded, so 0.426 reads as "43 %".
View statusLine(const ShareWindowModel& m)
{
    View line;
    if (auto progress = m.progress()) {
        line = VStack(HorizontalAlignment::leading(), 4, {Text(m.status()).font(Font::caption()), ProgressView(*progress, 1).tag(QStringLiteral("progress"))})
                   .accessibilityElement(AccessibilityChildBehavior::combine)
                   .accessibilityLabel(m.status())
                   .accessibilityValue(QStringLiteral("%1 %").arg(int(std::lround(*progress * 100))));
    } else if (m.failed()) {
        line = Text(m.status()).foregroundColor(Color::red());
    } else {
        line = Text(m.status()).foregroundColor(Color::secondary());
    }
    return line.frame(FlexFrame().maxWidth(INFINITY)).frame(std::nullopt, 32);
}

}  // namespace

View ShareWindow::body(const Environment&) const
{
    // The closures below each copy this pointer, which keeps the model alive for as long as a
    // button or handler may call it.
    const std::shared_ptr<ShareWindowModel> m = model;
    View inner;
    if (!m->content()) {
        inner = emptyState();
    } else {
        // While a clip is made, the picker and the buttons are disabled, so no second export can
        // be started and the format cannot be changed from here.
        const bool busy = m->progress().has_value();
        std::vector<std::pair<QString, ShareFormat>> formats;
        for (ShareFormat f : json::allCases<ShareFormat>()) formats.emplace_back(title(f), f);
        const Binding<ShareFormat> format([m] { return m->format(); }, [m](const ShareFormat& f) { m->setFormat(f); });
        const View picker = Picker(QString(), format, formats).pickerStyle(PickerStyleKind::segmented).accessibilityLabel(QStringLiteral("Format"));

        View preview;
        if (const auto& image = m->preview()) {
            preview = View(Image(*image).resizable())
                          .scaledToFit()
                          .clipShape(RoundedRectangle(8, RoundedCornerStyle::continuous))
                          .shadow(Color::black().opacity(0.33), 4, 0, 2)
                          .accessibilityElement()
                          .accessibilityAddTraits(AccessibilityTraits::isImage)
                          .accessibilityLabel(isClip(m->format()) ? QStringLiteral("Preview of the clip") : QStringLiteral("Preview of the card"));
        }
        // The frame is applied even to an empty preview, so the controls below stay in place when
        // a render gives no picture.
        preview = preview.frame(FlexFrame().maxWidth(INFINITY)).frame(std::nullopt, 380);

        const View buttons = HStack(VerticalAlignment::center(), std::nullopt,
                                    {Button(QStringLiteral("Copy"), [m] { m->fileURL([m](const QString& p) { m->copy(p); }); }).tag(QStringLiteral("copy-button")),
                                     Button(QStringLiteral("Save\u2026"), [m] { m->fileURL([m](const QString& p) { m->save(p); }); }).tag(QStringLiteral("save-button")),
                                     Spacer(),
                                     Button(QStringLiteral("Share"), [m] { m->fileURL([m](const QString& p) { m->share(p); }); })
                                         .keyboardShortcut(KeyboardShortcut::defaultAction())
                                         .tag(shareButtonTag)});
        inner = VStack(HorizontalAlignment::center(), 16, {picker.disabled(busy).tag(QStringLiteral("format")), preview, statusLine(*m), buttons.disabled(busy)});
    }
    return inner.padding(20)
        .frame(440, std::nullopt)
        .onAppear([m] { m->reload(); })
        .onDisappear([m] { m->disappeared(); });
}

// ---- Services and the window ----

ShareServices ShareServices::real(std::optional<SharedStore> store)
{
    ShareServices s;
    // The closure holds the store and reads it anew on each call, so a reload sees the current
    // records. Without a store the window shows its empty state.
    s.load = [store]() -> std::optional<ShareContent> {
        if (!store) return std::nullopt;
        return ShareContent::load(*store);
    };
    s.directory = [] { return ShareFiles::directory(); };
    s.writeImage = &ShareExport::writeImage;
    s.writeClip = &ShareExport::writeClip;
    s.copy = &ShareDesktop::copyToClipboard;
    s.link = ShareCard::shareLink();
    s.copyLink = &ShareDesktop::copyLinkToClipboard;
    s.clipboardFiles = &ShareDesktop::clipboardFiles;
    s.openWith = &ShareDesktop::openWith;
    s.showInFiles = &ShareDesktop::showInFiles;
    s.saveCopy = &ShareFiles::saveCopy;
    return s;
}

QWidget* makeShareWindow(std::optional<SharedStore> store, NotificationCenter& center)
{
    ShareServices services = ShareServices::real(std::move(store));
    // The services are made before the window they refer to, so they share this slot, filled once
    // the window exists. QPointer turns null when the window is deleted, and the closures then do
    // nothing.
    auto window = std::make_shared<QPointer<SceneWindow>>();
    services.askSavePath = [window](const QString& name, const QString& extension) -> std::optional<QString> {
        const QString folder = Xdg::userFolder(extension == QStringLiteral("mp4") ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation);
        const QString filter = extension == QStringLiteral("png") ? QStringLiteral("PNG image (*.png)")
                               : extension == QStringLiteral("mp4") ? QStringLiteral("MPEG-4 video (*.mp4)")
                                                                    : QStringLiteral("All files (*)");
        // On the heap and watched: the window, and the dialog with it, may go while the dialog runs.
        QPointer<QFileDialog> dialog = new QFileDialog(*window, QStringLiteral("Save"), QDir(folder).filePath(name), filter);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without its ending still saves a file that opens as what it is.
        dialog->setDefaultSuffix(extension);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        // exec() runs its own event loop, in which the window may be destroyed and take its child
        // dialog along; the watched pointer is null then.
        if (!dialog) return std::nullopt;
        const QStringList chosen = dialog->selectedFiles();
        // Deleted by hand once the choice has been read, as its parent would otherwise keep it
        // until the window goes.
        delete dialog;
        if (!accepted || chosen.isEmpty()) return std::nullopt;
        return chosen.constFirst();
    };
    services.showShareMenu = [window](std::vector<MenuItem> items) {
        SceneWindow* w = *window;
        if (!w) return;
        WindowHost* host = w->host();
        const std::optional<QRectF> button = host->layout().frame(shareButtonTag);
        // The button has no frame while it is not laid out, as in the empty state, and the menu
        // then has nowhere to open.
        if (!button) return;
        auto* menu = new QMenu(host);
        // popup() returns at once, so the menu has to free itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        detail::fillMenu(menu, items);
        menu->popup(host->mapToGlobal(button->bottomLeft().toPoint() + QPoint(0, 2)));
    };
    services.announce = [window](const QString& text) {
        if (SceneWindow* w = *window) announce(w->host(), text);
    };
    auto model = std::make_shared<ShareWindowModel>(std::move(services));
    model->observe(center);

    WindowScene scene;
    scene.id = ShareNames::windowID();
    scene.title = ShareNames::windowTitle();
    scene.defaultSize = QSize(440, 340);
    scene.resizable = false;
    scene.restoresFrame = false;
    scene.closesOnEscape = true;
    // The scene's closure shares the model, which therefore lives on between closing and reopening
    // the window's content.
    scene.content = [model] { return View(ShareWindow{model}); };
    auto* w = new SceneWindow(scene);
    *window = w;
    // Sized to what it shows: the empty state is shorter than the card and its controls.
    QObject::connect(w->host(), &WindowHost::rendered, w, [w] {
        const int height = int(std::ceil(w->host()->layout().rootFrame().height()));
        // The difference between window and host height is what surrounds the content: with a
        // window of 370 around a host of 340, content of 620 needs 650. Comparing first stops the
        // render caused by the resize from resizing again, and a height of 0 is skipped as not
        // laid out yet.
        if (height > 0 && height != w->host()->height()) w->setFixedSize(440, height + (w->height() - w->host()->height()));
    });
    return w;
}
