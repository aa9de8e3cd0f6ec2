/*
 * Decides which media player on the session's MPRIS names is the current one, and remembers what
 * it learned about each. choose() brings the table of known players up to date from the bus and
 * hands the desktop players among them to DesktopPlayers::choose(). Between those calls heard()
 * takes in status changes, and both record them through note(), whose running count order_ tells
 * which change came later. The mutex guards this shared state, and the getters report from it
 * without asking the bus.
 */
#include "DesktopPlayerTracker.h"

#include "BrowserSessions.h"
#include "DesktopPlayers.h"

#include <QSet>

namespace {

const QString kStatus = QStringLiteral("PlaybackStatus");
const QString kPlaying = QStringLiteral("Playing");

// A player that does not name itself is called by its bus name: "org.mpris.MediaPlayer2.mpv" → "Mpv".
QString nameFromBus(const QString& busName)
{
    QString app = BrowserSessions::applicationName(busName);
    if (!app.isEmpty()) app[0] = app[0].toUpper();
    return app;
}

}  // namespace

std::shared_ptr<DesktopPlayerTracker> DesktopPlayerTracker::session()
{
    // Built on the first call and shared by all callers; C++ makes this initialization
    // thread-safe.
    static const auto tracker = std::make_shared<DesktopPlayerTracker>();
    return tracker;
}

// Callers hold the mutex. A repeated status is no change and moves neither stamp. With order_ at
// 4, going to Playing sets both stamps to 5; pausing then sets changed to 6 and leaves
// becamePlaying at 5.
void DesktopPlayerTracker::note(Known& player, const QString& status)
{
    if (status == player.status) return;
    player.status = status;
    player.changed = ++order_;
    if (status == kPlaying) player.becamePlaying = player.changed;
}

std::expected<std::optional<QString>, ScriptError> DesktopPlayerTracker::choose(const MprisBus& bus)
{
    const auto names = bus.names();
    // A failed listing returns before anything is touched, so known players and the last choice
    // survive it.
    if (!names) return std::unexpected(names.error());
    std::lock_guard lock(mutex_);

    const QSet<QString> present(names->begin(), names->end());
    // Players that left are forgotten, so a name that comes back is asked about afresh.
    for (auto it = known_.begin(); it != known_.end();)
        it = present.contains(it->first) ? std::next(it) : known_.erase(it);

    std::vector<DesktopPlayers::Candidate> candidates;
    for (const QString& name : *names) {
        auto it = known_.find(name);
        if (it == known_.end()) {
            Known k;
            const auto entry = bus.property(name, MprisBus::rootInterface(), QStringLiteral("DesktopEntry"));
            // Nothing is stored for it, so it is asked again if a later listing still has it.
            // Other errors just leave the desktop entry empty.
            if (!entry && entry.error().number == ScriptErrorNumber::applicationNotRunning) continue;  // gone already
            k.desktopEntry = entry ? entry->toString() : QString();
            // The process lookup is passed as a function, so it costs a bus call only if the check
            // runs it.
            k.desktop = DesktopPlayers::isDesktopPlayer({name, k.desktopEntry, [&bus, &name] {
                                                             const auto pid = bus.ownerProcess(name);
                                                             return pid ? BrowserSessions::processNames(*pid) : QStringList();
                                                         }});
            if (k.desktop) {
                const auto identity = bus.property(name, MprisBus::rootInterface(), QStringLiteral("Identity"));
                k.identity = identity ? identity->toString().trimmed() : QString();
                if (k.identity.isEmpty()) k.identity = nameFromBus(name);
            }
            // Players that are not desktop players are stored too, which spares asking about them
            // on each call.
            it = known_.emplace(name, std::move(k)).first;
        }
        Known& player = it->second;
        if (!player.desktop) continue;
        const auto status = bus.property(name, MprisBus::playerInterface(), kStatus);
        // After an error other than the two below, the player stays a candidate with its last
        // known status.
        if (status) note(player, status->toString());
        else if (status.error().number == ScriptErrorNumber::applicationNotRunning ||
                 status.error().number == ScriptErrorNumber::connectionInvalid)
            continue;  // it left while we looked
        candidates.push_back({name, player.status == kPlaying, player.becamePlaying, player.changed});
    }

    current_ = DesktopPlayers::choose(candidates, current_);
    // When no player is chosen, the identity and desktop entry of the last one are kept, although
    // current_ is empty.
    if (current_) {
        const Known& chosen = known_.at(*current_);
        identity_ = chosen.identity;
        desktopEntry_ = chosen.desktopEntry;
        seen_ = true;
    }
    return current_;
}

void DesktopPlayerTracker::heard(const QString& busName, const QVariantMap& changed)
{
    const auto status = changed.find(kStatus);
    if (status == changed.end()) return;
    std::lock_guard lock(mutex_);
    const auto it = known_.find(busName);
    // An unknown name is ignored here, since choose() reads the status itself when it first meets
    // the player.
    if (it != known_.end() && it->second.desktop) note(it->second, status->toString());
}

std::optional<bool> DesktopPlayerTracker::isDesktopPlayer(const QString& busName) const
{
    std::lock_guard lock(mutex_);
    const auto it = known_.find(busName);
    // Nothing means that choose() holds no verdict on this name, which differs from a known "no".
    if (it == known_.end()) return std::nullopt;
    return it->second.desktop;
}

std::optional<QString> DesktopPlayerTracker::identity() const
{
    std::lock_guard lock(mutex_);
    return identity_;
}

QString DesktopPlayerTracker::desktopEntry() const
{
    std::lock_guard lock(mutex_);
    return desktopEntry_;
}

bool DesktopPlayerTracker::hasSeenPlayer() const
{
    std::lock_guard lock(mutex_);
    return seen_;
}

void DesktopPlayerTracker::forget()
{
    std::lock_guard lock(mutex_);
    // order_ is not reset, so later stamps keep rising.
    known_.clear();
    current_.reset();
    identity_.reset();
    desktopEntry_.clear();
    seen_ = false;
}
