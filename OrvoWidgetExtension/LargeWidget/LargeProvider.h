#pragma once
// The large widget's entries: the shared entries, each with the notes of the album now playing (or
// of the last played song) and the last played song while nothing is loaded. The container's note
// caches are read once per track within one timeline.

#include "Notes/AlbumNotes.h"
#include "Provider.h"

#include <mutex>
#include <set>

struct LargeEntry {
    Date date;  // the base entry's
    OrvoEntry base;
    std::optional<AlbumNotes> notes;
    std::optional<LastPlayed> lastPlayed;  // only while no track is loaded
};

// The entry's notes and last played song, read from the container.
LargeEntry largeEntry(const OrvoEntry& base);

// The families whose size has been logged: each is logged the first time it is seen.
class WidgetSizeLog {
public:
    // True, and the size logged, the first time the family is seen.
    bool logsOnce(const TimelineProviderContext& context);

private:
    std::mutex lock_;
    std::set<WidgetFamily> logged_;
};

struct LargeProvider {
    using Entry = LargeEntry;
    Provider provider;

    Entry placeholder(const TimelineProviderContext& context) const;
    void getSnapshot(const TimelineProviderContext& context, std::function<void(Entry)> completion) const;
    void getTimeline(const TimelineProviderContext& context, std::function<void(Timeline<Entry>)> completion) const;
    Timeline<Entry> timeline(const TimelineProviderContext& context) const;

    // The process's log of sizes: the first timeline of each family logs its size.
    static bool logsSizeOnce(const TimelineProviderContext& context);
};
