/*
 * Keeps two stacks of handlers and moves changes between them. run() sets the mode while a handler
 * runs, and registerUndo reads that mode to push the inverse onto the opposite stack; only a
 * registration in normal mode clears the redo stack.
 */
#include "UndoManager.h"

#include <algorithm>

namespace views {

void UndoManager::registerUndo(const void* target, std::function<void()> handler)
{
    // running_ is empty outside run(), so a new change starts unnamed while an inverse inherits
    // the name of the action it reverses.
    Action a{target, std::move(handler), running_};
    switch (mode_) {
    case Mode::undoing: redo_.push_back(std::move(a)); break;
    case Mode::redoing: undo_.push_back(std::move(a)); break;
    case Mode::normal:
        undo_.push_back(std::move(a));
        redo_.clear();
        break;
    }
    notify();
}

void UndoManager::setActionName(const QString& name)
{
    auto& stack = mode_ == Mode::undoing ? redo_ : undo_;
    if (!stack.empty()) stack.back().name = name;
    notify();
}

void UndoManager::undo() { run(undo_, Mode::undoing); }
void UndoManager::redo() { run(redo_, Mode::redoing); }

void UndoManager::run(std::vector<Action>& stack, Mode mode)
{
    if (mode_ != Mode::normal) return;
    // An observer may register an action, or remove itself, while it is told.
    const auto observers = willUndo_;
    for (const auto& [id, observer] : observers) observer();
    // Checked after the observers: one may register the first action to undo, and one that
    // registers before a redo empties redo_, so the redo stops here.
    if (stack.empty()) return;
    Action a = std::move(stack.back());
    stack.pop_back();
    mode_ = mode;
    running_ = a.name;
    a.handler();
    running_.clear();
    mode_ = Mode::normal;
    notify();
}

int UndoManager::addWillUndoObserver(std::function<void()> observer)
{
    const int id = nextObserver_++;
    willUndo_.emplace_back(id, std::move(observer));
    return id;
}

void UndoManager::removeWillUndoObserver(int id)
{
    std::erase_if(willUndo_, [id](const auto& entry) { return entry.first == id; });
}

void UndoManager::removeAllActions()
{
    undo_.clear();
    redo_.clear();
    notify();
}

void UndoManager::removeAllActions(const void* target)
{
    std::erase_if(undo_, [&](const Action& a) { return a.target == target; });
    std::erase_if(redo_, [&](const Action& a) { return a.target == target; });
    notify();
}

}  // namespace views
