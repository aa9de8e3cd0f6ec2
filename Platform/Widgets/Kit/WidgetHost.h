#pragma once
// The desktop widget host: shows each placed widget of an extension's bundle in a window of its own
// on the desktop, asks its provider for a timeline when it is placed, when a reload is asked for and
// at the timeline's reload date, shows the latest entry whose date has come and draws again at each
// later entry's date; in between only the layer host moves what animates. Controls show as round
// buttons whose value is asked for on placement and on a reload of the controls. Clicks on buttons
// run their intents off the GUI thread; clicks elsewhere open the widget's address.

#include "IntentPerformer.h"
#include "TimelineSchedule.h"
#include "WidgetCenter.h"
#include "WidgetKit.h"
#include "WidgetPlacements.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class WidgetGallery;
class WidgetWindow;

class WidgetHost : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString placementsPath;  // empty: WidgetPlacements::defaultPath()
        // Keeps the host's login entry; empty: HostAutostart for this executable.
        std::function<void(bool anyPlaced)> autostart;
        // Runs a provider request (which may block); empty: a pool thread of the host's.
        std::function<void(std::function<void()>)> runRequest;
        WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
        // Whether clear pixels of a window show the desktop (a compositing manager runs); without
        // one, each window is given its shape. Empty: asked of the display.
        std::function<bool()> compositing;
    };

    WidgetHost(WidgetBundle bundle, Options options, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Runs the bundle's init hook (once), reads the placements and shows them.
    void start();

    const WidgetBundle& bundle() const { return bundle_; }
    const std::vector<PlacedWidget>& placements() const { return placements_; }
    WidgetRenderingMode renderingMode() const { return options_.renderingMode; }

    // Adds a widget of `kind` in `family` (WidgetPlacements::controlFamily() for a control); without
    // a corner, in the first free place from the top right of the primary screen. Nothing when the
    // bundle has no such widget or family.
    std::optional<QString> place(const QString& kind, const QString& family, std::optional<QPoint> topLeft = std::nullopt);
    void remove(const QString& id);

    void reloadAllTimelines();
    void reloadTimelines(const QString& kind);
    void reloadAllControls();
    // Drops every window and what it showed, reads the placements again and asks for everything anew.
    void reloadRegistration();
    // The placed widgets that show (controls are not widgets).
    std::vector<WidgetInfo> currentConfigurations() const;

    void showGallery();
    WidgetGallery* gallery() const;

    // --- What is on screen, for tests and diagnostics ------------------------------------------
    WidgetWindow* window(const QString& id) const;
    std::optional<Date> shownEntryDate(const QString& id) const;
    std::optional<TimelineSchedule::Wake> nextWake(const QString& id) const;
    int timelineRequests(const QString& id) const;
    IntentPerformer& performer() { return performer_; }
    // Acts for every widget whose planned wake has come by Date::now() (the timers call it; a test
    // moves the clock and calls it).
    void wake();

signals:
    void placementsChanged();
    // A widget drew a new entry or a control a new value.
    void contentShown(const QString& id);
    // No widget is placed and no gallery is open: nothing is left to show.
    void nothingPlaced();

private:
    struct Slot;

    Slot* slot(const QString& id) const;
    void rebuild();
    std::unique_ptr<Slot> makeSlot(const PlacedWidget& placed);
    void request(Slot& s);
    void received(const QString& id, quint64 generation, WidgetTimeline timeline);
    void receivedControl(const QString& id, quint64 generation, ControlWidgetButton button);
    void showCurrent(Slot& s);
    void plan(Slot& s);
    void fire(Slot& s);
    void perform(const views::IntentDescriptor& descriptor, const QString& kind, bool fromControl);
    void moved(const QString& id, QPoint topLeft);
    void save();
    QPoint freeSpot(QSize size) const;
    void checkNothingPlaced();

    WidgetBundle bundle_;
    Options options_;
    std::once_flag initialised_;
    std::vector<PlacedWidget> placements_;
    std::vector<std::unique_ptr<Slot>> slots_;
    IntentPerformer performer_;
    QThreadPool requests_;
    QPointer<WidgetGallery> gallery_;
};
