#pragma once
// Judges one reading of the now-playing helper's "get": the printed item must be the track asked for,
// and its picture must not be the one still left over from the album seen before. Remembers that
// album and a hash of its picture between readings.

#include <QByteArray>
#include <QString>

#include <optional>

class NowPlayingCover {
public:
    struct Reference {
        std::optional<QString> album;
        qint64 cover = 0;  // hash of the printed "artworkData" text, stable for the life of the process
        bool operator==(const Reference&) const = default;
    };

    const std::optional<Reference>& last() const { return last_; }
    bool hasReference() const { return last_.has_value(); }
    void forget() { last_.reset(); }

    // The picture's bytes when the reading shows the expected track with a picture that is not left
    // over; nothing otherwise. Updates the reference as it goes.
    std::optional<QByteArray> cover(const QByteArray& output, const QString& bundleID, const QString& title,
                                    const QString& artist, const std::optional<QString>& album);

    static qint64 hash(const QString& artworkText);

private:
    std::optional<Reference> last_;
};
