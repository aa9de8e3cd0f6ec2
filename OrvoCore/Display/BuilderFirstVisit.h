#pragma once
// The wallpaper builder's first-visit hint: the preview outlines its parts one after another, then a
// capsule says "Click any part to change it.". It runs once per user; a click on any part ends it.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class UserDefaults;

enum class BuilderPart { background, mat, record, turntable, arm };

// The part's name, which is also its id and stored value.
QString rawValue(BuilderPart part);
std::optional<BuilderPart> builderPartFromRawValue(const QString& raw);
// In outline order.
const std::vector<BuilderPart>& allBuilderParts();

namespace BuilderFirstVisitLogic {

QString defaultsKey();  // "wallpaperBuilderSeenPartsHint"
constexpr double totalOutlineDuration = 2;  // seconds for all parts together
constexpr double capsuleDuration = 8;
QString capsuleMessage();  // "Click any part to change it."

bool hasSeenHint(const UserDefaults& in);
void markSeen(UserDefaults& in);
void resetSeen(UserDefaults& in);

}  // namespace BuilderFirstVisitLogic

namespace BuilderFirstVisitSchedule {

struct Step {
    enum class Kind { outlining, capsule, completed };
    Kind kind = Kind::completed;
    std::optional<BuilderPart> part;  // the part outlined

    static Step outlining(BuilderPart part) { return {Kind::outlining, part}; }
    static Step capsule() { return {Kind::capsule, std::nullopt}; }
    static Step completed() { return {Kind::completed, std::nullopt}; }
    bool operator==(const Step&) const = default;
};

// What shows `at` seconds after the start, for callers that drive the hint from their own clock. A time
// exactly on a boundary belongs to the next part.
Step step(double at, const std::vector<BuilderPart>& parts, double outlineDuration = BuilderFirstVisitLogic::totalOutlineDuration,
          double capsuleDuration = BuilderFirstVisitLogic::capsuleDuration);

}  // namespace BuilderFirstVisitSchedule

// Runs the hint's timeline for the builder's overlay on the main thread. `changed` is emitted whenever
// a field takes a new value. A timeline ends with its coordinator: no callback is made after that.
class BuilderFirstVisitCoordinator : public QObject {
    Q_OBJECT
public:
    using Highlight = std::function<void(std::optional<BuilderPart>)>;

    explicit BuilderFirstVisitCoordinator(UserDefaults& defaults, QObject* parent = nullptr);

    std::optional<BuilderPart> highlightedPart() const { return highlightedPart_; }
    bool showsCapsule() const { return showsCapsule_; }
    bool isRunning() const { return isRunning_; }
    // A timeline is scheduled.
    bool hasTask() const { return task_ != 0; }

    // Runs the hint only when it has never been seen, marking it seen first.
    void startIfNeeded(const std::vector<BuilderPart>& parts, Highlight highlight);
    // Runs the hint now, whatever the seen flag; a running timeline is dropped.
    void start(const std::vector<BuilderPart>& parts, double outlineDuration, double capsuleDuration, Highlight highlight);
    // The user clicked a part: the hint ends and counts as seen.
    void registerClick(const Highlight& highlight = {});
    // Ends the hint without marking it seen.
    void cancel(const Highlight& highlight = {});

signals:
    void changed();

private:
    void setHighlightedPart(std::optional<BuilderPart> part);
    void setShowsCapsule(bool shows);
    void setRunning(bool running);
    void stop(const Highlight& highlight);
    // Runs `action` after `delay` unless the timeline `task` has been dropped meanwhile.
    void after(std::chrono::nanoseconds delay, quint64 task, std::function<void()> action);
    void outline(size_t index, quint64 task);

    UserDefaults& defaults_;
    std::optional<BuilderPart> highlightedPart_;
    bool showsCapsule_ = false;
    bool isRunning_ = false;
    quint64 task_ = 0;  // the running timeline, 0 when none
    quint64 lastTask_ = 0;
    std::vector<BuilderPart> parts_;
    std::chrono::nanoseconds partDuration_{0};
    std::chrono::nanoseconds capsuleDuration_{0};
    Highlight highlight_;
};
