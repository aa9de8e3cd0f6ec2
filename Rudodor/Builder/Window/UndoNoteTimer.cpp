#include "UndoNoteTimer.h"

#include <cmath>

UndoNoteTimer::UndoNoteTimer(std::shared_ptr<views::TaskClock> clock, double duration, std::function<void(bool)> setVisible)
    : clock_(std::move(clock)),
      // A duration that is not a finite, non-negative number of seconds would keep the note for ever.
      duration_(std::isfinite(duration) && duration >= 0 ? duration : 0),
      setVisible_(std::move(setVisible))
{
}

UndoNoteTimer::~UndoNoteTimer() { task_.cancel(); }

void UndoNoteTimer::appeared(const QString& message, bool hostOwnsVisibility)
{
    if (!hostOwnsVisibility && !message.isEmpty()) show();
}

void UndoNoteTimer::messageChanged(const QString& message)
{
    if (!message.isEmpty()) show();
}

void UndoNoteTimer::disappeared()
{
    task_.cancel();
    task_ = {};
}

void UndoNoteTimer::show()
{
    setVisible_(true);
    task_.cancel();
    const double seconds = duration_;
    task_ = views::TaskHandle::start(clock_, [this, seconds](views::TaskContext t) -> views::AsyncTask {
        // Only a wait that ran to its end hides the note.
        if (!co_await t.sleep(seconds)) co_return;
        dismiss();
    });
}

void UndoNoteTimer::dismiss()
{
    task_.cancel();
    task_ = {};
    setVisible_(false);
}

void UndoNoteTimer::undo(const std::function<void()>& onUndo, const std::function<void()>& windowUndo)
{
    if (onUndo) onUndo();
    else if (windowUndo) windowUndo();
    dismiss();
}
