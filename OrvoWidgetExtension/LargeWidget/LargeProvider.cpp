/*
 * Turns the shared provider's entries into large ones by adding album notes and the last played
 * song from the store. Snapshots and timelines both go through largeEntry(), while placeholders
 * skip the store. The timeline keeps the shared entries' order, dates and reload policy, and
 * reuses a lookup while the track stays the same.
 */
#include "LargeWidget/LargeProvider.h"

#include "ExtensionServices.h"
#include "Logger.h"

LargeEntry largeEntry(const OrvoEntry& base)
{
    const auto store = ExtensionServices::shared().store();
    LargeEntry e{base.date, base, std::nullopt, std::nullopt};
    if (base.state.trackID) {
        // A loaded track without an album gets no notes, and lastPlayed stays empty whenever a
        // track is loaded.
        if (store && base.state.album) e.notes = store->cachedAlbumNotes(base.state.artist, *base.state.album);
    } else {
        if (store) e.lastPlayed = store->loadLastPlayed();
        // The last played song is looked up by title, so it has to be loaded first.
        if (store && e.lastPlayed) e.notes = store->cachedAlbumNotesByTitle(e.lastPlayed->artist, e.lastPlayed->title);
    }
    return e;
}

LargeEntry LargeProvider::placeholder(const TimelineProviderContext& context) const
{
    const OrvoEntry base = provider.placeholder(context);
    return {base.date, base, std::nullopt, std::nullopt};
}

void LargeProvider::getSnapshot(const TimelineProviderContext&, std::function<void(Entry)> completion) const
{
    completion(largeEntry(provider.entry(Date::now())));
}

void LargeProvider::getTimeline(const TimelineProviderContext& context, std::function<void(Timeline<Entry>)> completion) const
{
    completion(timeline(context));
}

bool WidgetSizeLog::logsOnce(const TimelineProviderContext& context)
{
    bool first = false;
    {
        std::lock_guard guard(lock_);
        // insert() reports whether the family was new, so testing and marking are one step under
        // the lock and two threads can't both get true.
        first = logged_.insert(context.family).second;
    }
    if (first)
        Logger::latency().info("large widget %{public}s is %f × %f pt", WidgetFamilies::rawValue(context.family),
                               context.displaySize.width(), context.displaySize.height());
    return first;
}

bool LargeProvider::logsSizeOnce(const TimelineProviderContext& context)
{
    // Shared by all providers in the process, since the widget system may work with copies of a
    // provider.
    static WidgetSizeLog process;
    return process.logsOnce(context);
}

Timeline<LargeEntry> LargeProvider::timeline(const TimelineProviderContext& context) const
{
    logsSizeOnce(context);
    const Timeline<OrvoEntry> shared = provider.timeline(context);
    Timeline<LargeEntry> out{{}, shared.policy};
    out.entries.reserve(shared.entries.size());
    std::optional<LargeEntry> looked;
    for (const OrvoEntry& base : shared.entries) {
        // Compares with the last lookup only: tracks A, A, B cost two lookups. Two entries without
        // a track compare equal, so an idle run shares one lookup too.
        if (!looked || looked->base.state.trackID != base.state.trackID) {
            looked = largeEntry(base);
            out.entries.push_back(*looked);
        } else {
            out.entries.push_back({base.date, base, looked->notes, looked->lastPlayed});
        }
    }
    return out;
}
