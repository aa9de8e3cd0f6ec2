#pragma once
// The Theme Gallery's banner for refused Automation access: what is refused and the button that fixes
// it, or nothing. It asks the Automation records again whenever its window becomes key and whenever
// the player state changes.

#include "ObserverToken.h"
#include "ShellLinks.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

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
