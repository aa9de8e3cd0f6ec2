#pragma once
// An MPEG-4 film with one H.264 video track and no sound, written frame by frame from 32-bit BGRA
// pictures (premultiplied, as QImage's ARGB32_Premultiplied lies in memory). The file appears at its
// path only once it is finished; a writer that is cancelled or destroyed unfinished leaves nothing
// there. Not thread-bound, but one thread at a time.

#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <memory>

class ClipWriter {
public:
    // Starts a film of `size` pixels (even sides) at `framesPerSecond`; the error names what failed.
    static std::expected<std::unique_ptr<ClipWriter>, QString> create(const QString& path, QSize size, int framesPerSecond);
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Appends a picture of the film's size, presented at `frameNumber` / framesPerSecond seconds.
    std::expected<void, QString> append(const QImage& frame, qint64 frameNumber);
    // Drains the encoder, closes the file and puts it in place.
    std::expected<void, QString> finish();
    // Drops what was written; nothing is left at the path.
    void cancel();

private:
    struct State;
    explicit ClipWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};
