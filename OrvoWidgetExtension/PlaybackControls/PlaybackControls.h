#pragma once
// The two controls beside the widgets: play/pause, which shows whether the player plays, and next
// track. Both run the widgets' own intents.

#include "Widgets/WidgetReloads.h"

#include <WidgetKit.h>

// The play/pause control's value, computed on demand from the shared folder.
struct PlayingValueProvider {
    using Value = WidgetStatus;

    WidgetStatus preview = WidgetStatus::live(PlayerState::notPlaying());

    WidgetStatus previewValue() const { return preview; }
    // Live with the stored state while the main program runs and has not marked its quit.
    WidgetStatus currentValue() const;
};

// "Pause" with "pause.fill" while the status's state plays, else "Play" with "play.fill".
ControlLabel playPauseLabel(const WidgetStatus& status);

ControlConfiguration PlayPauseControl();
ControlConfiguration NextTrackControl();
