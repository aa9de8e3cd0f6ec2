#pragma once
// The Settings window's state and what its controls do. Most switches only store a value that the
// part acting on it reads; the few that act call the shared folder, the widget centre and the
// program's notifications through `SettingsServices`, so the rules run in tests on a folder and
// defaults of their own. Main thread only.

#include "LoginItem.h"
#include "MusicAccessSettings.h"
#include "Store/SharedStore.h"

#include <State/ViewGraph.h>
#include <View.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UserDefaults;

struct SettingsServices {
    UserDefaults* defaults = nullptr;
    // The shared folder, resolved afresh at each use; nothing when the program has none.
    std::function<std::optional<SharedStore>()> store;
    std::function<void()> reloadAllTimelines;
    // Posts an in-process notification (no object, no information).
    std::function<void(const QString& name)> post;
    // Whether the running application exists and has a live-wallpaper controller.
    std::function<bool()> hasApplication;
    std::function<bool()> hasLiveWallpaper;
    // The program's own reduce-motion choice: read, and stored with its change announced.
    std::function<bool()> reduceMotion;
    std::function<void(bool)> setReduceMotion;
    // The login item ("Open at Login").
    std::function<LoginItem::Status()> loginStatus;
    std::function<void(bool)> setOpenAtLogin;
    // The Help tab's support buttons; the program gives its four.
    std::optional<views::View> supportItems;
    QString supportEmail;
    MusicAccessServices access;

    // The program's own: its defaults and shared folder, the widget centre, the default notification
    // centre, the running application and its login item, the reduce-motion setting; the players'
    // access through `access`.
    static SettingsServices live(MusicAccessServices access);
};

namespace SettingsNames {
inline QString windowTitle() { return QStringLiteral("Settings"); }
inline QString galleryShelfKey() { return QStringLiteral("galleryShelf"); }
}  // namespace SettingsNames

class GeneralSettings final : public views::Observable {
public:
    explicit GeneralSettings(SettingsServices services);
    ~GeneralSettings() override;

    // ---- Stored settings: read from the defaults each time, written only by their control ----
    bool saverEnabled() const;
    void setSaverEnabled(bool on);
    // As stored: a value that is none of the choices selects no item.
    int saverMinutes() const;
    void setSaverMinutes(int minutes);
    bool saverOnPointerDisplay() const;
    void setSaverOnPointerDisplay(bool on);
    bool wallpaperOn() const;
    // Stored only while the running program has a live wallpaper to follow it.
    void setWallpaperOn(bool on);
    bool sharesSetupCounts() const;
    void setSharesSetupCounts(bool on);
    bool reduceMotion() const;
    void setReduceMotion(bool on);
    LoginItem::Status loginStatus() const;
    void setOpenAtLogin(bool on);

    // ---- The widget in Low Power Mode ----
    bool spinsInLowPower() const;
    void setSpinsInLowPower(bool on);

    // "Choose Scene…": the gallery's Wallpaper shelf.
    void chooseScene();

    // ---- Listening history ----
    bool confirmsClear() const;
    void setConfirmsClear(bool shown);
    bool clearFailed() const;
    void clearListeningHistory();

    // ---- Music access ----
    const std::vector<PlayerAccess>& statuses() const;
    bool anyRunning() const;
    const std::optional<YouTubeMusicSetup>& setup() const;
    bool openedSite() const;
    MusicAccessGroup accessGroup() const;
    // Asks the records again; `done` runs once the fields are set.
    void refreshAccess(std::function<void()> done = {});
    void fixAccess();
    // The YouTube Music set-up step as it stands now, then a refresh.
    void setUpYouTubeMusic();

    const SettingsServices& services() const { return s_; }

    // The window's tab: 0 General, 1 Help.
    int selectedTab() const;
    void setSelectedTab(int tab);

private:
    bool storedBool(const QString& key, bool absent) const;
    void store(const QVariant& value, const QString& key);
    void post(const QString& name) const;

    SettingsServices s_;
    bool spinsInLowPower_ = false;
    bool confirmsClear_ = false;
    bool clearFailed_ = false;
    std::vector<PlayerAccess> statuses_;
    bool anyRunning_ = false;
    std::optional<YouTubeMusicSetup> setup_;
    bool openedSite_ = false;
    int selectedTab_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QObject guard_;
};
