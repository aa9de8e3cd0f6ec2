/*
 * Keeps a desktop window for each placed widget or control the bundle can show. placements_
 * mirrors the saved file, while slots_ holds the live windows, found by id. A request runs the
 * provider through runRequest and its answer is queued back to the host; for a widget, showCurrent
 * then draws the entry due now and plan sets the timer for the next entry or reload, where fire
 * goes round again. Clicked intents run through performer_ and are followed by a reload. start()
 * comes first: it runs the bundle's init and loads the placements.
 */
#include "WidgetHost.h"

#include "Compositing.h"
#include "HostAutostart.h"
#include "Logger.h"
#include "OpenURLIntent.h"
#include "URLOpener.h"
#include "WidgetChrome.h"
#include "WidgetGallery.h"
#include "WidgetWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const Logger& widgetHostLog()
{
    static const Logger logger("widgets");
    return logger;
}

// An empty name stands for the primary screen, which is how place and moved store it. A name that
// no connected screen has also falls back to the primary.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (!name.isEmpty() && screen->name() == name) return screen;
    return QGuiApplication::primaryScreen();
}

// Inside the screen's free area, as far as the window fits.
QPoint clampedInto(QPoint topLeft, QSize size, const QRect& area)
{
    if (area.isEmpty()) return topLeft;
    // QRect::right() is the last column inside, hence the + 1: in an area from 0 to 1279 a window
    // 170 wide may start at 1110 at most. std::max keeps the upper bound from falling below the
    // lower, which std::clamp requires; a window too wide starts at the left edge.
    const int x = std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

}  // namespace

// One placement that is on the desktop, with either widget or control set. It lives in a
// unique_ptr and keeps its address, because the timer's handler holds a raw pointer to it; the
// timer, being a member, goes when the slot goes.
struct WidgetHost::Slot {
    PlacedWidget placed;
    const WidgetConfiguration* widget = nullptr;
    const ControlConfiguration* control = nullptr;
    WidgetFamily family = WidgetFamily::systemSmall;
    std::unique_ptr<WidgetWindow> window;
    WidgetTimeline timeline;
    std::optional<std::size_t> shownIndex;
    std::optional<Date> shownDate;
    std::optional<TimelineSchedule::Wake> wake;
    // requesting is true from a request until its answer is taken; again records that another ask
    // came in meanwhile. generation numbers the requests, so an answer to an older one can be told
    // apart.
    bool requesting = false;
    bool again = false;
    quint64 generation = 0;
    int requests = 0;
    QTimer timer;

    QSize size() const
    {
        return (control ? WidgetChrome::controlSize() : WidgetFamilies::displaySize(family)).toSize();
    }
};

WidgetHost::WidgetHost(WidgetBundle bundle, Options options, QObject* parent)
    : QObject(parent), bundle_(std::move(bundle)), options_(std::move(options))
{
    if (options_.placementsPath.isEmpty()) options_.placementsPath = WidgetPlacements::defaultPath();
    if (!options_.autostart) {
        options_.autostart = [](bool anyPlaced) {
            if (auto updated = HostAutostart::update(anyPlaced, QCoreApplication::applicationFilePath()); !updated)
                widgetHostLog().error("Couldn't update the widgets' login entry: %{public}s", updated.error());
        };
    }
    if (!options_.compositing) options_.compositing = &Compositing::isRunning;
    // Providers read files and decode images; two at a time keep four widgets quick without crowding.
    requests_.setMaxThreadCount(2);
    if (!options_.runRequest) options_.runRequest = [this](std::function<void()> job) { requests_.start(std::move(job)); };
}

WidgetHost::~WidgetHost()
{
    // Completions of requests still running are posted to this object and dropped with it.
    requests_.waitForDone();
    performer_.waitForDone();
    // The gallery has no parent and holds a reference to this host, so it is deleted here, while
    // the host still exists.
    if (gallery_) delete gallery_.data();
}

// call_once keeps the bundle's init to one run even if start is called again, and it comes before
// start asks a provider for content.
void WidgetHost::start()
{
    std::call_once(initialised_, [this] {
        if (bundle_.init) bundle_.init();
    });
    WidgetPlacements::Loaded loaded = WidgetPlacements::load(options_.placementsPath);
    placements_ = std::move(loaded.widgets);
    rebuild();
    options_.autostart(!placements_.empty());
}

WidgetHost::Slot* WidgetHost::slot(const QString& id) const
{
    for (const auto& s : slots_)
        if (s->placed.id == id) return s.get();
    return nullptr;
}

void WidgetHost::rebuild()
{
    slots_.clear();
    for (const PlacedWidget& placed : placements_)
        if (auto s = makeSlot(placed)) slots_.push_back(std::move(s));
    for (const auto& s : slots_) request(*s);
}

std::unique_ptr<WidgetHost::Slot> WidgetHost::makeSlot(const PlacedWidget& placed)
{
    auto s = std::make_unique<Slot>();
    s->placed = placed;
    if (placed.family == WidgetPlacements::controlFamily()) {
        s->control = bundle_.control(placed.kind);
    } else if (const auto family = WidgetFamilies::fromRawValue(placed.family)) {
        s->family = *family;
        s->widget = bundle_.widget(placed.kind);
        if (s->widget && !s->widget->supports(*family)) s->widget = nullptr;
    }
    // A placement this bundle cannot show stays in the file for a bundle that can.
    if (!s->widget && !s->control) return nullptr;

    s->window = std::make_unique<WidgetWindow>(placed.id, QSizeF(s->size()));
    // What a window list or a screen reader calls it.
    const QString name = s->widget ? s->widget->displayName() : s->control->displayNameText();
    if (!name.isEmpty()) s->window->setWindowTitle(name);
    s->window->setEnvironment(WidgetChrome::environment(s->family, options_.renderingMode));
    const QPainterPath outline = s->widget ? WidgetChrome::cornerShape(s->family) : WidgetChrome::controlShape();
    if (s->widget) s->window->surface().setShapeMask(outline);
    // With nobody to compose the window's clear pixels over the desktop they would show black:
    // the window itself takes the outline's shape.
    if (const auto shape = Compositing::windowShape(outline, options_.compositing())) s->window->setMask(*shape);
    QScreen* screen = screenNamed(placed.screen);
    // The saved position counts from its screen's corner, so it holds wherever that screen lies in
    // the layout. Clamping moves the window; the saved position isn't rewritten here.
    const QPoint wanted = screen->geometry().topLeft() + placed.position.toPoint();
    s->window->move(clampedInto(wanted, s->size(), screen->availableGeometry()));

    const QString id = placed.id;
    const QString kind = placed.kind;
    const bool isControl = s->control != nullptr;
    s->timer.setSingleShot(true);
    // A coarse timer may be off by 5 percent of its interval, which is three minutes in an hour.
    s->timer.setTimerType(Qt::PreciseTimer);
    Slot* raw = s.get();
    connect(&s->timer, &QTimer::timeout, this, [this, raw] { fire(*raw); });
    connect(s->window.get(), &WidgetWindow::intentClicked, this,
            [this, kind, isControl](const views::IntentDescriptor& d) { perform(d, kind, isControl); });
    connect(s->window.get(), &WidgetWindow::urlClicked, this, [this](const QUrl& url) {
        // The bus call may wait for an answer: off the GUI thread, like an intent.
        performer_.perform(std::make_unique<OpenURLIntent>(url));
    });
    connect(s->window.get(), &WidgetWindow::removeRequested, this, [this, id] {
        // After the menu that asked has closed.
        QTimer::singleShot(0, this, [this, id] { remove(id); });
    });
    connect(s->window.get(), &WidgetWindow::galleryRequested, this, [this] { showGallery(); });
    connect(s->window.get(), &WidgetWindow::moved, this, [this, id](QPoint topLeft) { moved(id, topLeft); });
    // WidgetWindow has its own show, which takes a view and hides QWidget's from a plain call.
    s->window->QWidget::show();
    // Without a window manager to honour the hint, the window still starts beneath the others.
    s->window->lower();
    return s;
}

// Asks the provider for fresh content. Five asks while one request is running lead to one more
// request after it, not five.
void WidgetHost::request(Slot& s)
{
    if (s.requesting) {
        // One request at a time per widget; the last ask of a burst is answered after it.
        s.again = true;
        return;
    }
    s.requesting = true;
    s.again = false;
    ++s.requests;
    // The old plan is void from here: neither the timer nor wake() may act on it while an answer
    // is awaited. showCurrent plans anew once a timeline arrives.
    s.timer.stop();
    s.wake.reset();
    const quint64 generation = ++s.generation;
    const QString id = s.placed.id;
    if (s.control) {
        // The job works on a copy of the configuration and carries the id, not the slot, which may
        // be gone by the time it answers.
        const ControlConfiguration control = *s.control;
        options_.runRequest([this, control, id, generation] {
            ControlWidgetButton button = control.current();
            QMetaObject::invokeMethod(this, [this, id, generation, button] { receivedControl(id, generation, button); },
                                      Qt::QueuedConnection);
        });
        return;
    }
    const WidgetConfiguration widget = *s.widget;
    const TimelineProviderContext context{s.family, WidgetFamilies::displaySize(s.family), false};
    options_.runRequest([this, widget, context, id, generation] {
        widget.timeline(context, [this, id, generation](WidgetTimeline timeline) {
            QMetaObject::invokeMethod(
                this, [this, id, generation, timeline = std::move(timeline)]() mutable { received(id, generation, std::move(timeline)); },
                Qt::QueuedConnection);
        });
    });
}

// An answer is dropped if its widget has been removed or a newer request has been made since.
void WidgetHost::received(const QString& id, quint64 generation, WidgetTimeline timeline)
{
    Slot* s = slot(id);
    if (!s || s->generation != generation) return;
    s->requesting = false;
    s->timeline = std::move(timeline);
    // The same index in a new timeline is another entry, so it has to be drawn even if the number
    // hasn't changed.
    s->shownIndex.reset();
    showCurrent(*s);
    if (s->again) request(*s);
}

// A control has no timeline: nothing is planned, and it changes again only when something requests
// it.
void WidgetHost::receivedControl(const QString& id, quint64 generation, ControlWidgetButton button)
{
    Slot* s = slot(id);
    if (!s || s->generation != generation) return;
    s->requesting = false;
    s->window->show(WidgetChrome::control(button, options_.renderingMode), std::nullopt);
    emit contentShown(id);
    if (s->again) request(*s);
}

// Draws only when the current index differs from the one on show, so a repeated call costs no
// redraw. If no entry is current, the window keeps what it had. The next wake is planned in either
// case.
void WidgetHost::showCurrent(Slot& s)
{
    const Date now = Date::now();
    std::vector<Date> dates;
    dates.reserve(s.timeline.entries.size());
    for (const WidgetEntry& e : s.timeline.entries) dates.push_back(e.date);
    const auto index = TimelineSchedule::currentEntry(dates, now);
    if (index && index != s.shownIndex) {
        const WidgetEntry& entry = s.timeline.entries[*index];
        const WidgetContent content = entry.content ? entry.content() : WidgetContent();
        s.window->show(WidgetChrome::framed(content, s.family, options_.renderingMode, s.widget->marginsDisabled(),
                                            WidgetChrome::Corners::cutByWindow), content.url);
        s.shownIndex = index;
        s.shownDate = entry.date;
        emit contentShown(s.placed.id);
    }
    plan(s);
}

void WidgetHost::plan(Slot& s)
{
    std::vector<Date> dates;
    for (const WidgetEntry& e : s.timeline.entries) dates.push_back(e.date);
    const Date now = Date::now();
    s.wake = TimelineSchedule::nextWake(dates, s.timeline.policy, now);
    if (!s.wake) {
        // Nothing is due: the widget sleeps until someone asks it to reload.
        s.timer.stop();
        return;
    }
    // Rounded up so the timer isn't set short of the due time: 0.4 ms left becomes 1, and a date
    // already past becomes 0. The cap is about 12.4 days; a longer wait ends early there and fire
    // plans the rest.
    const double ms = std::ceil((s.wake->at - now) * 1000);
    s.timer.start(int(std::clamp(ms, 0.0, double(INT_MAX / 2))));
}

void WidgetHost::fire(Slot& s)
{
    if (!s.wake) return;
    // A timer may fire a little early; what is not due yet is planned again.
    if (s.wake->at > Date::now()) {
        plan(s);
        return;
    }
    if (s.wake->reload) request(s);
    else showCurrent(s);
}

// Acts on due wakes without waiting for their timers. fire stops or restarts the timer itself, so
// the same wake isn't handled twice.
void WidgetHost::wake()
{
    for (const auto& s : slots_)
        if (s->wake && s->wake->at <= Date::now()) fire(*s);
}

// The reload follows whether or not the intent succeeded, since its result isn't looked at. A
// control's intent refreshes all controls, a widget's just the widgets of its own kind.
void WidgetHost::perform(const views::IntentDescriptor& descriptor, const QString& kind, bool fromControl)
{
    auto intent = bundle_.intents.make(descriptor);
    if (!intent) {
        widgetHostLog().error("A button asked for an intent that can't be made: %{public}s", intent.error());
        return;
    }
    // As the desktop does after a button's intent: the widget (or the controls) ask for what changed.
    performer_.perform(std::move(*intent), [this, kind, fromControl](const std::expected<void, QString>&) {
        if (fromControl) reloadAllControls();
        else reloadTimelines(kind);
    });
}

// Kind and family are checked before anything is stored; the later dereference of fromRawValue
// relies on that check.
std::optional<QString> WidgetHost::place(const QString& kind, const QString& family, std::optional<QPoint> topLeft)
{
    if (family == WidgetPlacements::controlFamily()) {
        if (!bundle_.control(kind)) return std::nullopt;
    } else {
        const auto f = WidgetFamilies::fromRawValue(family);
        const WidgetConfiguration* widget = bundle_.widget(kind);
        if (!f || !widget || !widget->supports(*f)) return std::nullopt;
    }
    PlacedWidget placed;
    placed.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    placed.kind = kind;
    placed.family = family;
    const QSize size = (family == WidgetPlacements::controlFamily() ? WidgetChrome::controlSize()
                                                                    : WidgetFamilies::displaySize(*WidgetFamilies::fromRawValue(family)))
                           .toSize();
    const QPoint corner = topLeft.value_or(freeSpot(size));
    // The window's centre decides the screen. With a second screen starting at x 1920, a control
    // 56 wide at 1900 has its centre at 1928, so it is stored for the second screen at -20, and
    // makeSlot clamps it into the free area.
    QScreen* screen = QGuiApplication::screenAt(corner + QPoint(size.width() / 2, size.height() / 2));
    if (!screen) screen = QGuiApplication::primaryScreen();
    placed.screen = screen == QGuiApplication::primaryScreen() ? QString() : screen->name();
    placed.position = QPointF(corner - screen->geometry().topLeft());
    placements_.push_back(placed);
    save();
    if (auto s = makeSlot(placed)) {
        Slot& added = *s;
        slots_.push_back(std::move(s));
        request(added);
    }
    widgetHostLog().notice("Placed a widget %{public}s (%{public}s)", kind, family);
    emit placementsChanged();
    return placed.id;
}

// Erasing the slot takes its window and timer along. id is read again after the placement is
// erased, so it must not refer into placements_ or a slot.
void WidgetHost::remove(const QString& id)
{
    const auto placed = std::find_if(placements_.begin(), placements_.end(), [&](const PlacedWidget& p) { return p.id == id; });
    if (placed == placements_.end()) return;
    widgetHostLog().notice("Removed a widget %{public}s", placed->kind);
    placements_.erase(placed);
    std::erase_if(slots_, [&](const std::unique_ptr<Slot>& s) { return s->placed.id == id; });
    save();
    emit placementsChanged();
    checkNothingPlaced();
}

// A visible gallery holds the signal back; its closed signal runs this check again. Placements the
// bundle can't show count as placed too.
void WidgetHost::checkNothingPlaced()
{
    if (placements_.empty() && !(gallery_ && gallery_->isVisible())) emit nothingPlaced();
}

void WidgetHost::moved(const QString& id, QPoint topLeft)
{
    Slot* s = slot(id);
    if (!s) return;
    const QSize size = s->size();
    QScreen* screen = QGuiApplication::screenAt(topLeft + QPoint(size.width() / 2, size.height() / 2));
    if (!screen) screen = QGuiApplication::primaryScreen();
    s->placed.screen = screen == QGuiApplication::primaryScreen() ? QString() : screen->name();
    s->placed.position = QPointF(topLeft - screen->geometry().topLeft());
    // The placement is kept twice, in the slot and in placements_. Saving and rebuilding read the
    // latter, so both are changed.
    for (PlacedWidget& p : placements_)
        if (p.id == id) p = s->placed;
    save();
}

void WidgetHost::save()
{
    if (auto saved = WidgetPlacements::save(options_.placementsPath, placements_); !saved)
        widgetHostLog().error("Couldn't save the placed widgets: %{public}s", saved.error());
    options_.autostart(!placements_.empty());
}

// Tries a grid in steps of 16, with taken windows widened by 8 on each side. In a free area of
// 1280 by 800 from the origin, a 56 by 56 control goes to (1200, 24); with that taken, the next
// fits at y 88, as the widened window ends at 87. If nothing is free, the first corner is used
// again.
QPoint WidgetHost::freeSpot(QSize size) const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int margin = 24;
    const int step = 16;
    std::vector<QRect> taken;
    for (const auto& s : slots_) taken.push_back(s->window->geometry().adjusted(-8, -8, 8, 8));
    // Columns from the right edge leftwards, each from the top down: the desktop's own order.
    for (int x = area.right() + 1 - margin - size.width(); x >= area.left() + margin; x -= step) {
        for (int y = area.top() + margin; y + size.height() <= area.bottom() + 1 - margin; y += step) {
            const QRect candidate(QPoint(x, y), size);
            if (std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(candidate); })) return candidate.topLeft();
        }
    }
    return {area.right() + 1 - margin - size.width(), area.top() + margin};
}

void WidgetHost::reloadAllTimelines()
{
    for (const auto& s : slots_)
        if (s->widget) request(*s);
}

void WidgetHost::reloadTimelines(const QString& kind)
{
    for (const auto& s : slots_)
        if (s->widget && s->placed.kind == kind) request(*s);
}

void WidgetHost::reloadAllControls()
{
    for (const auto& s : slots_)
        if (s->control) request(*s);
}

void WidgetHost::reloadRegistration()
{
    widgetHostLog().notice("Reloading the widgets");
    placements_ = WidgetPlacements::load(options_.placementsPath).widgets;
    rebuild();
    options_.autostart(!placements_.empty());
}

// One element for each widget with a window, so a kind placed twice is listed twice; controls are
// left out.
std::vector<WidgetInfo> WidgetHost::currentConfigurations() const
{
    std::vector<WidgetInfo> out;
    for (const auto& s : slots_)
        if (s->widget) out.push_back({s->placed.kind, s->placed.family});
    return out;
}

void WidgetHost::showGallery()
{
    if (!gallery_) {
        gallery_ = new WidgetGallery(*this);
        connect(gallery_.data(), &WidgetGallery::closed, this, [this] { checkNothingPlaced(); });
    }
    gallery_->show();
    gallery_->raise();
    gallery_->activateWindow();
}

// The slot owns the window, so the pointer holds only until remove or rebuild drops that slot.
WidgetWindow* WidgetHost::window(const QString& id) const
{
    const Slot* s = slot(id);
    return s ? s->window.get() : nullptr;
}

std::optional<Date> WidgetHost::shownEntryDate(const QString& id) const
{
    const Slot* s = slot(id);
    return s ? s->shownDate : std::nullopt;
}

std::optional<TimelineSchedule::Wake> WidgetHost::nextWake(const QString& id) const
{
    const Slot* s = slot(id);
    return s ? s->wake : std::nullopt;
}

// Counts a control's requests too, and starts from zero again when a rebuild makes new slots.
int WidgetHost::timelineRequests(const QString& id) const
{
    const Slot* s = slot(id);
    return s ? s->requests : 0;
}

WidgetGallery* WidgetHost::gallery() const { return gallery_.data(); }
