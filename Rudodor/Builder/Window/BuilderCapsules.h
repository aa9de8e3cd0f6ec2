#pragma once
// The two small capsules over the builder's preview: the first-visit hint ("Click any part to change
// it.") and the undo note that names the last change with its Undo button. Both sit at the bottom
// centre of the preview, move up out of the way of the turntable, and come and go with the same
// motion (a spring, or a short ease with reduce motion on).

#include "UndoNoteTimer.h"

#include "Display/BuilderFirstVisit.h"

#include <State/Binding.h>
#include <State/ViewGraph.h>
#include <Transition.h>
#include <View.h>

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class UserDefaults;

namespace BuilderCapsule {

// The capsule's look around its row.
views::View look(const views::View& row);
views::View messageText(const QString& message);
// How a capsule comes and goes, and how visibility and the place to avoid animate.
views::AnyTransition transition(bool reduceMotion);
views::Animation animation(bool reduceMotion);
// The capsule placed over a preview of `size`, at its measured size; `measured` hears new sizes.
views::View placed(const views::View& capsule, QSizeF size, QSizeF capsuleSize, const std::optional<QRectF>& avoidRect,
                   std::function<void(QSizeF)> measured);
// Over the whole preview: the capsule while it shows, coming and going with its motion.
views::View overlay(bool shows, const views::View& capsule, QSizeF capsuleSize, const std::optional<QRectF>& avoidRect,
                    std::function<void(QSizeF)> measured, bool reduceMotion);

}  // namespace BuilderCapsule

// Names the last change and offers to undo it; goes by itself after `duration` seconds.
struct BuilderUndoNote {
    // What the note keeps between renders: its visibility, its timer and its measured size.
    class Model final : public views::Observable {
    public:
        Model(std::shared_ptr<views::TaskClock> clock, double duration);
        views::Published<bool> internalIsVisible{this, false};
        views::Published<QSizeF> capsuleSize{this, QSizeF(220, 32)};
        // The host's visibility, when it owns it.
        std::optional<views::Binding<bool>> externalIsVisible;
        UndoNoteTimer timer;
        bool visible() const { return externalIsVisible ? externalIsVisible->get() : internalIsVisible(); }
    };
    struct State {
        std::shared_ptr<Model> model;
        bool operator==(const State&) const = default;
    };

    QString message;
    std::optional<QRectF> avoidRect;
    std::function<void()> onUndo;
    double duration = 4;
    std::shared_ptr<views::TaskClock> clock;
    std::optional<views::Binding<bool>> externalIsVisible;

    State makeState() const;
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;
};

// Draws the first-visit hint's capsule over the preview while the coordinator shows it; the
// coordinator runs the schedule and tells the host which part to outline.
struct BuilderFirstVisitHint {
    class Model final : public views::Observable {
    public:
        explicit Model(BuilderFirstVisitCoordinator* coordinator);
        views::Published<QSizeF> capsuleSize{this, QSizeF(200, 32)};
        BuilderFirstVisitCoordinator* coordinator;
        views::Published<bool> showsCapsule{this, false};
        QMetaObject::Connection connection;
        ~Model() override;
    };
    struct State {
        std::shared_ptr<Model> model;
        bool operator==(const State&) const = default;
    };

    BuilderFirstVisitCoordinator::Highlight highlightPart;
    std::optional<QRectF> avoidRect;
    BuilderFirstVisitCoordinator* coordinator = nullptr;

    State makeState() const;
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;
};
