#pragma once
// Environment values a window gives the views in it: how to close it, open addresses and other
// windows, its undo manager, and whether controls are enabled.

#include "Environment.h"
#include "EnvironmentValues.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace views {

class UndoManager;

// An action handed down the tree; two are the same when they come from the same owner.
template <typename... Args>
class EnvironmentAction {
public:
    EnvironmentAction() = default;
    EnvironmentAction(std::function<void(Args...)> f) : f_(std::make_shared<std::function<void(Args...)>>(std::move(f))) {}
    void operator()(Args... args) const
    {
        if (f_ && *f_) (*f_)(args...);
    }
    explicit operator bool() const { return f_ && *f_; }
    bool operator==(const EnvironmentAction& o) const { return f_ == o.f_; }

private:
    std::shared_ptr<std::function<void(Args...)>> f_;
};

// Closes the sheet, popover or window the view is in.
using DismissAction = EnvironmentAction<>;
using OpenURLAction = EnvironmentAction<const QUrl&>;
// Opens (or brings forward) the window scene with this id.
using OpenWindowAction = EnvironmentAction<const QString&>;

inline const EnvironmentKey<DismissAction> dismiss{DismissAction(), EnvironmentReach::place};
inline const EnvironmentKey<OpenURLAction> openURL{OpenURLAction()};
inline const EnvironmentKey<OpenWindowAction> openWindow{OpenWindowAction()};
inline const EnvironmentKey<UndoManager*> undoManager{nullptr, EnvironmentReach::place};
inline const EnvironmentKey<bool> isEnabled{true};
// The widget showing the tree, for views that follow its window (the screen it is on).
inline const EnvironmentKey<QPointer<QWidget>> hostWidget{QPointer<QWidget>(), EnvironmentReach::place};
// The reduce-motion setting under the name windows read it by.
inline const EnvironmentKey<bool>& reduceMotion = accessibilityReduceMotion;

}  // namespace views
