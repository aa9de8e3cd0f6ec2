/*
 * Answers with the best picture held for the current track and starts the fetch of a better one
 * along the way. A fetch that succeeds runs the waiting callbacks, whose hosts can then ask again.
 * Each size is held for one track at a time.
 */
#include "CoverFeed.h"

#include <QFile>

CoverFeed::CoverFeed(SharedStore store, FetchArtwork fetch) : store_(std::move(store)), fetch_(std::move(fetch)) {}

QString CoverFeed::dataURL(const QByteArray& jpeg)
{
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

std::optional<CoverFeed::Cover> CoverFeed::cover(const PlayerState& state, std::function<void()> whenLarger)
{
    if (!state.hasArtwork() || !state.trackID) return std::nullopt;
    const QString id = *state.trackID;
    if (largeCover_ && largeCover_->trackID == id) return Cover{id + QStringLiteral("@1400"), largeCover_->url};

    askLarge(id, state.player);
    // askLarge has to come first, as it sets fetching_; after a failed fetch that is empty, so no
    // callback is kept.
    if (fetching_ == id && whenLarger) waiting_.push_back(std::move(whenLarger));

    if (!smallCover_ || smallCover_->trackID != id) {
        QFile file(store_.artworkFileURL());
        // If the file can't be opened, the older track's entry stays and the check below rejects
        // it.
        if (file.open(QIODevice::ReadOnly)) smallCover_ = Entry{id, dataURL(file.readAll())};
    }
    if (smallCover_ && smallCover_->trackID == id) return Cover{id + QStringLiteral("@300"), smallCover_->url};
    return std::nullopt;
}

void CoverFeed::askLarge(const QString& trackID, std::optional<MusicPlayer> player)
{
    if (!player || !fetch_ || largeAsked_ == trackID) return;
    // Stays set after a failure, so the same track isn't fetched again on every call.
    largeAsked_ = trackID;
    fetching_ = trackID;
    std::weak_ptr<CoverFeed> weak = weak_from_this();
    fetch_(*player, trackID, largePixels, [weak, trackID](ArtworkResult result) {
        const auto self = weak.lock();
        if (!self) return;
        // Only the fetch still under way speaks for the waiting hosts: an older one that ends late
        // would take the newer track's callers and clear its fetch, and the newer cover would then
        // reach no host.
        if (self->fetching_ != trackID) return;
        self->fetching_.reset();
        std::vector<std::function<void()>> taken;
        taken.swap(self->waiting_);
        if (!result || !result->has_value()) return;
        // Stored before the callbacks run, so a cover() call from one of them finds it.
        self->largeCover_ = Entry{trackID, dataURL(**result)};
        for (const auto& callback : taken) callback();
    });
}
