#pragma once
// Follows the media players on the session bus that can be the desktop's own music player and keeps
// the choice of the one followed (DesktopPlayers::choose) from call to call, so that it stays put
// while it plays. The order of the players' changes comes from what the tracker reads at each choice
// and from the players' own change signals, when a listener passes them on.

#include "MprisBus.h"
#include "ScriptError.h"

#include <QString>
#include <QVariantMap>

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class DesktopPlayerTracker {
public:
    // The one tracker of this process's session bus.
    static std::shared_ptr<DesktopPlayerTracker> session();

    // The bus name of the player followed now; nothing when no desktop player is on the bus. Reads
    // the bus (the names, each player's state, and once per player its identity).
    std::expected<std::optional<QString>, ScriptError> choose(const MprisBus& bus);

    // A change a player announced itself (its "PlaybackStatus" among the changed properties).
    void heard(const QString& busName, const QVariantMap& changed);

    // Whether the name was last seen as a desktop player; nothing for a name not met yet.
    std::optional<bool> isDesktopPlayer(const QString& busName) const;

    // The name the chosen player gives itself ("Rhythmbox"), kept after it leaves; nothing until a
    // player has been chosen.
    std::optional<QString> identity() const;
    // The desktop entry the player last chosen names (without ".desktop"); empty when it names none.
    QString desktopEntry() const;
    // Whether any desktop player has been on the bus in this process.
    bool hasSeenPlayer() const;

    // Forgets every player and the choice.
    void forget();

private:
    struct Known {
        bool desktop = false;
        QString identity;
        QString desktopEntry;
        QString status;
        quint64 becamePlaying = 0;
        quint64 changed = 0;
    };
    void note(Known& player, const QString& status);

    mutable std::mutex mutex_;
    std::map<QString, Known> known_;
    std::optional<QString> current_;
    std::optional<QString> identity_;
    QString desktopEntry_;
    bool seen_ = false;
    quint64 order_ = 0;
};
