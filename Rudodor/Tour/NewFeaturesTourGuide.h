#pragma once
// The guided look at the wallpaper builder's new features: one process-wide object that knows
// whether a tour runs, which tip shows now and which tip places are on screen. Nothing of it is
// kept: a tour lasts until it ends or the program quits. Main thread only.

#include "Date.h"

#include <State/Task.h>
#include <State/ViewGraph.h>

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class UserDefaults;

class NewFeaturesTourGuide final : public views::Observable {
public:
    // In tour order; the raw value is the number the tip's counter shows.
    enum class Step { background = 1, mat = 2, drag = 3, save = 4, use = 5 };
    static constexpr int stepCount = 5;

    static QString title(Step step);
    static QString symbolName(Step step);
    static QString defaultText(Step step);

    struct Services {
        UserDefaults* defaults = nullptr;
        // Whether the running program's application object exists (the gallery can be brought forward).
        std::function<bool()> hasApplication;
        std::function<void()> showGallery;
        std::shared_ptr<views::TaskClock> clock;
    };

    explicit NewFeaturesTourGuide(Services services);
    ~NewFeaturesTourGuide() override;
    // Made on first use with the program's own defaults, notification centre and clock.
    static NewFeaturesTourGuide& shared();

    bool isActive() const;
    std::optional<Step> step() const;
    const std::map<QUuid, Step>& anchors() const;

    // Brings the gallery forward on its Wallpaper shelf; the first tip follows 0.6 s later.
    void start();
    // The next step that can be shown now, or the end of the tour.
    void advance();
    void end();

    // A tip place on screen offers `step` (none withdraws its offer).
    void setAnchor(const QUuid& anchorID, std::optional<Step> step);
    void removeAnchor(const QUuid& anchorID);

    static QString galleryShelfKey() { return QStringLiteral("galleryShelf"); }
    static QString wallpaperShelf() { return QStringLiteral("wallpaper"); }
    static constexpr double startDelay = 0.6;

private:
    void setActive(bool active);
    void setStep(std::optional<Step> step);
    bool offered(Step step) const;

    Services s_;
    bool isActive_ = false;
    std::optional<Step> step_;
    std::map<QUuid, Step> anchors_;
    std::vector<views::TaskHandle> startTasks_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
