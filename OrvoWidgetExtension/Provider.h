#pragma once
// The one timeline provider of the widgets. Each request rereads the shared folder and turns it into
// entries: one for now and one at each date at which the tonearm has visibly moved (at most eight),
// with a reload at the earlier of the widget reload policy's date and, after a recent "changed-at"
// mark, the arm's reload date. It only reads the folder.

#include "Artwork/ArtworkColor.h"
#include "Artwork/LastPlayed.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Resting/LastPlayedOptions.h"
#include "Resting/RestingScene.h"
#include "Store/SharedStore.h"
#include "Surfaces/AlbumGlow.h"
#include "Surfaces/PlatterSurface.h"
#include "Theme/Theme.h"
#include "WidgetKit.h"

#include <QImage>

#include <mutex>
#include <optional>
#include <vector>

// One timeline entry; all entries of a timeline are equal but for `date`.
struct OrvoEntry {
    Date date;
    PlayerState state;                 // its spin re-based for this entry's spin period
    std::optional<QImage> artwork;     // of the loaded song, or of the last one while it rests on the deck
    std::optional<Theme> theme;        // none: the classic deck
    RestingScene resting;
    bool movesTonearm = false;
    DeckCustomization::Options options;
    std::vector<ArtworkColor> artworkColors;
    std::optional<AlbumGlow> albumGlow;  // only for the afterglow lighting
    PlatterSurface platter = PlatterSurface::machinedAluminium;
    std::optional<QImage> slipmat;
    bool isHostRunning = true;
    LastPlayedOptions lastPlayedOptions;
    std::optional<LastPlayed> lastPlayedSong;  // only while nothing is loaded
    std::vector<QImage> recentCovers;          // at most four, newest first
    ClassicLook classicLook = ClassicLook::classic;
    bool holdsStill = false;
    bool spinsInLowPower = false;
};

// A decoded image kept under its file's modification date; one image at a time, shared by threads.
class ImageCache {
public:
    std::optional<QImage> image(Date modified) const;
    void store(Date modified, const QImage& image);

private:
    mutable std::mutex mutex_;
    std::optional<std::pair<Date, QImage>> entry_;
};

// The process's caches of the cover ("artwork.jpg") and of the slipmat ("slipmat.jpg").
ImageCache& coverCache();
ImageCache& slipmatCache();

// The file's image, from the cache while its modification date is unchanged; nothing when the file
// or its date cannot be read or it does not decode.
std::optional<QImage> cachedImage(const QString& path, ImageCache& cache);

// Whether the stored cover is the song's: the container's state names it as the cover's track.
bool storedArtworkMatches(const QString& trackID, const SharedStore& store);

// The extra entry dates after the entry's, ascending: none when neither the arm nor a progress bar
// moves, in Low Power Mode or while the record holds still.
std::vector<Date> widgetEntryDates(const OrvoEntry& entry, std::optional<Date> changedAt);

struct Provider {
    using Entry = OrvoEntry;

    Entry placeholder(const TimelineProviderContext& context) const;
    void getSnapshot(const TimelineProviderContext& context, std::function<void(Entry)> completion) const;
    void getTimeline(const TimelineProviderContext& context, std::function<void(Timeline<Entry>)> completion) const;

    // The entry for a date, read from the container.
    Entry entry(Date at) const;
    Timeline<Entry> timeline(const TimelineProviderContext& context) const;
};
