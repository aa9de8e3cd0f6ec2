#pragma once
// Refused Automation access as the shell shows it: the shared list behind the tray menu's "Allow
// Control of …" items, and the banner at the top of the Theme Gallery. Both recompute from the
// Automation records each time the user is about to look at them.

#include "ObserverToken.h"
#include "ShellLinks.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

class AutomationRefusals : public QObject {
    Q_OBJECT
public:
    using StoreLookup = std::function<std::optional<SharedStore>()>;
    // Reads the refusals once at once.
    AutomationRefusals(AutomationLink link, StoreLookup store, QObject* parent = nullptr);

    // Sorted by display name.
    const std::vector<MusicPlayer>& players() const { return players_; }

    // The refusals on record now, then the silent re-check's answer when it comes back.
    void refresh();

    const AutomationLink& link() const { return link_; }

signals:
    void changed();

private:
    void setPlayers(const std::set<MusicPlayer>& players);

    AutomationLink link_;
    StoreLookup store_;
    std::vector<MusicPlayer> players_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

// The gallery's banner: what is refused and the button that fixes it, or nothing.
class AutomationBanner : public QFrame {
    Q_OBJECT
public:
    AutomationBanner(AutomationLink link, std::optional<SharedStore> store, QWidget* parent = nullptr);
    ~AutomationBanner() override;

    // In the players' own order (Spotify, Apple Music, YouTube Music).
    const std::vector<MusicPlayer>& refusing() const { return refusing_; }
    // Only a browser to ask; never "open the site".
    const std::optional<YouTubeMusicSetup>& setup() const { return setup_; }

    bool isShown() const { return !refusing_.empty() || setup_.has_value(); }
    QString message() const;
    QString buttonAccessibilityLabel() const;

    void refresh();
    // The "Fix…" button.
    void fix();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void apply(const std::set<MusicPlayer>& refused);
    void update();

    AutomationLink link_;
    std::optional<SharedStore> store_;
    std::vector<MusicPlayer> refusing_;
    std::optional<YouTubeMusicSetup> setup_;
    class QVBoxLayout* outer_ = nullptr;
    QFrame* box_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* button_ = nullptr;
    QPointer<QWidget> watchedWindow_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ObserverToken token_;
};
