#pragma once
// A transport command that a widget button sends to the running main program. The command travels
// entirely in a notification name that carries the main program's per-launch token.

#include "Date.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class DistributedNotifying;

class PlaybackCommand {
public:
    enum class Kind { seek, playPause, next, previous, toggleShuffle, toggleRepeat, seekForward, seekBack };

    static PlaybackCommand seek(double fraction) { return PlaybackCommand(Kind::seek, fraction); }
    static PlaybackCommand playPause() { return PlaybackCommand(Kind::playPause); }
    static PlaybackCommand next() { return PlaybackCommand(Kind::next); }
    static PlaybackCommand previous() { return PlaybackCommand(Kind::previous); }
    static PlaybackCommand toggleShuffle() { return PlaybackCommand(Kind::toggleShuffle); }
    static PlaybackCommand toggleRepeat() { return PlaybackCommand(Kind::toggleRepeat); }
    static PlaybackCommand seekForward() { return PlaybackCommand(Kind::seekForward); }
    static PlaybackCommand seekBack() { return PlaybackCommand(Kind::seekBack); }

    // The seventeen commands the main program listens for: the seven plain ones, then a seek to the
    // centre of each zone. A seek to any fraction arrives as the seek to its zone's centre.
    static std::vector<PlaybackCommand> allCases();

    Kind kind() const { return kind_; }
    // The fraction of the song for a seek; 0 for the other commands.
    double fraction() const { return fraction_; }

    // "playPause", "next", …, or "seek." and the zone digit.
    QString commandName() const;
    // "com.brovik.rudodor." + token + "." + the command name.
    QString notificationName(const QString& token) const;

    // Posts the command to the main program only (never broadcast, so other bus clients do not see
    // the token). Nothing but the name travels. A main program that does not listen loses it silently.
    void send(const QString& token) const;
    void send(const QString& token, DistributedNotifying& center) const;

    // The session-bus name the main program owns; commands are delivered to it alone.
    static QString receiverBusName();

    friend bool operator==(const PlaybackCommand& a, const PlaybackCommand& b)
    {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::seek || a.fraction_ == b.fraction_);
    }

private:
    explicit PlaybackCommand(Kind kind, double fraction = 0) : kind_(kind), fraction_(fraction) {}

    Kind kind_;
    double fraction_;
};

// The main program's per-launch command token: 32 lower-case hexadecimal digits.
bool isValidCommandToken(QStringView token);

// Drops a command that arrives while another is being performed, and the same command offered again
// within `repeatWindow` (a double delivery or a bouncing tap).
struct CommandFilter {
    static constexpr TimeInterval repeatWindow = 0.15;

    bool isRunning = false;
    std::optional<std::pair<PlaybackCommand, Date>> last;

    // Every offer becomes `last`, also a refused one, so a burst of taps keeps the window open.
    bool admits(const PlaybackCommand& command, Date at);
};
