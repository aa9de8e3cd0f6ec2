/*
 * Holds one lazily made bridge and the memory of its answers in a single static state that every
 * function here shares without a lock. A read is answered from that memory for one second; after
 * that it goes to the bridge, through the advertisement step and back into the memory, failures
 * included. The change test compares the tab's probe text with the previous one and drops the
 * cached read when they differ, so the caller's next read reaches the tab.
 */
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include "Player/MusicPlayer.h"

namespace MusicPlayerScripting {

namespace {

using Failure = BrowserTabBridge::Failure;

constexpr TimeInterval kCacheLifetime = 1.0;

struct State {
    std::shared_ptr<BrowserTabBridge> bridge;
    YouTubeMusicMemory memory;
};

State& state()
{
    static State s;
    return s;
}

// While an advertisement plays in the tab of the last song, the reading keeps naming that song.
YouTubeMusicOutcome passingAdvertisements(YouTubeMusicOutcome outcome)
{
    const auto& song = state().memory.lastSong;
    if (!outcome || !outcome->reading.isAd || !song || !song->tab.isSameTab(outcome->tab)) return outcome;
    // Title, position and duration come from the stored song; the tab supplies only the play state
    // and the advertisement mark.
    BrowserTabBridge::Read kept{outcome->tab, song->reading};
    kept.reading.info.status = outcome->reading.info.status;
    kept.reading.isAd = true;
    return kept;
}

}  // namespace

BrowserTabBridge& youTubeMusicBridge()
{
    auto& s = state();
    if (!s.bridge) s.bridge = BrowserTabBridge::live();
    return *s.bridge;
}

void setYouTubeMusicBridge(std::shared_ptr<BrowserTabBridge> bridge)
{
    // The memory goes with the bridge, since its tab references and cached read came from the
    // previous one.
    state().bridge = std::move(bridge);
    state().memory = {};
}

const YouTubeMusicMemory& youTubeMusicMemory() { return state().memory; }

void clearYouTubeMusicReadCache() { state().memory.lastRead.reset(); }

void noteYouTubeMusicOutcome(const std::optional<Failure>& failure)
{
    // A missing tab clears a stored refusal just as a success does. Unanswered, timed-out and
    // other failures leave the bookkeeping as it was.
    if (!failure || failure->kind() == Failure::Kind::noTab) {
        MusicPlayers::youTubeMusicRefusal().reset();
        MusicPlayers::noteAnswered(MusicPlayer::youTubeMusic);
    } else if (failure->kind() == Failure::Kind::refused) {
        MusicPlayers::youTubeMusicRefusal() = failure->refusal();
        MusicPlayers::noteRefused(MusicPlayer::youTubeMusic);
    }
}

YouTubeMusicOutcome readYouTubeMusic(bool fresh)
{
    YouTubeMusicMemory& m = state().memory;
    const Date now = Date::now();
    if (!fresh && m.lastRead) {
        // A read that seems to come from the future was taken before the clock was set back: expired.
        const TimeInterval age = now.timeIntervalSince(m.lastRead->first);
        // At 0.4 s the stored outcome is repeated, even if it is a failure; at exactly 1.0 s the
        // tab is asked again.
        if (age >= 0 && age < kCacheLifetime) return m.lastRead->second;
    }

    YouTubeMusicOutcome outcome = passingAdvertisements(youTubeMusicBridge().read(m.lastTab));
    MusicPlayers::youTubeMusicTimedOut() = !outcome && outcome.error().kind() == Failure::Kind::timedOut;

    if (outcome) {
        m.lastTab = outcome->tab;
        // An advertisement must not replace the stored song, or there would be nothing left to
        // show in its place.
        if (!outcome->reading.isAd) m.lastSong = *outcome;
        MusicPlayers::youTubeMusicBrowser() = outcome->tab.browser;
    } else {
        switch (outcome.error().kind()) {
        case Failure::Kind::noTab:
            m.lastTab.reset();
            MusicPlayers::youTubeMusicBrowser().reset();
            break;
        case Failure::Kind::refused: MusicPlayers::youTubeMusicBrowser() = outcome.error().refusal()->browser(); break;
        case Failure::Kind::unanswered:
        case Failure::Kind::timedOut:
        case Failure::Kind::other: break;
        }
    }
    // The read finished now, not when it started: the cache and the position count from here.
    m.lastRead = std::make_pair(Date::now(), outcome);
    noteYouTubeMusicOutcome(outcome ? std::nullopt : std::optional<Failure>(outcome.error()));
    return outcome;
}

double youTubeMusicPosition(const YouTubeMusicReading& of)
{
    const auto& lastRead = state().memory.lastRead;
    if (of.info.status != PlaybackInfo::Status::playing || !lastRead) return of.position;
    // A position of 30 read half a second ago gives 30.5. The lower bound keeps a clock that was
    // set back from moving the position backwards.
    return of.position + std::max(0.0, Date::now().timeIntervalSince(lastRead->first));
}

bool youTubeMusicMayHaveChanged()
{
    YouTubeMusicMemory& m = state().memory;
    // Without a successful read there is no tab to probe, and a cached failure is dropped so that
    // it is not repeated.
    if (!m.lastRead || !m.lastRead->second) {
        m.lastRead.reset();
        return true;
    }
    const auto answer = youTubeMusicBridge().probe(m.lastRead->second->tab);
    if (!answer) {
        if (answer.error().kind() == Failure::Kind::timedOut) {
            MusicPlayers::youTubeMusicTimedOut() = true;
            return false;
        }
        MusicPlayers::youTubeMusicTimedOut() = false;
        m.lastRead.reset();
        return true;
    }
    MusicPlayers::youTubeMusicTimedOut() = false;
    // The first probe has nothing to compare with and so counts as a change.
    if (m.lastProbe && *m.lastProbe == *answer) return false;
    m.lastRead.reset();
    m.lastProbe = *answer;
    return true;
}

}  // namespace MusicPlayerScripting
