/*
 * Builds widget timelines from what the shared store holds. entry() loads the player state,
 * derives a WidgetStatus from it, and picks cover, theme, spin, glow and slipmat from the state
 * that status reports. timeline() makes one such entry, copies it to each date from
 * widgetEntryDates(), and settles when to reload. Cover and slipmat go through two process-wide
 * ImageCache objects, so an unchanged file need not be decoded for every request. Without a store,
 * defaults fill the entry.
 */
#include "Provider.h"

#include "ExtensionServices.h"
#include "ImageIO.h"
#include "Logger.h"
#include "Notes/Singles.h"
#include "Record/DodazSpin.h"
#include "Slipmat/Slipmat.h"
#include "Widgets/WidgetReloads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// 33⅓ ÷ 45: a seven-inch single turns faster than an album.
constexpr std::size_t recentCoversRead = 4;
// Far above any cover or mat the main program writes; a larger file is not a picture of ours.
constexpr std::int64_t maxImagePixels = 4096LL * 4096LL;

const QString fallbackThemeID = QStringLiteral("walnutBare");

// Reads the whole file into memory and hands the decoder a limit of 4096 × 4096 = 16,777,216
// pixels. A failed open and a failed decode both give nothing, so callers cannot tell them apart.
std::optional<QImage> decodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    auto image = imaging::decodeImage(file.readAll(), maxImagePixels);
    if (!image) return std::nullopt;
    return *image;
}

bool hasCassetteLayout(const std::optional<Theme>& theme) { return theme && theme->layout.isCassette(); }

// Neither the arm nor a progress bar moves with the song on this deck.
bool nothingFollowsSong(const OrvoEntry& entry)
{
    // A cassette has no arm to move, so movesTonearm counts only for other layouts: a cassette
    // without a progress bar gives true even when movesTonearm is set, and with a bar gives false.
    return !entry.options.showsProgressBar() && (!entry.movesTonearm || hasCassetteLayout(entry.theme));
}

}  // namespace

// ---- Image caches ----

std::optional<QImage> ImageCache::image(Date modified) const
{
    std::lock_guard lock(mutex_);
    // The date is the whole key; no path is compared. Each cache must therefore serve a single
    // file, or two files with equal dates would be mixed up.
    if (entry_ && entry_->first == modified) return entry_->second;
    return std::nullopt;
}

void ImageCache::store(Date modified, const QImage& image)
{
    std::lock_guard lock(mutex_);
    entry_ = std::make_pair(modified, image);
}

ImageCache& coverCache()
{
    static ImageCache cache;
    return cache;
}

ImageCache& slipmatCache()
{
    static ImageCache cache;
    return cache;
}

std::optional<QImage> cachedImage(const QString& path, ImageCache& cache)
{
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    // The date is taken before decoding. If the file is replaced in between, the new picture is
    // stored under the old date, and the next call misses and decodes again; the reverse order
    // could keep an old picture under the new date.
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) return std::nullopt;
    const Date date = Date::fromQDateTime(modified);
    if (auto hit = cache.image(date)) return hit;
    auto decoded = decodeFile(path);
    // A failed decode is not remembered: the cache keeps its earlier entry, and the next call
    // tries the file again.
    if (!decoded) return std::nullopt;
    cache.store(date, *decoded);
    return decoded;
}

bool storedArtworkMatches(const QString& trackID, const SharedStore& store)
{
    const auto state = store.load();
    return state && state->artworkTrackID && *state->artworkTrackID == trackID;
}

std::vector<Date> widgetEntryDates(const OrvoEntry& entry, std::optional<Date> changedAt)
{
    // Checked first, so a deck on which nothing moves gets no extra entries even while a song
    // plays.
    if (nothingFollowsSong(entry)) return {};
    const bool lowPower = isLowPowerModeOn() || entry.holdsStill;
    return entry.state.tonearmEntryDates(entry.date, lowPower, changedAt);
}

// ---- Provider ----

OrvoEntry Provider::placeholder(const TimelineProviderContext&) const
{
    OrvoEntry e;
    e.date = Date::now();
    e.state = PlayerState::notPlaying();
    e.resting = RestingScene::plain();
    e.isHostRunning = true;
    e.lastPlayedOptions = LastPlayedOptions{};
    return e;
}

void Provider::getSnapshot(const TimelineProviderContext&, std::function<void(Entry)> completion) const
{
    // The completion runs before this method returns, with an entry built the same way as the
    // first one of a timeline.
    completion(entry(Date::now()));
}

void Provider::getTimeline(const TimelineProviderContext& context, std::function<void(Timeline<Entry>)> completion) const
{
    completion(timeline(context));
}

OrvoEntry Provider::entry(Date now) const
{
    const ExtensionServices services = ExtensionServices::shared();
    const std::optional<SharedStore> store = services.store();

    const PlayerState state = store ? store->load().value_or(PlayerState::notPlaying()) : PlayerState::notPlaying();
    const bool hostRunning = services.isHostRunning();
    const WidgetStatus status = WidgetStatus::from(state, hostRunning, store && store->hostQuit());
    const LastPlayedOptions lastPlayedOptions = store ? store->loadLastPlayedOptions() : LastPlayedOptions{};
    // A reference into status, which must stay alive to the end of the method. From here on the
    // cover, spin and song follow this state, not the raw one loaded above.
    const PlayerState& current = status.state();

    OrvoEntry e;
    e.date = now;

    // The cover: the loaded song's, else the last song's while it rests on the deck and its cover is kept.
    bool hasCover = false;
    // hasCover means that a cover belongs on the deck, not that its image could be read: it turns
    // true before cachedImage is tried and later decides whether the album glow is loaded.
    if (current.trackID) {
        hasCover = true;
        if (store) e.artwork = cachedImage(store->artworkFileURL(), coverCache());
    } else if (store && lastPlayedOptions.showsCover) {
        // There is one artwork file, and it may already belong to another song, so the last song
        // gets it only if the stored state names that song as the cover's track.
        if (const auto last = store->loadLastPlayed(); last && storedArtworkMatches(last->trackID, *store)) {
            hasCover = true;
            e.artwork = cachedImage(store->artworkFileURL(), coverCache());
        }
    }

    std::optional<QString> themeID;
    // A store without a theme choice gives the fallback ID. Without a store themeID stays unset,
    // and classicLook() below receives it that way.
    if (store) themeID = store->loadThemeID().value_or(fallbackThemeID);
    e.theme = Theme::named(themeID.value_or(QString()));
    e.options = store ? store->loadDeckOptions() : DeckCustomization::Options();

    // Needs e.options from the line above, since the spin period depends on them.
    e.state = current.spinning(spinPeriod(e.options, current), now);

    e.resting = store ? store->loadRestingScene() : RestingScene::plain();
    if (store && hasCover && e.resting.lighting == RestingScene::Lighting::afterglow) e.albumGlow = store->loadAlbumGlow();

    if (store && !current.trackID && lastPlayedOptions.showsCover &&
        (e.resting.beside == RestingScene::Beside::stack || lastPlayedOptions.stacksRecords(e.resting))) {
        const QStringList paths = store->recentCovers(store->loadLastPlayed());
        // Only the first four paths are tried, and a failed one is skipped without a substitute:
        // with five paths and the second unreadable, three images result. They bypass the caches,
        // which hold one image each.
        for (qsizetype i = 0; i < std::min(paths.size(), qsizetype(recentCoversRead)); ++i)
            if (auto image = decodeFile(paths[i])) e.recentCovers.push_back(*image);
    }

    e.platter = store && e.resting.onRecord == RestingScene::OnRecord::away ? store->loadPlatterSurface()
                                                                            : PlatterSurface::machinedAluminium;

    // The slipmat is loaded only for a theme with a platter, or for the classic deck when the
    // record is away.
    const bool looksAtSlipmat = (e.theme && e.theme->hasPlatter()) ||
                                (!e.theme && e.resting.onRecord == RestingScene::OnRecord::away);
    if (store && looksAtSlipmat && store->loadSlipmat()) e.slipmat = cachedImage(store->slipmatFileURL(), slipmatCache());

    if (e.state.updatedAt > Date::distantPast())
        Logger::latency().notice("widget timeline built %.*f ms after Spotify change", 0, (Date::now() - e.state.updatedAt) * 1000.0);

    e.artworkColors = store ? store->loadArtworkColors() : std::vector<ArtworkColor>{};
    // Takes the status's verdict, which was also given the store's quit mark, rather than the bare
    // hostRunning value.
    e.isHostRunning = status.isLive();
    e.lastPlayedOptions = lastPlayedOptions;
    if (!current.trackID && lastPlayedOptions.showsSong && store) e.lastPlayedSong = store->loadLastPlayed();
    e.classicLook = classicLook(themeID);
    const bool covered = store && (store->desktopCovered() || store->hostAway());
    e.holdsStill = status.holdsRecordStill(covered);
    e.spinsInLowPower = store && store->spinsInLowPower();
    e.movesTonearm = e.options.followsSong();
    return e;
}

Timeline<OrvoEntry> Provider::timeline(const TimelineProviderContext& context) const
{
    QElapsedTimer started;
    started.start();
    const std::optional<SharedStore> store = ExtensionServices::shared().store();
    // Read once, so the entry dates, the check on the last entry and the arm reload all work from
    // the same mark.
    const std::optional<Date> changedAt = store ? store->changedAt() : std::nullopt;

    const OrvoEntry first = entry(Date::now());
    std::vector<OrvoEntry> all{first};
    for (Date date : widgetEntryDates(first, changedAt)) {
        OrvoEntry next = first;
        next.date = date;
        all.push_back(std::move(next));
    }
    auto [entries, cut] = ReloadPolicy::capped(std::move(all));
    // Points into entries, so it must not be used once entries is moved out in the return. The
    // list handed to capped() holds at least the first entry.
    const OrvoEntry& last = entries.back();

    // Set when the cap dropped entries or when movement would still follow the last one; otherwise
    // the policy is told that no entries remain to be continued.
    const std::optional<Date> lastEntry =
        cut || !widgetEntryDates(last, changedAt).empty() ? std::optional<Date>(last.date) : std::nullopt;
    const bool away = last.isHostRunning && store && store->hostAway();
    const std::optional<Date> policyDate = ReloadPolicy::after(last.date, lastEntry, last.state.songEnd(), last.state.isPlaying,
                                                               last.isHostRunning, away);

    std::optional<Date> armDate;
    if (!nothingFollowsSong(first) && !isLowPowerModeOn() && !first.holdsStill)
        armDate = first.state.armReload(changedAt, first.date);

    // The earlier date wins: a policy date of 12:05 and an arm date of 12:02 reload at 12:02. With
    // neither, the timeline asks for no reload of its own.
    std::optional<Date> reload = policyDate;
    if (armDate && (!reload || *armDate < *reload)) reload = armDate;

    Logger::latency().notice("widget timeline of %ld entries (%{public}s, %{public}s) built in %ld ms", qint64(entries.size()),
                             first.state.isPlaying ? "playing" : "paused", WidgetFamilies::rawValue(context.family),
                             qint64(started.elapsed()));
    return {std::move(entries), reload ? TimelineReloadPolicy::after(*reload) : TimelineReloadPolicy::never()};
}
