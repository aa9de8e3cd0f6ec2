#pragma once
// The scene builder: the sheet in which the user composes the resting scene of one deck from
// presets and option rows, picks the bare platter's surface and the last-played options, and opens
// the photo slipmat editor. It edits working copies: the scene and platter go back through `onUse`
// on "Use Scene", and the last-played options are the one thing it writes itself, merged with what
// another editor may have stored meanwhile. `SceneBuilderSheet::Model` holds the state and the
// rules, so they run in tests without a window; `SceneBuilderSheet` is its view. Main thread only.

#include "Resting/LastPlayedOptions.h"
#include "Resting/RestingScene.h"
#include "Resting/RestingStyle.h"
#include "Store/SharedStore.h"
#include "Surfaces/PlatterSurface.h"

#include <State/ViewGraph.h>
#include <View.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SceneBuilderSheet {
    // Draws the deck being edited with a scene and a platter surface.
    using Preview = std::function<views::View(const RestingScene&, PlatterSurface)>;
    // The completion: the scene (none when it is what the sheet opened with) and the platter surface.
    using OnUse = std::function<void(std::optional<RestingScene>, PlatterSurface)>;

    // How an option row is operated.
    enum class Control { radio, check, toggle };

    // One option row as the working scene has it now.
    struct OptionRow {
        SceneOption option;
        QString title;
        Control control = Control::radio;
        bool selected = false;
        std::optional<QString> reason;  // why it cannot be picked on this deck; none: it can
        std::optional<QString> detail;
    };

    // One preset chip; "Custom" has no style and no action.
    struct Chip {
        QString title;
        bool selected = false;
        std::optional<RestingStyle> style;
    };

    // What the sheet opened with; "Use Scene" compares with it.
    struct Opened {
        RestingScene scene;
        LastPlayedOptions lastPlayed;
    };

    // What the window list and assistive technology call the sheet: what the gallery's button to it says.
    static QString windowTitle() { return QStringLiteral("Build Scene"); }
    static QString swapNoteText(const QString& themeName)
    {
        return QStringLiteral("On ") + themeName + QStringLiteral(", turntable-only layers swap to their nearest sibling.");
    }
    static QString motesClearedNote() { return QStringLiteral("Dust Motes cleared: they need Sunday Haze."); }
    static QString jacketClearedNote() { return QStringLiteral("Album Jacket cleared: it needs Record Away."); }
    static QString recordStackReason() { return QStringLiteral("Needs a scene with nothing beside the deck, on a turntable."); }
    static QString recordStackHelp()
    {
        return QStringLiteral("A few records stacked on the right, the last album on top; on the closed lid with Dust Cover. Not a layer.");
    }

    // The detail line under an option's title.
    static std::optional<QString> optionDetail(const SceneOption& option);
    static Control control(const SceneOption& option);
    // Every option row's option and title, section by section, in the sections' order.
    static std::vector<std::pair<SceneOption, QString>> lightingOptions();
    static std::vector<std::pair<SceneOption, QString>> atmosphereOptions();
    static std::vector<std::pair<SceneOption, QString>> onRecordOptions();
    static std::vector<std::pair<SceneOption, QString>> besideOptions();
    static std::vector<std::pair<SceneOption, QString>> deckOptions();
    static std::vector<std::pair<SceneOption, QString>> gradeOptions();

    class Model final : public views::Observable {
    public:
        Model(std::optional<SharedStore> store, RestingDeck deck, QString themeName, RestingScene scene, PlatterSurface platter, OnUse onUse,
              std::function<void()> reloadAllTimelines);

        const std::optional<SharedStore>& store() const { return store_; }
        RestingDeck deck() const { return deck_; }
        const QString& themeName() const { return themeName_; }
        const RestingScene& scene() const { return get(scene_); }
        PlatterSurface platter() const { return get(platter_); }
        const LastPlayedOptions& lastPlayed() const { return get(lastPlayed_); }
        const Opened& opened() const { return opened_; }
        const std::optional<SceneOption>& hovered() const { return get(hovered_); }
        const std::optional<QString>& note() const { return get(note_); }
        bool showsSlipmat() const { return get(showsSlipmat_); }

        // ---- What the left column shows ----
        // The working scene, or it with the hovered option picked when that option is available.
        RestingScene shownScene() const;
        QString drawOrderCaption() const;
        // Present when the shown scene is not what this deck draws.
        std::optional<QString> swapNote() const;
        int layerCount() const { return scene().layerCount(); }
        bool isFull() const { return layerCount() >= RestingScene::maxLayers(); }
        QString layerCountText() const;
        QString fullText() const;
        std::vector<Chip> presetChips() const;

        // ---- What the sections show ----
        OptionRow optionRow(const SceneOption& option, const QString& title) const;
        bool recordStackAvailable() const;
        // The platter picker and the slipmat button under "Record Away".
        bool showsPlatterRows() const;
        bool showsFinish() const { return showsPlatterRows() && platter() == PlatterSurface::machinedAluminium; }
        bool brightnessEnabled() const { return !scene().isPlain(); }

        // ---- Changes ----
        // The one way the working scene changes: the note then speaks of this change.
        void apply(const RestingScene& scene);
        void pick(const SceneOption& option) { apply(scene().picking(option)); }
        void resetToNotPlaying() { apply(RestingScene::plain()); }
        // The pointer came over (true) or left (false) the row of `option`.
        void hover(const SceneOption& option, bool over);
        void setPlatter(PlatterSurface platter);
        void setLastPlayed(const LastPlayedOptions& options);
        void setShowsSlipmat(bool shown);
        // Saves the merged last-played options when they differ from the stored ones, hands the scene
        // and platter to `onUse`, then runs `dismiss`.
        void useScene(const std::function<void()>& dismiss);
        // After the slipmat editor saved or removed a mat.
        void slipmatChanged() const;

    private:
        template <typename T>
        const T& get(const T& field) const
        {
            access();
            return field;
        }

        std::optional<SharedStore> store_;
        RestingDeck deck_;
        QString themeName_;
        OnUse onUse_;
        std::function<void()> reload_;
        RestingScene scene_;
        PlatterSurface platter_;
        LastPlayedOptions lastPlayed_;
        Opened opened_;
        std::optional<SceneOption> hovered_;
        std::optional<QString> note_;
        bool showsSlipmat_ = false;
        bool used_ = false;
    };

    std::optional<SharedStore> store;
    RestingDeck deck = RestingDeck::turntable;
    QString themeName;
    RestingScene scene;
    PlatterSurface platter = PlatterSurface::machinedAluminium;
    OnUse onUse;
    Preview preview;
    std::function<void()> reloadAllTimelines;
    // After Cancel or Use Scene, as the sheet goes.
    std::function<void()> onClose;

    struct State {
        std::shared_ptr<Model> model;
    };
    State makeState() const
    {
        return State{std::make_shared<Model>(store, deck, themeName, scene, platter, onUse, reloadAllTimelines)};
    }
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;

    // The sheet's content over a model made elsewhere (tests and sheets of its states).
    static views::View content(const std::shared_ptr<Model>& model, Preview preview, std::function<void()> onClose = {});
};
