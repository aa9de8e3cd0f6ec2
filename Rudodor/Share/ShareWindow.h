#pragma once
// The share window: pick a format, see the card, and copy, save or share it as a picture or clip.
// `ShareWindowModel` holds the window's state and does its work through `ShareServices`, so the
// rules run in tests without a clipboard, dialogs or a desktop; `ShareWindow` is its view. The
// files it writes live in a private folder (ShareFiles) until the window reloads or closes, and
// are then deleted unless the clipboard holds them. Main thread only.

#include "Display/ShareFormat.h"
#include "ObserverToken.h"
#include "ShareClipExport.h"
#include "ShareContent.h"

#include <State/ViewGraph.h>
#include <Input/Gestures.h>
#include <View.h>

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class NotificationCenter;
class QWidget;

namespace ShareNames {
inline QString windowID() { return QStringLiteral("share"); }
inline QString windowTitle() { return QStringLiteral("Share Current Deck"); }
inline QString menuTitle() { return QStringLiteral("Share Current Deck\u2026"); }
// Posted by the menu item; an open window reloads on it.
inline QString deckRequested() { return QStringLiteral("ShareDeckRequested"); }
}  // namespace ShareNames

// What the window does outside itself.
struct ShareServices {
    // The content to share now; nothing when there is none (or no shared folder).
    std::function<std::optional<ShareContent>()> load;
    // The private folder for the written files; nothing when it cannot be had.
    std::function<std::optional<QString>()> directory;
    std::function<std::expected<void, ShareError>(const ShareContent&, ShareFormat, const QString& path)> writeImage;
    std::function<std::shared_ptr<ClipTask>(const ShareContent&, ShareFormat, const QString& path, ShareExport::Progress,
                                            ShareExport::ClipDone)>
        writeClip;
    // Puts the picture (when it is one and loads) or else the file itself on the clipboard.
    std::function<void(const QString& path)> copy;
    // The maker's web-site address that goes with a share, and putting it on the clipboard; without
    // an address the menu offers the file alone.
    std::optional<QUrl> link;
    std::function<void(const QUrl& link)> copyLink;
    // The paths of the files on the clipboard, links resolved.
    std::function<QStringList()> clipboardFiles;
    // Asks where to save; nothing when the user cancels.
    std::function<std::optional<QString>(const QString& fileName, const QString& extension)> askSavePath;
    std::function<std::expected<void, QString>(const QString& from, const QString& to)> saveCopy;
    // Opens the file in an application the user picks, and shows it in the file manager.
    std::function<void(const QString& path)> openWith;
    std::function<void(const QString& path)> showInFiles;
    // Opens a menu under the Share button.
    std::function<void(std::vector<views::MenuItem> items)> showShareMenu;
    std::function<void(const QString& text)> announce;

    // The real ones, for content from `store` (none: the empty state).
    static ShareServices real(std::optional<SharedStore> store);
};

class ShareWindowModel : public views::Observable {
public:
    explicit ShareWindowModel(ShareServices services);
    ~ShareWindowModel() override;

    // Fresh content, files cleared, preview rendered.
    void reload();
    void renderPreview();
    // Gets the chosen format's file (written once between reloads) and runs `action` with it.
    void fileURL(std::function<void(const QString& path)> action);
    void copy(const QString& path);
    // Puts the web-site link on the clipboard.
    void copyLink();
    void save(const QString& path);
    // The menu under the Share button: there is no system sharing picker here, so the file goes to
    // another application, the file manager or the clipboard, and the web-site link to the clipboard.
    void share(const QString& path);
    std::vector<views::MenuItem> shareMenu(const QString& path);
    // Deletes every written file that the clipboard does not hold.
    void removeTemporaryFiles();
    // The window went away: the export stops, the files go.
    void disappeared();
    // Reloads on each "ShareDeckRequested" posted on `center` while the model lives.
    void observe(NotificationCenter& center);

    const std::optional<ShareContent>& content() const { return get(content_); }
    ShareFormat format() const { return get(format_); }
    void setFormat(ShareFormat format);
    const std::optional<QImage>& preview() const { return get(preview_); }
    std::optional<double> progress() const { return get(progress_); }
    bool failed() const { return get(failed_); }
    bool copied() const { return get(copied_); }
    const std::map<ShareFormat, QString>& files() const { return files_; }
    // The status line as it reads now.
    QString status() const;

private:
    template <typename T>
    const T& get(const T& field) const
    {
        access();
        return field;
    }
    template <typename T, typename U>
    void set(T& field, U&& value)
    {
        field = std::forward<U>(value);
        changed();
    }

    ShareServices services_;
    std::optional<ShareContent> content_;
    ShareFormat format_ = ShareFormat::image;
    std::optional<QImage> preview_;
    std::map<ShareFormat, QString> files_;
    std::optional<double> progress_;
    bool failed_ = false;
    bool copied_ = false;
    std::shared_ptr<ClipTask> export_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ObserverToken requested_;
};

struct ShareWindow {
    std::shared_ptr<ShareWindowModel> model;
    views::View body(const views::Environment& env) const;
};

// The share window for the shell's window registry: the scene's window, sized to what it shows,
// with the model's services acting on it (the menu under its Share button, announcements).
QWidget* makeShareWindow(std::optional<SharedStore> store, NotificationCenter& center);
