#pragma once
// When the undo note shows and when it goes by itself: every new non-empty message shows it for the
// full duration again, so an older timer never hides a newer note; leaving the screen stops the timer
// without hiding the note.

#include <State/Task.h>

#include <QString>

#include <functional>
#include <memory>

class UndoNoteTimer {
public:
    // `setVisible` writes the visibility in use (the note's own, or the host's binding).
    UndoNoteTimer(std::shared_ptr<views::TaskClock> clock, double duration, std::function<void(bool)> setVisible);
    ~UndoNoteTimer();
    UndoNoteTimer(const UndoNoteTimer&) = delete;
    UndoNoteTimer& operator=(const UndoNoteTimer&) = delete;

    // The note came on screen; a note whose visibility the host owns waits for the host.
    void appeared(const QString& message, bool hostOwnsVisibility);
    void messageChanged(const QString& message);
    void disappeared();
    void show();
    void dismiss();
    // The button: the callback when there is one, else the window's undo; then the note goes.
    void undo(const std::function<void()>& onUndo, const std::function<void()>& windowUndo);
    bool isTiming() const { return task_.isRunning(); }

private:
    std::shared_ptr<views::TaskClock> clock_;
    double duration_;
    std::function<void(bool)> setVisible_;
    views::TaskHandle task_;
};
