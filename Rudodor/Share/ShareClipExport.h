#pragma once
// The card as a six-second looping film in which the record makes one turn. The card is rendered
// once and only the deck per frame, each pasted into the card through a mask of where the held deck
// differs from the still one; rendering runs on the main thread, masking, compositing and encoding
// on a worker, one frame at a time.

#include "ShareExport.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

// Why a clip was not made.
struct ClipFailure {
    enum class Kind { renderFailed, writerFailed, cancelled };
    Kind kind = Kind::renderFailed;
    QString detail;  // the writer's own words
};

// A clip being written: cancelling it ends it before its next frame with `cancelled`, leaving no file.
class ClipTask {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

private:
    friend class ClipRun;
    std::atomic<bool> cancelled_ = false;
    bool finished_ = false;
};

namespace ShareExport {

// The mask byte for the largest channel difference `d` of two pixels: 255 lets the frame through,
// 0 keeps the card.
int maskValue(int d);
// One byte a pixel (Grayscale8): where the two pictures agree the frame shows through, where they
// differ the card stays, softly at small differences. Nothing for pictures of different sizes.
std::optional<QImage> changeMask(const QImage& a, const QImage& b);
// The picture drawn into a zero-filled width × height buffer, premultiplied RGBA, rows packed.
QByteArray rgbaBytes(const QImage& image, int width, int height);

// Pastes `deck` into `frame` (both premultiplied ARGB32) at `at`, through the mask: a mask byte of
// 255 draws the deck pixel over the card, 0 leaves the card.
void composite(QImage& frame, const QImage& deck, const QImage& mask, QPoint at);

using Progress = std::function<void(double)>;
using ClipDone = std::function<void(std::expected<void, ClipFailure>)>;

// Writes the clip asynchronously: `progress` gets n/180 just before frame n is rendered and 1.0
// once the file is complete; `done` runs once at the end. Both run on the main thread, after this
// returns. The file is in place only after a successful end.
std::shared_ptr<ClipTask> writeClip(const ShareContent& content, ShareFormat format, const QString& path, Progress progress, ClipDone done);

}  // namespace ShareExport
