#pragma once
// The Theme Gallery's banner for refused Automation access: what is refused and the button that fixes
// it, or nothing. It asks the Automation records again whenever its window becomes the active one
// and whenever the player state changes, so a fix made elsewhere shows when the user comes back.

#include "ObserverToken.h"
#include "ShellLinks.h"

#include <State/ViewGraph.h>
#include <View.h>

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

struct AutomationBanner {
    class Model final : public views::Observable {
    public:
        Model(AutomationLink link, std::optional<SharedStore> store);
        ~Model() override;

        // In the players' own order (Spotify, Apple Music, YouTube Music).
        const std::vector<MusicPlayer>& refusing() const;
        // Only a browser to ask; never "open the site".
        const std::optional<YouTubeMusicSetup>& setup() const;

        bool isShown() const { return !refusing().empty() || setup().has_value(); }
        QString message() const;
        QString buttonAccessibilityLabel() const;

        // Each refresh writes what it found when it comes back; the last to come back decides.
        void refresh();
        // The "Fix…" button.
        void fix();
        // Refreshes whenever `window` becomes the active window, and at once when it is already.
        void follow(QWidget* window);

    private:
        void apply(const std::set<MusicPlayer>& refused);

        AutomationLink link_;
        std::optional<SharedStore> store_;
        std::vector<MusicPlayer> refusing_;
        std::optional<YouTubeMusicSetup> setup_;
        QPointer<QWidget> window_;
        std::unique_ptr<QObject> activation_;
        std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
        ObserverToken playerChanged_;
    };
    struct State {
        std::shared_ptr<Model> model;
        bool operator==(const State&) const = default;
    };

    AutomationLink link;
    std::optional<SharedStore> store;

    State makeState() const { return State{std::make_shared<Model>(link, store)}; }
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;
};
