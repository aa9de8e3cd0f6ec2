/*
 * Runs the tour as a small state machine over an active flag, a current step and a map of the tip
 * places on screen. `start` turns the tour on, asks for the gallery and sets the first step after
 * a delay; `advance` then moves to a later step that has a place to show it, and `end` clears the
 * state. A step is set only while the tour is active, and that rule must survive any change here.
 * Getters call `access()` and changes call `changed()`, which is how views that read the guide
 * come to redraw.
 */
#include "NewFeaturesTourGuide.h"

#include "AppDelegate.h"
#include "NotificationCenter.h"
#include "ShellNames.h"
#include "UserDefaults.h"

#include <Input/Gestures.h>

using Step = NewFeaturesTourGuide::Step;

QString NewFeaturesTourGuide::title(Step step)
{
    switch (step) {
    case Step::background: return QStringLiteral("Pick a background");
    case Step::mat: return QStringLiteral("Choose a mat and its color");
    case Step::drag: return QStringLiteral("Drag it into place");
    case Step::save: return QStringLiteral("Save your designs");
    case Step::use: return QStringLiteral("Put it on your desktop");
    }
    return {};
}

QString NewFeaturesTourGuide::symbolName(Step step)
{
    switch (step) {
    case Step::background: return QStringLiteral("photo.on.rectangle.angled");
    case Step::mat: return QStringLiteral("paintpalette");
    case Step::drag: return QStringLiteral("hand.draw");
    case Step::save: return QStringLiteral("square.and.arrow.down");
    case Step::use: return QStringLiteral("desktopcomputer");
    }
    return {};
}

QString NewFeaturesTourGuide::defaultText(Step step)
{
    switch (step) {
    case Step::background: return QStringLiteral("Pick a desk, or Your Wallpaper for your own desktop picture.");
    case Step::mat: return QStringLiteral("Its own color, the album's colors, or one you pick.");
    case Step::drag: return QStringLiteral("Move it around the preview, or ") + views::magnifyWords() + QStringLiteral(" to resize it.");
    case Step::save: return QStringLiteral("Keeps a look under a name, to start from again.");
    case Step::use: return QStringLiteral("Use This Look puts it behind your windows and desktop icons.");
    }
    return {};
}

NewFeaturesTourGuide::NewFeaturesTourGuide(Services services) : s_(std::move(services))
{
    // A missing clock becomes the system's, so `start` has one to hand to its task.
    if (!s_.clock) s_.clock = views::TaskClock::system();
}

NewFeaturesTourGuide::~NewFeaturesTourGuide()
{
    *alive_ = false;
    // The flag is cleared before the tasks are cancelled, so a wait that resumes from here on
    // finds it false and leaves the members alone.
    for (const views::TaskHandle& task : startTasks_) task.cancel();
}

NewFeaturesTourGuide& NewFeaturesTourGuide::shared()
{
    // The services are built inside the initializer, so this runs once, on the first call.
    static NewFeaturesTourGuide guide([] {
        Services s;
        s.defaults = &UserDefaults::standard();
        s.hasApplication = [] { return AppDelegate::current() != nullptr; };
        s.showGallery = [] { NotificationCenter::defaultCenter().post(ShellNames::showGallery()); };
        s.clock = views::TaskClock::system();
        return s;
    }());
    return guide;
}

bool NewFeaturesTourGuide::isActive() const
{
    access();
    return isActive_;
}

std::optional<Step> NewFeaturesTourGuide::step() const
{
    access();
    return step_;
}

const std::map<QUuid, Step>& NewFeaturesTourGuide::anchors() const
{
    access();
    return anchors_;
}

void NewFeaturesTourGuide::setActive(bool active)
{
    // Setting the same value notifies nobody, which spares views a needless redraw.
    if (active == isActive_) return;
    isActive_ = active;
    changed();
}

void NewFeaturesTourGuide::setStep(std::optional<Step> step)
{
    if (step == step_) return;
    step_ = step;
    changed();
}

void NewFeaturesTourGuide::start()
{
    // The shelf is stored before the gallery is asked for, so a gallery that reads the setting on
    // opening finds the Wallpaper shelf. A tour already showing a tip keeps its step.
    setActive(true);
    if (s_.defaults) (void)s_.defaults->set(wallpaperShelf(), galleryShelfKey());
    if (s_.hasApplication && s_.hasApplication() && s_.showGallery) s_.showGallery();
    // The gallery needs a moment to come forward and lay out its Wallpaper shelf before the first tip
    // has a place to point at. A start while a tour runs leaves the earlier wait alone; each one only
    // shows the first tip to a tour that still runs and shows none.
    std::erase_if(startTasks_, [](const views::TaskHandle& task) { return !task.isRunning(); });
    startTasks_.push_back(views::TaskHandle::start(s_.clock, [this, alive = std::weak_ptr<bool>(alive_)](views::TaskContext t) -> views::AsyncTask {
        (void)co_await t.sleep(startDelay);
        // The task holds only a weak pointer, so it doesn't prolong the guide's life; the flag
        // must be checked before any member is read.
        const auto living = alive.lock();
        if (!living || !*living) co_return;
        if (isActive_ && !step_) setStep(Step::background);
    }));
}

bool NewFeaturesTourGuide::offered(Step step) const
{
    for (const auto& [id, offeredStep] : anchors_)
        if (offeredStep == step) return true;
    return false;
}

void NewFeaturesTourGuide::advance()
{
    // Before the first tip has appeared there is nothing to advance from, so the tour ends.
    if (!step_) {
        end();
        return;
    }
    // From `mat` (2) with no place offering `drag` (3), the loop passes on to `save` (4). From
    // `save` it tries `use` (5) and ends the tour if that isn't offered.
    for (int raw = int(*step_) + 1; raw <= stepCount; ++raw) {
        const Step candidate = Step(raw);
        // The mat and the save button are always in the builder; the other places come and go.
        const bool always = candidate == Step::mat || candidate == Step::save;
        if (always || offered(candidate)) {
            setStep(candidate);
            return;
        }
    }
    end();
}

void NewFeaturesTourGuide::end()
{
    if (!isActive_) return;
    // Both fields change before the single notification, so no reader sees a stopped tour with a
    // step. The anchors stay, as their places are still on screen.
    isActive_ = false;
    step_.reset();
    changed();
}

void NewFeaturesTourGuide::setAnchor(const QUuid& anchorID, std::optional<Step> step)
{
    // Several places may offer the same step, each under its own id, so withdrawing one leaves the
    // others.
    if (step) anchors_[anchorID] = *step;
    else anchors_.erase(anchorID);
    changed();
}

void NewFeaturesTourGuide::removeAnchor(const QUuid& anchorID)
{
    anchors_.erase(anchorID);
    changed();
}
