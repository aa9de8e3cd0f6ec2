#pragma once
// A window's undo stack: a change registers how to undo itself, under a target and an action
// name; undoing runs it (and what it registers goes on the redo stack), redoing the other way.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace views {

class UndoManager {
public:
    // How to undo the change just made to `target`; a new change clears what could be redone.
    void registerUndo(const void* target, std::function<void()> handler);
    // Names the last registered action ("Undo Move", "Redo Move").
    void setActionName(const QString& name);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    QString undoActionName() const { return undo_.empty() ? QString() : undo_.back().name; }
    QString redoActionName() const { return redo_.empty() ? QString() : redo_.back().name; }
    bool isUndoing() const { return mode_ == Mode::undoing; }
    bool isRedoing() const { return mode_ == Mode::redoing; }

    void undo();
    void redo();
    void removeAllActions();
    void removeAllActions(const void* target);

    // Called after every change of the stacks (menus and buttons follow it).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // Told just before an undo or a redo runs, so that an edit still under way (a slider held
    // down) can end and register itself first instead of being passed over. The number removes it.
    int addWillUndoObserver(std::function<void()> observer);
    void removeWillUndoObserver(int id);

private:
    struct Action {
        const void* target;
        std::function<void()> handler;
        QString name;
    };
    enum class Mode { normal, undoing, redoing };
    void run(std::vector<Action>& stack, Mode mode);
    void notify()
    {
        if (changed_) changed_();
    }
    std::vector<Action> undo_;
    std::vector<Action> redo_;
    Mode mode_ = Mode::normal;
    QString running_;  // the name of the action being undone or redone, given to its inverse
    std::function<void()> changed_;
    std::vector<std::pair<int, std::function<void()>>> willUndo_;
    int nextObserver_ = 1;
};

}  // namespace views
