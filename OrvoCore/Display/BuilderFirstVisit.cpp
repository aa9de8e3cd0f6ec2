/*
 * Walks the builder's parts as a chain of single-shot timers: each callback highlights one part
 * and schedules the next, and the last one clears the outline and shows the capsule, which a final
 * timer takes down. Every callback carries the number of the timeline that scheduled it and does
 * nothing once `task_` holds another number, so dropping a timeline needs no timer to be
 * cancelled. step() answers from an elapsed time alone, without timers or stored state. The seen
 * flag lives in the user defaults and is consulted only by startIfNeeded().
 */
#include "Display/BuilderFirstVisit.h"

#include "Logger.h"
#include "UserDefaults.h"

#include <QTimer>

#include <cmath>

namespace {

// Negative durations become zero, and so does NaN, because std::max returns its first argument
// when the comparison fails. The rest is cut to whole nanoseconds.
std::chrono::nanoseconds wholeNanoseconds(double seconds)
{
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::max(0.0, seconds) * 1e9));
}

void logIfFailed(const std::expected<void, QString>& written)
{
    // A failed write is only logged, so the hint still runs or ends as usual.
    if (!written) Logger("wallpaper").error("Couldn't store the builder hint flag: %{public}s", written.error());
}

}  // namespace

QString rawValue(BuilderPart part)
{
    switch (part) {
    case BuilderPart::background: return QStringLiteral("Background");
    case BuilderPart::mat: return QStringLiteral("Mat");
    case BuilderPart::record: return QStringLiteral("Record");
    case BuilderPart::turntable: return QStringLiteral("Turntable");
    case BuilderPart::arm: return QStringLiteral("Arm");
    }
    return {};
}

std::optional<BuilderPart> builderPartFromRawValue(const QString& raw)
{
    // Compares against rawValue(), so the names are spelled in one place. The match is
    // case-sensitive: "Mat" is found, "mat" is not.
    for (BuilderPart p : allBuilderParts())
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

const std::vector<BuilderPart>& allBuilderParts()
{
    // builderPartFromRawValue() searches this list too, so a part left out here could not be read
    // back from its name.
    static const std::vector<BuilderPart> parts{BuilderPart::background, BuilderPart::mat, BuilderPart::record,
                                                BuilderPart::turntable, BuilderPart::arm};
    return parts;
}

QString BuilderFirstVisitLogic::defaultsKey() { return QStringLiteral("wallpaperBuilderSeenPartsHint"); }
QString BuilderFirstVisitLogic::capsuleMessage() { return QStringLiteral("Click any part to change it."); }
bool BuilderFirstVisitLogic::hasSeenHint(const UserDefaults& in) { return in.boolForKey(defaultsKey()); }
void BuilderFirstVisitLogic::markSeen(UserDefaults& in) { logIfFailed(in.set(true, defaultsKey())); }
void BuilderFirstVisitLogic::resetSeen(UserDefaults& in) { logIfFailed(in.removeObject(defaultsKey())); }

BuilderFirstVisitSchedule::Step BuilderFirstVisitSchedule::step(double at, const std::vector<BuilderPart>& parts,
                                                                double outlineDuration, double capsuleDuration)
{
    const size_t n = parts.size();
    // With no parts the outline time is skipped altogether: by default the capsule shows until 8
    // s, not 10 s.
    if (n == 0) return at < capsuleDuration ? Step::capsule() : Step::completed();
    // Must come before the division below, since converting a negative double to size_t is
    // undefined.
    if (at < 0) return Step::outlining(parts.front());
    if (at < outlineDuration) {
        // The tiny addend makes up for rounding at a boundary. Five parts in 2 s get 0.4 s each,
        // yet 1.2 / 0.4 comes out just below 3; floor alone would give index 2, while with the
        // addend it gives 3.
        const auto index = size_t(std::floor(at / (outlineDuration / double(n)) + 0.000000001));
        // The addend can also lift a time just short of the end to index n. That falls through to
        // the capsule instead of reading past the last part.
        if (index < n) return Step::outlining(parts[index]);
    }
    return at < outlineDuration + capsuleDuration ? Step::capsule() : Step::completed();
}

BuilderFirstVisitCoordinator::BuilderFirstVisitCoordinator(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults)
{
}

void BuilderFirstVisitCoordinator::setHighlightedPart(std::optional<BuilderPart> part)
{
    if (highlightedPart_ == part) return;
    highlightedPart_ = part;
    emit changed();
}

void BuilderFirstVisitCoordinator::setShowsCapsule(bool shows)
{
    if (showsCapsule_ == shows) return;
    showsCapsule_ = shows;
    emit changed();
}

void BuilderFirstVisitCoordinator::setRunning(bool running)
{
    if (isRunning_ == running) return;
    isRunning_ = running;
    emit changed();
}

void BuilderFirstVisitCoordinator::startIfNeeded(const std::vector<BuilderPart>& parts, Highlight highlight)
{
    if (BuilderFirstVisitLogic::hasSeenHint(defaults_)) return;
    // Stored before the timeline starts, so a hint cut short by cancel() is not offered again.
    BuilderFirstVisitLogic::markSeen(defaults_);
    start(parts, BuilderFirstVisitLogic::totalOutlineDuration, BuilderFirstVisitLogic::capsuleDuration,
          std::move(highlight));
}

void BuilderFirstVisitCoordinator::start(const std::vector<BuilderPart>& parts, double outlineDuration,
                                         double capsuleDuration, Highlight highlight)
{
    // Drops the previous timeline before any signal goes out. Its pending timers still fire, but
    // no longer find their number here.
    task_ = 0;
    setRunning(true);
    setShowsCapsule(false);
    // Numbers only count up from 1, so a late timer from an earlier timeline cannot match the new
    // one, and 0 stays free to mean none.
    const quint64 task = ++lastTask_;
    task_ = task;
    parts_ = parts;
    highlight_ = std::move(highlight);
    capsuleDuration_ = wholeNanoseconds(capsuleDuration);

    if (parts_.empty()) {
        setShowsCapsule(true);
        after(capsuleDuration_, task, [this] {
            setShowsCapsule(false);
            setRunning(false);
            task_ = 0;
        });
        return;
    }
    // Reached only with at least one part, so the division is sound: 2 s over five parts gives 400
    // ms each.
    partDuration_ = wholeNanoseconds(outlineDuration / double(parts_.size()));
    // The first outline comes from the event loop too, so a caller setting up its view is not called back
    // from inside start().
    after(std::chrono::nanoseconds(0), task, [this, task] { outline(0, task); });
}

void BuilderFirstVisitCoordinator::outline(size_t index, quint64 task)
{
    if (task_ != task) return;
    if (index < parts_.size()) {
        setHighlightedPart(parts_[index]);
        if (highlight_) highlight_(parts_[index]);
        after(partDuration_, task, [this, index, task] { outline(index + 1, task); });
        return;
    }
    // The outline goes before the capsule comes, so a listener to `changed` does not see the last
    // part outlined beside the capsule.
    setHighlightedPart(std::nullopt);
    if (highlight_) highlight_(std::nullopt);
    // The caller's callback usually reaches the view that owns this coordinator: holding it past its
    // last use would keep that view alive after its window went.
    highlight_ = nullptr;
    setShowsCapsule(true);
    after(capsuleDuration_, task, [this] {
        setShowsCapsule(false);
        setRunning(false);
        task_ = 0;
    });
}

void BuilderFirstVisitCoordinator::after(std::chrono::nanoseconds delay, quint64 task, std::function<void()> action)
{
    // Passing `this` as the context makes Qt discard the call if the coordinator is destroyed
    // first, which keeps the captured pointers valid. The cast drops fractions of a millisecond:
    // seven parts in 2 s get 285 ms each.
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(delay), Qt::PreciseTimer, this,
                       [this, task, action = std::move(action)] {
                           if (task_ == task) action();
                       });
}

void BuilderFirstVisitCoordinator::stop(const Highlight& highlight)
{
    task_ = 0;
    setHighlightedPart(std::nullopt);
    // Uses the callback passed in, not the stored one, so a caller that passes none is not called
    // back even if start() was given one.
    if (highlight) highlight(std::nullopt);
    highlight_ = nullptr;
    parts_.clear();
    setShowsCapsule(false);
    setRunning(false);
}

void BuilderFirstVisitCoordinator::registerClick(const Highlight& highlight)
{
    stop(highlight);
    BuilderFirstVisitLogic::markSeen(defaults_);
}

void BuilderFirstVisitCoordinator::cancel(const Highlight& highlight) { stop(highlight); }
