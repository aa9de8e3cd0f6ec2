#pragma once
// The seven intents behind every transport button, seek zone and control of the widgets. None talks
// to a player: each asks the running main program to, by sending a playback command under the
// program's per-launch token, and opens "rudodor://" instead when the program does not run or no
// token can be read. Play/pause, shuffle, repeat and seek first write the state they expect, so the
// press shows before the player reports back; next and previous wait (at most 1.5 s) for the new
// track to reach "state.json".

#include "AppIntent.h"
#include "Commands/PlaybackCommand.h"
#include "IntentRegistry.h"
#include "Player/PlayerState.h"

#include <QUrl>

#include <expected>
#include <functional>

struct PlayPauseIntent final : Intent<PlayPauseIntent> {
    static QString identifier() { return QStringLiteral("PlayPauseIntent"); }
    static QString title() { return QStringLiteral("Play or Pause"); }
    std::expected<void, QString> perform() override;
};

struct NextTrackIntent final : Intent<NextTrackIntent> {
    static QString identifier() { return QStringLiteral("NextTrackIntent"); }
    static QString title() { return QStringLiteral("Next Track"); }
    std::expected<void, QString> perform() override;
};

struct PreviousTrackIntent final : Intent<PreviousTrackIntent> {
    static QString identifier() { return QStringLiteral("PreviousTrackIntent"); }
    static QString title() { return QStringLiteral("Previous Track"); }
    std::expected<void, QString> perform() override;
};

struct ShuffleIntent final : Intent<ShuffleIntent> {
    static QString identifier() { return QStringLiteral("ShuffleIntent"); }
    static QString title() { return QStringLiteral("Shuffle"); }
    std::expected<void, QString> perform() override;
};

struct RepeatIntent final : Intent<RepeatIntent> {
    static QString identifier() { return QStringLiteral("RepeatIntent"); }
    static QString title() { return QStringLiteral("Repeat"); }
    std::expected<void, QString> perform() override;
};

struct SeekIntent final : Intent<SeekIntent> {
    static QString identifier() { return QStringLiteral("SeekIntent"); }
    static QString title() { return QStringLiteral("Jump in the Song"); }
    static bool isDiscoverable() { return false; }

    // A fraction of the song: 0 its start, 1 its end.
    IntentParameter<double> fraction{QStringLiteral("fraction"), QStringLiteral("Fraction")};

    SeekIntent() = default;
    explicit SeekIntent(double fraction) { this->fraction.set(fraction); }

    std::vector<IntentParameterBase*> parameterList() override { return {&fraction}; }
    std::expected<void, QString> perform() override;
};

struct SeekStepIntent final : Intent<SeekStepIntent> {
    static QString identifier() { return QStringLiteral("SeekStepIntent"); }
    static QString title() { return QStringLiteral("Step in the Song"); }
    static bool isDiscoverable() { return false; }

    IntentParameter<bool> forward{QStringLiteral("forward"), QStringLiteral("Forward")};

    SeekStepIntent() = default;
    explicit SeekStepIntent(bool forward) { this->forward.set(forward); }

    std::vector<IntentParameterBase*> parameterList() override { return {&forward}; }
    std::expected<void, QString> perform() override;
};

// Adds the seven intents to a bundle's registry.
void registerPlaybackIntents(IntentRegistry& registry);

// The address opened in place of a command the main program cannot take.
QUrl mainProgramURL();

// Sends the command under the token of "command-token" when the main program runs and a valid token
// reads; otherwise opens "rudodor://" and the command is dropped.
void sendPlaybackCommand(const PlaybackCommand& command);

// The state a press is expected to lead to, from the state read and the moment of the press.
using StateChange = std::function<PlayerState(const PlayerState& state, Date now)>;

// Writes "changed-at" and then the predicted "state.json" when the container and a state exist and
// presses may show early for the state's player. True when written, false when it did not try; the
// error of encoding or writing the state otherwise.
std::expected<bool, QString> writeOptimisticState(const StateChange& change);

// Sends `next` or `previous`, then rereads "state.json" every 40 ms until the skip shows or 1.5 s
// have passed.
void waitForSkip(const PlaybackCommand& command);
