#include "UndoManager.h"

#include <algorithm>

namespace views {

void UndoManager::registerUndo(const void* target, std::function<void()> handler)
{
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
    if (stack.empty() || mode_ != Mode::normal) return;
    Action a = std::move(stack.back());
    stack.pop_back();
    mode_ = mode;
    running_ = a.name;
    a.handler();
    running_.clear();
    mode_ = Mode::normal;
    notify();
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
