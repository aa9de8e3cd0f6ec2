/*
 * Defines the play/pause and next-track controls. For play/pause, the provider reads the store and
 * the host's condition into a WidgetStatus, and the status picks the label. Next track has no
 * changing value and so no provider. Pressing either runs an intent shared with the widgets.
 */
#include "PlaybackControls/PlaybackControls.h"

#include "ExtensionServices.h"
#include "PlaybackIntents.h"
#include "WidgetWords/WidgetWords.h"

WidgetStatus PlayingValueProvider::currentValue() const
{
    const ExtensionServices services = ExtensionServices::shared();
    const auto store = services.store();
    // No store and a store without a saved state come out the same: not playing. The control
    // therefore always has a value to show.
    const PlayerState state = store ? store->load().value_or(PlayerState::notPlaying()) : PlayerState::notPlaying();
    const bool running = services.isHostRunning();
    // Running and having marked its quit are passed separately, since a program that is shutting
    // down can still count as running. Without a store there is no quit mark to read, so false is
    // passed.
    return WidgetStatus::from(state, running, store && store->hostQuit());
}

ControlLabel playPauseLabel(const WidgetStatus& status)
{
    // Only isPlaying counts, so a paused song and no song both show "Play". The label names what a
    // press will do, not the present state.
    if (status.state().isPlaying) return {QStringLiteral("Pause"), QStringLiteral("pause.fill")};
    return {QStringLiteral("Play"), QStringLiteral("play.fill")};
}

ControlConfiguration PlayPauseControl()
{
    return StaticControlConfiguration(QStringLiteral("OrvoPlayPause"), PlayingValueProvider(),
                                      [](const WidgetStatus& status) { return ControlWidgetButton(PlayPauseIntent(), playPauseLabel(status)); })
        .displayName(QStringLiteral("Play or Pause"))
        .description(QStringLiteral("Plays or pauses ") + followedPlayers() + QLatin1Char('.'));
}

ControlConfiguration NextTrackControl()
{
    return StaticControlConfiguration(QStringLiteral("OrvoNextTrack"),
                                      [] {
                                          return ControlWidgetButton(NextTrackIntent(),
                                                                     ControlLabel{QStringLiteral("Next Track"), QStringLiteral("forward.fill")});
                                      })
        .displayName(QStringLiteral("Next Track"))
        .description(QStringLiteral("Skips to the next track in ") + followedPlayers() + QLatin1Char('.'));
}
