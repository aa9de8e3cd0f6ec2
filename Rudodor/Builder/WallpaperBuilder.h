#pragma once
// The live-wallpaper builder's model: everything the builder's window shows and edits (the pick, its
// undo history and change notes, the drawing the preview asks for and the one it shows, the look
// thumbnails, the target display, the desktop-items snapshot and the colour panel), confined to the
// main thread. The views read it and write their own values back; every change of the pick goes
// through its edit pipeline, so each one is a single undoable step with a short note.

#include "BuilderRenderer.h"
#include "ColorPanelLink.h"
#include "DesktopItemsSnapshot.h"

#include "Display/BuilderFirstVisit.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperDesigns.h"
#include "Display/LiveWallpaperDrafts.h"
#include "Display/LiveWallpaperInsets.h"
#include "Display/LiveWallpaperPresets.h"
#include "Display/WallpaperParts.h"
#include "Screens.h"

#include <State/Binding.h>
#include <State/Task.h>
#include <State/UndoManager.h>
#include <State/ViewGraph.h>

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class SharedStore;
class UserDefaults;

// An image compared by identity: a new drawing always counts as a change, without comparing pixels.
struct BuilderImage {
    QImage image;
    bool operator==(const BuilderImage& other) const { return image.cacheKey() == other.image.cacheKey(); }
};

// The parts of the preview picture that are outlined (the section being edited) and under the pointer,
// shared by the picture and the overlay drawn on it.
class WallpaperPreviewParts final : public views::Observable {
public:
    views::Published<std::optional<WallpaperParts::Part>> selectedPart{this};
    views::Published<std::optional<WallpaperParts::Part>> hoveredPart{this};
    std::function<void(WallpaperParts::Part)> onPick;
};

class WallpaperBuilder final : public views::Observable {
public:
    using Change = LiveWallpaper::DraftHistory::Change;

    struct Pick {
        QString look;
        LiveWallpaper::Custom custom;
        bool operator==(const Pick&) const = default;
    };

    // A pick as drawn for a screen of `screen` points with those insets.
    struct Drawn {
        Pick pick;
        LiveWallpaper::Insets insets;
        QSizeF screen;
        bool operator==(const Drawn&) const = default;
    };

    // The display the wallpaper is designed for.
    struct Display {
        std::optional<quint32> id;
        QSizeF size{1440, 900};
        double scale = 1;
        LiveWallpaper::Insets insets;

        Display() = default;
        // A display's metrics; without one, 1440 × 900 points at scale 1 with no insets.
        explicit Display(const std::optional<DisplayScreen>& screen);
        bool operator==(const Display&) const = default;
    };

    // The drawing the preview asks for: the preview's drawing task is keyed by it.
    struct Wanted {
        std::optional<Drawn> drawn;
        double sharpness = 1;
        bool operator==(const Wanted&) const = default;
    };

    // The naming alert's subject: nothing names a new design, a design is being renamed.
    struct Naming {
        std::optional<LiveWallpaper::Design> design;
        bool operator==(const Naming&) const = default;
    };

    // The swatch names under the pointer, by inspector group, which the group headers show.
    class Hovered final : public views::Observable {
    public:
        views::Published<std::map<QString, QString>> names{this};
        // The pointer came onto a swatch, or left it; a leaving swatch takes away only its own name, so
        // a neighbour the pointer has already entered keeps its.
        void set(const QString& name, const QString& group, bool hovering);
    };

    // A group header's text: the hovered swatch's name, else the group's own.
    struct Shown {
        const Hovered* hovered;
        QString group;
        QString name;
        QString text() const;
    };

    // What the builder needs from the program; tests pass their own.
    struct Services {
        UserDefaults* defaults = nullptr;  // the standard settings
        std::shared_ptr<BuilderRenderer> renderer;
        std::shared_ptr<DesktopCaptureBackend> capture;
        std::shared_ptr<views::TaskClock> clock;  // the clock of the builder's own timers
        std::optional<DisplayScreen> mainScreen;
        std::function<void()> endTour;  // ends the new-features tour when one runs
    };

    WallpaperBuilder(SharedStore* store, Services services);
    ~WallpaperBuilder() override;

    SharedStore* store() const { return store_; }

    // Environment values.
    void setUndoManager(views::UndoManager* manager);
    views::UndoManager* undoManager() const { return undoManager_; }
    views::Published<bool> reduceMotion{this, false};

    // Settings kept across visits.
    bool showsDesktop() const;
    void setShowsDesktop(bool on);
    QString wallpaperLook() const;
    bool wallpaperOn() const;
    double panelWidth() const;
    void setPanelWidth(double points);

    // What the builder shows and edits, and what was last made the wallpaper.
    views::Published<Pick> pick{this};
    views::Published<Pick> saved{this};
    // The built-in preset or saved design the pick started from.
    views::Published<std::optional<LiveWallpaper::Preset>> origin{this};
    views::Published<QString> startLook{this};
    views::Published<LiveWallpaper::DraftHistory> history{this};
    // The object every undo action is registered for, so all of them can go at once.
    const void* undoTarget() const { return &undoTargetObject_; }

    views::Published<std::optional<BuilderImage>> picture{this};  // the target display's desktop picture
    DesktopItemsSnapshot& desktopItems() { return *desktopItems_; }
    views::Published<bool> explainsDesktop{this, false};

    views::Published<bool> showsInspector{this, false};
    views::Published<std::optional<double>> panelDragStart{this};
    views::Published<LiveWallpaper::BuilderItem> item{this, LiveWallpaper::BuilderItem::looks};
    views::Published<bool> armFocused{this, false};
    views::Published<std::optional<QString>> scrollToGroupID{this};
    views::Published<int> scrollTrigger{this, 0};
    views::Published<std::optional<WallpaperParts::Part>> firstVisitHighlightedPart{this};
    BuilderFirstVisitCoordinator& firstVisitCoordinator() { return *firstVisitCoordinator_; }
    views::Published<bool> selectedFromPreview{this, false};
    views::Published<QString> undoNoteMessage{this};
    views::Published<int> undoNoteChangeCount{this, 0};
    views::Published<std::optional<LiveWallpaper::Draft>> interactionStartDraft{this};
    views::Published<std::optional<LiveWallpaper::Preset>> previewingPreset{this};

    views::Published<std::optional<BuilderImage>> drawing{this};
    views::Published<std::optional<WallpaperParts>> drawingParts{this};
    WallpaperPreviewParts previewParts;
    views::Published<std::optional<QPointF>> pointer{this};
    views::Published<std::optional<WallpaperPress>> press{this};
    views::Published<bool> pressWasPinched{this, false};
    views::Published<std::optional<Drawn>> drawn{this};
    views::Published<Drawn> standIn{this};
    views::Published<std::optional<QPointF>> dragStart{this};
    views::Published<std::optional<double>> pinchStart{this};
    views::Published<bool> dragging{this, false};
    views::Published<bool> pinching{this, false};
    views::Published<bool> isOverGroup{this, false};
    views::Published<std::map<QString, BuilderImage>> thumbnails{this};
    views::Published<std::vector<LiveWallpaper::Design>> designs{this};
    views::Published<std::optional<Naming>> naming{this};
    views::Published<QString> name{this};
    views::Published<std::optional<LiveWallpaper::Design>> deleting{this};
    views::Published<LiveWallpaper::Custom::PadColor> picked{this, LiveWallpaper::Custom::PadColor::color("#3a5f8b")};
    views::Published<LiveWallpaper::Custom::PadColor> pickedDodaz{this, LiveWallpaper::Custom::PadColor::color("#8c2f39")};
    views::Published<LiveWallpaper::Custom::PadColor> pickedArm{this, LiveWallpaper::Custom::PadColor::color("#2f6db5")};
    ColorPanelLink& colorPanel() { return *colorPanel_; }
    Hovered hovered;
    views::Published<Display> display{this};
    views::Published<double> previewPoints{this, 0};
    views::Published<std::optional<double>> drawnSharpness{this};

    // What Revert returns to: the plainest form of the origin, else the opening look as it ships.
    LiveWallpaper::LookAndCustom revertTarget() const;

    // The edit pipeline.
    LiveWallpaper::Draft currentDraft() const;
    // Runs `edit` as one undoable step named `change`; nothing is recorded while a continuous edit runs
    // or when the draft comes out unchanged.
    void recordEdit(const std::function<void()>& edit, Change change);
    // A control's binding to a value of the pick whose every write is one tracked edit.
    template <typename T>
    views::Binding<T> customBinding(views::Binding<T> binding, Change change)
    {
        return views::Binding<T>([binding] { return binding.get(); },
                                 [this, binding, change](const T& value) { recordEdit([&] { binding.set(value); }, change); });
    }
    views::Binding<LiveWallpaper::Custom::Arm> armBinding(views::Binding<LiveWallpaper::Custom::Arm> b, Change change)
    {
        return customBinding(std::move(b), change);
    }
    views::Binding<LiveWallpaper::Custom::Lamp::Direction> directionBinding(
        views::Binding<LiveWallpaper::Custom::Lamp::Direction> b, Change change)
    {
        return customBinding(std::move(b), change);
    }
    views::Binding<bool> flagBinding(views::Binding<bool> b, Change change) { return customBinding(std::move(b), change); }
    // The pick itself, written without tracking (what a drag writes at every movement).
    views::Binding<Pick> pickBinding();

    // A drag, pinch or held slider: one step from its start to its end.
    void beginInteraction(Change change);
    void endInteraction();

    // Makes the look and settings the pick; `origin`, when given, becomes the origin even when the
    // pick stays as it is.
    void apply(const QString& look, const LiveWallpaper::Custom& custom,
               const std::optional<LiveWallpaper::Preset>& origin = std::nullopt);
    // The colour rows take the pick's own colours where it has them.
    void syncCustomColors();
    void registerUndo(Change change, bool redo = false);
    void performUndo(bool redo);
    void announceChange(const LiveWallpaper::Draft& from, const LiveWallpaper::Draft& to, Change change);
    static QString changeNote(const LiveWallpaper::Draft& from, const LiveWallpaper::Draft& to, Change change);
    // Makes the pick the live wallpaper and switches it on.
    void useLook();

    // The builder leaves the screen: the edit under way ends, its undo actions and history go, the
    // snapshot closes, the drawings are forgotten, the colour panel is let go and the tour ends.
    void disappear();

    // Saved designs: the naming alert opens with a free name; Save or Rename takes the typed name;
    // Delete drops a design (none of them is an undoable step).
    void startNamingDesign();
    void saveNamedDesign(const Naming& naming);
    void deleteDesign(const LiveWallpaper::Design& design);
    // The window's display, stored only when it differs, so an unchanged screen restarts nothing.
    void screenChanged(const std::optional<DisplayScreen>& screen);
    // A section chosen on the section bar or by its shortcut; in a narrow window the inspector shows.
    void selectSection(LiveWallpaper::BuilderItem section, bool wide);
    // After a new pick: a section the pick can't use gives way to Background.
    void pickChanged();
    // The new-features tour became active (or not); `otherStep` is true while it shows a step other
    // than the background one. The tour starts on the picture-mat preset as one undoable look change.
    void tourBecameActive(bool active, bool otherStep);
    const std::shared_ptr<views::TaskClock>& clock() const { return services_.clock; }

    // Drawing requests.
    // Image pixels per display point the preview needs: in quarter steps, from 1 up to the display's scale.
    double sharpness() const;
    // What should be drawn now: nothing while the turntable is dragged or pinched.
    std::optional<Drawn> wantedDrawn() const;
    Wanted wanted() const;
    // The preview's drawing task; the view restarts it whenever `wanted()` changes.
    views::AsyncTask drawPreview(views::TaskContext task);
    // The thumbnail task's key and body: thumbnails of every preset and saved design for the drawn
    // screen, drawn one at a time across the program.
    QStringList thumbnailTaskID() const;
    views::AsyncTask drawThumbnails(views::TaskContext task);
    // The inspector's section changed, or was chosen again: outline its part for a moment.
    void itemChanged(LiveWallpaper::BuilderItem item);
    void outlinePart(LiveWallpaper::BuilderItem item);

    // Pointing, picking, moving and resizing on the preview. Points and sizes are the preview's, origin
    // at the top left.
    enum class PartTest { press, hover };
    // The part under a point: presses find editable parts, the hover also the sleeve. While the drawing
    // is stale (the deck moved or resized since), a point on the deck's new place finds what the old
    // drawing shows at the matching place.
    std::optional<WallpaperParts::Part> part(QPointF at, QSizeF previewSize, PartTest test) const;
    // The pointer moved over the preview, or left it (nothing).
    void trackPointer(std::optional<QPointF> location, QSizeF previewSize);
    // The hovered part again, for a new drawing, pick or size under a still pointer.
    void updateHover(QSizeF previewSize);
    // The pointing hand shows over parts that can be picked.
    bool pointsAtPickablePart() const;
    // Selects a part and brings up its options: the inspector's section, or the popover while the
    // inspector is hidden (a second pick of the same part closes it). Sleeve and lamp are not picked.
    void pickPart(std::optional<WallpaperParts::Part> part, bool inspectorShown);
    void dismissPartPopover();
    // A drag from `start` by `translation`: a press under 4 points picks, a longer one on the deck
    // moves it (snapping to the mat unless `shift`); one undo step a drag, with any pinch during it.
    void dragChanged(QPointF start, QSizeF translation, QSizeF previewSize, bool shift);
    void dragEnded(QSizeF translation, bool inspectorShown);
    void finishDrag();
    void pinchChanged(double magnification);
    void pinchEnded();
    // The gesture states reset without an end (a cancelled gesture): what they began ends.
    void draggingReset();
    void pinchingReset();
    // Keys on the preview; each says whether it handled the key.
    enum class MoveDirection { up, down, left, right };
    bool moveCommand(MoveDirection direction, bool shift);
    bool resizeKey(const QString& characters, bool command);
    // Tab and Shift-Tab go through the parts; past the last (or before the first) the selection
    // clears and the key is left to move the focus on, so the preview is no trap.
    bool cyclePart(bool backwards);
    bool clearPartSelection();
    bool openSelectedPart(bool inspectorShown);
    // One undo step each; also the turntable's accessibility actions.
    void nudgeTurntable(double dx, double dy);
    void resizeTurntable(double delta);
    void shiftTurntable(double dx, double dy);
    static const std::vector<WallpaperParts::Part>& tabOrder();
    static std::optional<QPointF> centroid(const std::vector<QPointF>& points);
    // A rectangle of a display of `screen` points where a preview of `previewSize` points shows it. The
    // preview keeps its own proportions and the drawing fills it, so each axis has its own scale.
    static QRectF onPreview(const QRectF& onScreen, QSizeF screen, QSizeF previewSize);
    // Where the deck's position fractions put its centre on the mat's centre as drawn; nothing
    // without a drawn mat or room to move in.
    std::optional<QPointF> matSnapTarget() const;
    static constexpr double snapDistance = 0.02;

    // The preview for screen readers: one element per part the user can change there, laid over the
    // painted picture in this order (background, mat, record, turntable, arm).
    static const std::vector<WallpaperParts::Part>& accessibleParts();
    // Where a part's element lies on a preview of `previewSize`: its region in the drawing; before the
    // drawing has regions, the whole preview for the background and `deckRect` for the turntable.
    std::optional<QRectF> partRect(WallpaperParts::Part part, QSizeF previewSize, QRectF deckRect) const;
    // What the part is set to now, as it is read out.
    QString partValue(WallpaperParts::Part part) const;
    // An element's press: selects the part and picks it as a click on it does.
    void activatePart(WallpaperParts::Part part, bool inspectorShown);
    views::View partElement(WallpaperParts::Part part, bool inspectorShown, QSizeF previewSize, QRectF deckRect);
    // Every part's element over a preview of `previewSize`.
    views::View partElements(bool inspectorShown, QSizeF previewSize, QRectF deckRect);

    // The user's desktop icons on the preview: the switch (over the bottom-trailing corner), the
    // capsule that says why they are not there (over the top), the explanation asked before the
    // screen-recording permission, and its two answers.
    views::View desktopToggle();
    views::View desktopStatus();
    static views::View statusCapsule(const views::View& icon, const QString& message, const QString& button, std::function<void()> action);
    views::View desktopConsent();
    views::View consentIllustration() const;
    void declineDesktop();
    void acceptDesktop();

    // The key under which a preset's or design's drawing for a display is stored:
    // id-WxH-digest-top,right,bottom,left, the numbers truncated.
    static QString drawingKey(const LiveWallpaper::Preset& preset, const Display& display);
    // The first 8 bytes of the SHA-256 digest in lower-case hexadecimal.
    static QString shortDigest(const QByteArray& bytes);
    static constexpr double thumbnailWidth = 356;
    static constexpr double previewWait = 0.25;
    static constexpr double outlineSeconds = 0.6;

    // The colour panel, feeding the row that opened it last.
    void openColorPanel(const LiveWallpaper::Custom::PadColor& color,
                        std::function<void(LiveWallpaper::Custom::PadColor)> onPick);
    static void colorPanelPicked(const QColor& color, const std::function<void(LiveWallpaper::Custom::PadColor)>& onPick);

private:
    // A callback that works on this builder while it lives and does nothing once it has gone.
    template <typename F>
    auto whileAlive(F run)
    {
        return [alive = std::weak_ptr<int>(life_), self = this, run](auto... args) {
            if (alive.lock()) run(*self, args...);
        };
    }
    void setDrawnImage(const BuilderImage& image, std::optional<WallpaperParts> parts);
    void watchUndoManager();
    void unwatchUndoManager();

    SharedStore* store_;
    Services services_;
    views::UndoManager* undoManager_ = nullptr;
    int undoObserver_ = 0;
    char undoTargetObject_ = 0;
    std::unique_ptr<DesktopItemsSnapshot> desktopItems_;
    std::unique_ptr<ColorPanelLink> colorPanel_;
    std::unique_ptr<BuilderFirstVisitCoordinator> firstVisitCoordinator_;
    views::TaskHandle outlineTask_;
    views::TaskHandle hoverTask_;
    views::TaskHandle restoreTask_;
    // Held by the builder only: tasks, callbacks and undo actions that outlive it find it gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
