/*
 * Opens the builder on the wallpaper stored in the settings and turns edits of the pick into undo
 * steps. A short edit runs inside recordEdit, a held one between beginInteraction and
 * endInteraction; both compare drafts through `history`, then register an undo action and announce
 * a note. performUndo writes a draft back and registers its own opposite, so undo and redo
 * alternate. Settings such as the panel width are read from UserDefaults at each call, not kept in
 * fields. useLook stores the pick as the wallpaper, and disappear ends the visit.
 */
#include "WallpaperBuilder.h"

#include "Display/LiveWallpaperLooks.h"
#include "Display/LiveWallpaperVisibility.h"
#include "Logger.h"
#include "UserDefaults.h"

#include <cmath>
#include <utility>

using LiveWallpaper::Custom;
using LiveWallpaper::Draft;

namespace {

const Logger& builderLog()
{
    static const Logger log("builder");
    return log;
}

QString panelWidthKey() { return QStringLiteral("wallpaperBuilderPanelWidth"); }

// The frames of a display arrive y-up; the insets are measured y-down. Turning both over the same line
// keeps every distance between their edges.
QRectF turnedOver(const QRectF& r) { return QRectF(r.x(), -r.y() - r.height(), r.width(), r.height()); }

// Rounds to the nearest whole percent: 0.856 becomes 85.6 and reads "86%".
QString percent(double fraction) { return QString::number(std::lround(fraction * 100)) + "%"; }

}  // namespace

WallpaperBuilder::Display::Display(const std::optional<DisplayScreen>& screen)
{
    if (!screen) {
        insets = LiveWallpaper::insets(QRectF(), QRectF(), 0);
        return;
    }
    id = screen->displayID;
    size = screen->frame.size();
    scale = screen->backingScale;
    // A frame from y 0 to 900 turns into -900 to 0, and a visible frame from 60 to 875 into -875
    // to -60: still 25 points at the top and 60 at the bottom.
    insets = LiveWallpaper::insets(turnedOver(screen->frame), turnedOver(screen->visibleFrame), screen->safeTop);
}

QString WallpaperBuilder::Shown::text() const
{
    const auto& names = hovered->names();
    const auto it = names.find(group);
    return it == names.end() ? name : it->second;
}

void WallpaperBuilder::Hovered::set(const QString& name, const QString& group, bool hovering)
{
    auto now = names();
    if (hovering) {
        now[group] = name;
    } else {
        const auto it = now.find(group);
        // Enter A, enter B, leave A: the group holds B by then, so the late leave changes nothing.
        if (it == now.end() || it->second != name) return;
        now.erase(it);
    }
    names.set(std::move(now));
}

WallpaperBuilder::WallpaperBuilder(SharedStore* store, Services services) : store_(store), services_(std::move(services))
{
    Q_ASSERT(services_.defaults && services_.renderer);
    // The clock and the capture backend have system defaults; the settings and the renderer must
    // be passed in. The snapshot below takes the capture backend, so the default is filled in
    // first.
    if (!services_.clock) services_.clock = views::TaskClock::system();
    if (!services_.capture) services_.capture = DesktopCaptureBackend::system();
    UserDefaults& defaults = *services_.defaults;

    desktopItems_ = std::make_unique<DesktopItemsSnapshot>(defaults, services_.capture);
    colorPanel_ = std::make_unique<ColorPanelLink>();
    firstVisitCoordinator_ = std::make_unique<BuilderFirstVisitCoordinator>(defaults);
    designs.set(LiveWallpaper::designs(defaults));

    const QString look = LiveWallpaper::look(defaults.stringForKey(LiveWallpaper::lookKey()));
    const Pick opened{look, LiveWallpaper::custom(look, defaults)};
    pick.set(opened);
    saved.set(opened);
    display.set(Display(services_.mainScreen));
    // An edited preset still names where the pick started.
    if (const auto match = LiveWallpaper::preset(look, opened.custom)) origin.set(match->preset);
    startLook.set(look);
    syncCustomColors();

    const Display& d = display();
    const Pick shown = origin() ? Pick{origin()->look, origin()->custom} : opened;
    standIn.set(Drawn{shown, d.insets, d.size});
    if (origin()) {
        if (auto card = services_.renderer->storedCard(drawingKey(*origin(), d))) drawing.set(BuilderImage{*card});
    }
}

WallpaperBuilder::~WallpaperBuilder()
{
    // The timers are stopped here; the undo callbacks instead hold a weak `life_` and do nothing
    // once it has expired.
    outlineTask_.cancel();
    hoverTask_.cancel();
    restoreTask_.cancel();
}

void WallpaperBuilder::setUndoManager(views::UndoManager* manager)
{
    if (manager == undoManager_) return;
    // The old observer goes while `undoManager_` still points to the manager it was added to.
    unwatchUndoManager();
    undoManager_ = manager;
    watchUndoManager();
}

void WallpaperBuilder::watchUndoManager()
{
    if (!undoManager_) return;
    // Undoing while a slider is held would find the history busy and pass the step over; the held
    // edit ends first and so becomes the step undone.
    std::weak_ptr<int> life = life_;
    undoObserver_ = undoManager_->addWillUndoObserver([this, life] {
        if (life.expired()) return;
        if (interactionStartDraft() || history().pending()) endInteraction();
    });
}

void WallpaperBuilder::unwatchUndoManager()
{
    if (undoManager_ && undoObserver_) undoManager_->removeWillUndoObserver(undoObserver_);
    // 0 means no observer, so a second call removes nothing.
    undoObserver_ = 0;
}

bool WallpaperBuilder::showsDesktop() const
{
    // The value lives in the settings and not in a Published field, so the getters call access()
    // and the setters changed() themselves.
    access();
    return services_.defaults->boolForKey(DesktopItemsPreview::enabledKey());
}

void WallpaperBuilder::setShowsDesktop(bool on)
{
    if (on == showsDesktop()) return;
    if (auto r = services_.defaults->set(on, DesktopItemsPreview::enabledKey()); !r)
        builderLog().error("Couldn't save a builder setting: %{public}s", r.error());
    changed();
}

QString WallpaperBuilder::wallpaperLook() const
{
    access();
    return services_.defaults->stringForKey(LiveWallpaper::lookKey()).value_or(LiveWallpaper::defaultLook());
}

bool WallpaperBuilder::wallpaperOn() const
{
    access();
    return services_.defaults->boolForKey(LiveWallpaper::enabledKey());
}

double WallpaperBuilder::panelWidth() const
{
    access();
    // Asking for the key first tells a width never saved, which gives 300, from a stored number.
    return services_.defaults->contains(panelWidthKey()) ? services_.defaults->doubleForKey(panelWidthKey()) : 300;
}

void WallpaperBuilder::setPanelWidth(double points)
{
    if (points == panelWidth()) return;
    if (auto r = services_.defaults->set(points, panelWidthKey()); !r)
        builderLog().error("Couldn't save a builder setting: %{public}s", r.error());
    changed();
}

LiveWallpaper::LookAndCustom WallpaperBuilder::revertTarget() const
{
    if (const auto& o = origin()) return LiveWallpaper::plainest(o->look, o->custom);
    return {startLook(), Custom()};
}

// The edit pipeline.

Draft WallpaperBuilder::currentDraft() const { return Draft{pick().look, pick().custom, origin()}; }

views::Binding<WallpaperBuilder::Pick> WallpaperBuilder::pickBinding() { return pick.binding(); }

void WallpaperBuilder::recordEdit(const std::function<void()>& edit, Change change)
{
    // A draft holds the origin as well as the pick, so an edit that changes only the origin can
    // count as a change too.
    const Draft before = currentDraft();
    edit();
    const Draft after = currentDraft();
    // The history is changed as a copy and set back whole; changing the copy alone would leave the
    // published one as it was.
    auto h = history();
    const bool recorded = h.record(before, after, change);
    history.set(std::move(h));
    if (!recorded) return;
    registerUndo(change);
    announceChange(before, currentDraft(), change);
}

void WallpaperBuilder::beginInteraction(Change change)
{
    // The first start is kept: when a pinch begins during a drag, the note still compares with the
    // draft from before the drag.
    if (!interactionStartDraft()) interactionStartDraft.set(currentDraft());
    auto h = history();
    h.begin(currentDraft(), change);
    history.set(std::move(h));
}

void WallpaperBuilder::endInteraction()
{
    const auto start = interactionStartDraft();
    interactionStartDraft.set(std::nullopt);
    const Draft after = currentDraft();
    auto h = history();
    const bool recorded = h.end(after);
    history.set(std::move(h));
    if (!recorded) return;
    // The caller passes no change here, so the name comes from the step the history has just
    // recorded.
    const auto name = history().undoName();
    if (!name) return;
    registerUndo(*name);
    if (start) announceChange(*start, after, *name);
}

void WallpaperBuilder::apply(const QString& look, const Custom& custom, const std::optional<LiveWallpaper::Preset>& o)
{
    // A waiting hover or restore timer belongs to a preview that this choice ends, so both stop
    // even when the pick turns out to be the same.
    hoverTask_.cancel();
    restoreTask_.cancel();
    previewingPreset.set(std::nullopt);
    if (o) origin.set(*o);
    // The origin is set above this return, so choosing a preset whose settings the pick already
    // has still moves the origin.
    if (look == pick().look && custom == pick().custom) return;
    if (o) {
        const Display& d = display();
        const QString key = drawingKey(*o, d);
        std::optional<QImage> image;
        // A thumbnail in memory is taken before the renderer's stored card. With neither, the
        // present drawing stays up until the new one arrives.
        if (const auto it = thumbnails().find(key); it != thumbnails().end())
            image = it->second.image;
        else
            image = services_.renderer->storedCard(key);
        // The stored card shows at once; nothing counts as drawn, so the real drawing follows without waiting.
        if (image) {
            drawing.set(BuilderImage{*image});
            drawingParts.set(std::nullopt);
            drawn.set(std::nullopt);
            standIn.set(Drawn{Pick{o->look, o->custom}, d.insets, d.size});
        }
    }
    pick.set(Pick{look, custom});
    syncCustomColors();
}

void WallpaperBuilder::syncCustomColors()
{
    using PadColor = Custom::PadColor;
    const Custom& c = pick().custom;
    // A pick without a colour of its own leaves the row's last colour in place, so it can be
    // chosen again.
    if (c.padColor() && c.padColor()->kind() == PadColor::Kind::color) picked.set(*c.padColor());
    const auto colour = [](const std::optional<QString>& raw) -> std::optional<PadColor> {
        if (!raw) return std::nullopt;
        auto parsed = PadColor::fromRawValue(*raw);
        // Values that don't parse, or parse to something without colour components, leave the row
        // as it was.
        if (!parsed || !parsed->components()) return std::nullopt;
        return parsed;
    };
    if (auto dodaz = colour(c.dodaz() ? std::optional(c.dodaz()->rawValue()) : std::nullopt)) pickedDodaz.set(*dodaz);
    if (auto arm = colour(c.armColor())) pickedArm.set(*arm);
}

void WallpaperBuilder::registerUndo(Change change, bool redo)
{
    if (!undoManager_) return;
    std::weak_ptr<int> life = life_;
    undoManager_->registerUndo(undoTarget(), [this, life, redo] {
        if (!life.expired()) performUndo(redo);
    });
    // The action is named after the change, the same name the history keeps for the step.
    undoManager_->setActionName(json::rawValue(change));
}

void WallpaperBuilder::performUndo(bool redo)
{
    auto h = history();
    // The name is read before the step is taken, since redo() or undo() moves the history on and
    // the name would then be another step's.
    const auto name = redo ? h.redoName() : h.undoName();
    const auto draft = redo ? h.redo() : h.undo();
    history.set(std::move(h));
    if (!draft || !name) return;
    // Written straight to the pick: going through recordEdit would add a new step instead of
    // moving along the history.
    pick.set(Pick{draft->look, draft->custom});
    origin.set(draft->origin);
    syncCustomColors();
    // An undo registers a redo and a redo an undo, under the same name.
    registerUndo(*name, !redo);
}

void WallpaperBuilder::announceChange(const Draft& from, const Draft& to, Change change)
{
    if (from == to) return;
    undoNoteMessage.set(changeNote(from, to, change));
    // Two moves in a row give the same text, "Turntable moved"; the count still rises, so the
    // second note can be told from the first.
    undoNoteChangeCount.set(undoNoteChangeCount() + 1);
}

QString WallpaperBuilder::changeNote(const Draft& a, const Draft& b, Change change)
{
    const Custom& x = a.custom;
    const Custom& y = b.custom;
    // An unset desk or mat shows the look's own.
    const LiveWallpaper::OwnParts own = LiveWallpaper::ownParts(b.look);
    switch (change) {
    case Change::background:
        // The pattern is named only when look and desk stayed the same; otherwise the new
        // background is the larger change and is named below.
        if (a.look == b.look && x.desk() == y.desk() && y.pattern() && y.pattern() != x.pattern())
            return "Pattern changed to " + LiveWallpaper::name(*y.pattern());
        if (y.desk()) return "Background changed to " + LiveWallpaper::name(*y.desk());
        if (LiveWallpaper::isSeeThrough(b.look)) return QStringLiteral("Background changed to Your Wallpaper");
        return "Background changed to " + LiveWallpaper::name(own.desk);
    case Change::mat: {
        const QString mat = LiveWallpaper::name(y.pad().value_or(own.pad));
        // The mat's name is used when the mat itself changed, or when neither mat nor colour did.
        // Past this line only the colour differs.
        if (x.pad() != y.pad() || x.padColor() == y.padColor()) return "Mat changed to " + mat;
        if (!y.padColor()) return QStringLiteral("Mat changed to Its Own");
        return "Mat changed to " + y.padColor()->name();
    }
    case Change::record: {
        // An unset style counts as classic, so going from unset to classic is no change of style
        // and the record's colour or label size is looked at next.
        const auto style = [](const Custom& c) { return c.recordStyle().value_or(Custom::RecordStyle::classic); };
        if (style(x) == style(y) && x.dodaz() != y.dodaz()) {
            // No setting and an explicit black read the same.
            if (!y.dodaz() || y.dodaz()->kind() == Custom::Dodaz::Kind::black) return QStringLiteral("Record changed to Black");
            return "Record changed to " + y.dodaz()->name();
        }
        // An unset label size is 1, so going back from 0.8 to unset reads "Record changed to
        // 100%".
        if (style(x) == style(y) && x.labelSize() != y.labelSize())
            return "Record changed to " + percent(y.labelSize().value_or(1));
        return "Record changed to " + LiveWallpaper::name(style(y));
    }
    case Change::turntable:
        // An equal size means only the place changed. A new size is given in percent: 0.75 reads
        // "Turntable changed to 75%".
        if (x.size() == y.size()) return QStringLiteral("Turntable moved");
        return "Turntable changed to " + percent(y.size());
    case Change::arm: {
        const auto shape = [](const Custom& c) { return c.arm().value_or(Custom::Arm::straight); };
        if (shape(x) == shape(y)) {
            // With the shape unchanged, a colour of the arm's own wins over its finish; an unset
            // finish reads as silver.
            if (y.armColor()) return QStringLiteral("Arm changed to Custom");
            return "Arm changed to " + LiveWallpaper::name(y.armFinish().value_or(Custom::ArmFinish::silver));
        }
        return "Arm changed to " + LiveWallpaper::name(shape(y));
    }
    case Change::lamp: {
        const auto& p = x.lamp();
        const auto& q = y.lamp();
        // The direction is named first, even if dimming changed too. With both unchanged, some
        // other lamp value was adjusted.
        if (p.direction() != q.direction()) return "Lamp changed to " + LiveWallpaper::name(q.direction());
        if (p.dimWhenPaused() == q.dimWhenPaused()) return QStringLiteral("Lamp adjusted");
        return q.dimWhenPaused() ? QStringLiteral("Lamp changed to Dim When Paused") : QStringLiteral("Lamp changed to Steady");
    }
    case Change::look:
        // A preset or design goes by its own name; without an origin the look's name is searched
        // by id.
        if (b.origin) return "Look changed to " + b.origin->name;
        for (const auto& look : LiveWallpaper::allLooks())
            if (look.id == b.look) return "Look changed to " + look.name();
        return QStringLiteral("Look changed to Look");
    }
    Q_UNREACHABLE();
}

void WallpaperBuilder::useLook()
{
    UserDefaults& defaults = *services_.defaults;
    const Pick p = pick();
    // A failed write is logged and the steps after it still run.
    const auto report = [](const std::expected<void, QString>& r) {
        if (!r) builderLog().error("Couldn't save the wallpaper: %{public}s", r.error());
    };
    report(LiveWallpaper::save(p.custom, p.look, defaults));
    report(defaults.set(p.look, LiveWallpaper::lookKey()));
    saved.set(p);
    // Switched on last, after the look and its settings have been written, so the wallpaper isn't
    // enabled with the previous ones still stored.
    report(defaults.set(true, LiveWallpaper::enabledKey()));
    changed();
}

void WallpaperBuilder::disappear()
{
    // Comes first, while the undo manager and the history are still in place: a held edit
    // registers its action here, and the removal below takes it away with the others.
    endInteraction();
    outlineTask_.cancel();
    hoverTask_.cancel();
    restoreTask_.cancel();
    if (undoManager_) undoManager_->removeAllActions(undoTarget());
    // The window's undo manager may outlive the builder: nothing of it stays behind. Shown again, the
    // builder is handed its manager anew.
    unwatchUndoManager();
    // Cleared so that setUndoManager, handed the same manager on the next visit, doesn't return
    // early and watches it again.
    undoManager_ = nullptr;
    history.set(LiveWallpaper::DraftHistory());
    desktopItems_->close();
    services_.renderer->forgetDrawings();
    // An empty function replaces the last row's callback, so a colour picked after this no longer
    // reaches the builder.
    colorPanel_->onPick = [](const QColor&) {};
    // A tour outside its builder would point at nothing.
    if (services_.endTour) services_.endTour();
}
