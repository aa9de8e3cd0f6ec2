/*
 * Turns a share card into a film by sending one ClipRun back and forth between two threads. The
 * main thread renders the stills and each turned deck; the single worker builds the mask, pastes
 * the deck into the card and feeds ClipWriter. Each step queues the next only when it is done, so
 * the run's images and writer need no lock and only one frame is in flight. Success, failure and
 * cancellation all finish in ClipRun::end on the main thread.
 */
#include "ShareClipExport.h"

#include "ClipWriter.h"
#include "ShareFiles.h"
#include "ShareViews.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>

#include <cmath>

using namespace views;

namespace {

// The clip's masking, compositing and encoding: one worker, so a clip's frames reach the encoder
// in order and two clips never compete for it.
QThreadPool& clipWorker()
{
    // The pool is created on first use and never destroyed, so no destructor waits for a running
    // clip when the program exits.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        // A negative timeout keeps the thread alive while it sits idle during the main thread's
        // renders.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Queued even when called on the main thread, so the work runs from the event loop and never
// inside the caller.
void onMain(std::function<void()> work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); }

}  // namespace

// One clip from its first still to its last frame, hopping between the main thread (renders and
// callbacks) and the worker (everything else).
class ClipRun : public std::enable_shared_from_this<ClipRun> {
public:
    ClipRun(ShareContent content, ShareFormat format, QString path, ShareExport::Progress progress, ShareExport::ClipDone done,
            std::shared_ptr<ClipTask> task)
        : content_(std::move(content)), format_(format), path_(std::move(path)), progress_(std::move(progress)), done_(std::move(done)),
          task_(std::move(task))
    {
    }

    // Rendering needs the main thread, so all three pictures are made here and then moved into the
    // worker's job. The self pointer in each job is what keeps the run alive between steps.
    void begin()
    {
        const double scale = ::scale(format_);
        const QRectF deck = deckFrame(format_);
        auto card = ShareExport::renderStill(View(ShareCardView{content_, format_}), canvas(format_), scale);
        // The deck is rendered once as a still and once as a clip frame at angle 0. Their
        // differences tell the mask where the card's own pixels must stay.
        auto deckStill = ShareExport::renderStill(View(ShareDeck{content_, content_.state, deck.size()}), deck.size(), scale);
        auto first = ShareExport::clipFrame(content_, format_, 0);
        clipWorker().start([self = shared_from_this(), card = std::move(card), deckStill = std::move(deckStill), first = std::move(first)] {
            self->open(card, deckStill, first);
        });
    }

private:
    void open(const std::optional<QImage>& card, const std::optional<QImage>& deckStill, const std::optional<QImage>& first)
    {
        if (!card || !deckStill || !first) return fail({ClipFailure::Kind::renderFailed, {}});
        auto mask = ShareExport::changeMask(*deckStill, *first);
        if (!mask) return fail({ClipFailure::Kind::renderFailed, {}});
        mask_ = std::move(*mask);
        const double scale = ::scale(format_);
        const QSizeF size = canvas(format_) * scale;
        const QRectF deck = deckFrame(format_);
        // The deck's corner is rounded to whole pixels: 40.3 points at scale 2 is 80.6 and becomes
        // 81.
        at_ = QPoint(int(std::lround(deck.x() * scale)), int(std::lround(deck.y() * scale)));
        card_ = card->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        card_.setDevicePixelRatio(1);
        frame_ = card_.copy();
        // Whatever lies at the path goes before the writer starts, so a later failure or
        // cancellation cannot leave an older film there.
        ShareFiles::removeFileOrLink(path_);
        auto writer = ClipWriter::create(path_, QSize(int(size.width()), int(size.height())), ShareClip::framesPerSecond);
        if (!writer) return fail({ClipFailure::Kind::writerFailed, writer.error()});
        writer_ = std::move(*writer);
        onMain([self = shared_from_this()] { self->frame(0); });
    }

    void frame(int n)
    {
        // Checked before every frame and once more before closing. After close has been queued, a
        // cancel no longer changes the outcome. The failure goes through the worker because the
        // writer is used there.
        if (task_->isCancelled()) {
            return clipWorker().start([self = shared_from_this()] { self->fail({ClipFailure::Kind::cancelled, {}}); });
        }
        if (n == ShareClip::frameCount) {
            return clipWorker().start([self = shared_from_this()] { self->close(); });
        }
        // With 180 frames, frame 45 reports 0.25. The closing step returns above, and 1.0 is
        // reported only once the file is in place.
        if (progress_) progress_(double(n) / ShareClip::frameCount);
        auto image = ShareExport::clipFrame(content_, format_, ShareClip::angle(n));
        clipWorker().start([self = shared_from_this(), n, image = std::move(image)] { self->encode(n, image); });
    }

    void encode(int n, const std::optional<QImage>& image)
    {
        // The row copy and the paste below both take their extent from the mask, so a picture of
        // another size ends the clip.
        if (!image || image->size() != mask_.size()) return fail({ClipFailure::Kind::renderFailed, {}});
        // Only the deck's rectangle changes between frames: put the card's pixels back there first.
        const int rowBytes = mask_.width() * 4;
        // Where the mask is between 0 and 255, the paste mixes with what is already in the frame.
        // Without this reset, traces of the previous turn would build up.
        for (int y = 0; y < mask_.height(); ++y)
            std::memcpy(frame_.scanLine(at_.y() + y) + at_.x() * 4, card_.constScanLine(at_.y() + y) + at_.x() * 4, std::size_t(rowBytes));
        ShareExport::composite(frame_, *image, mask_, at_);
        if (auto appended = writer_->append(frame_, n); !appended) return fail({ClipFailure::Kind::writerFailed, appended.error()});
        // The next frame is requested only after this one is encoded, so rendered pictures cannot
        // pile up in memory.
        onMain([self = shared_from_this(), n] { self->frame(n + 1); });
    }

    void close()
    {
        auto finished = writer_->finish();
        // The writer is released before the result is examined. If finish failed, its destructor
        // drops the temporary file and fail finds no writer left to cancel.
        writer_.reset();
        if (!finished) return fail({ClipFailure::Kind::writerFailed, finished.error()});
        onMain([self = shared_from_this()] {
            if (self->progress_) self->progress_(1.0);
            self->end({});
        });
    }

    // On the worker: drops the unfinished film, then reports on the main thread.
    void fail(ClipFailure failure)
    {
        // There is no writer yet when rendering or opening failed, and none any more after close.
        if (writer_) writer_->cancel();
        writer_.reset();
        onMain([self = shared_from_this(), failure] { self->end(std::unexpected(failure)); });
    }

    void end(std::expected<void, ClipFailure> result)
    {
        // Set before the callback, so done already sees the task as finished. The flag is a plain
        // bool, unlike the atomic cancelled_, so it belongs to the main thread.
        task_->finished_ = true;
        if (done_) done_(std::move(result));
    }

    ShareContent content_;
    ShareFormat format_;
    QString path_;
    ShareExport::Progress progress_;
    ShareExport::ClipDone done_;
    std::shared_ptr<ClipTask> task_;
    // The worker's own from here on.
    QImage card_;
    QImage frame_;
    QImage mask_;
    QPoint at_;
    std::unique_ptr<ClipWriter> writer_;
};

namespace ShareExport {

// Differences up to 4 give 255, then each step takes 8 away: 5 gives 247, 35 gives 7, and from 36
// on it is 0. Small rendering noise therefore still lets the frame through.
int maskValue(int d) { return std::clamp(287 - 8 * d, 0, 255); }

QByteArray rgbaBytes(const QImage& image, int width, int height)
{
    QByteArray bytes(qsizetype(width) * height * 4, '\0');
    if (width <= 0 || height <= 0) return bytes;
    // The image draws straight into the byte array. The stride of width * 4 leaves no padding,
    // which changeMask needs to step through the pixels without a break.
    QImage target(reinterpret_cast<uchar*>(bytes.data()), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&target);
    if (!painter.isActive()) return bytes;
    QImage source = image;
    source.setDevicePixelRatio(1);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, width, height), source);
    return bytes;
}

std::optional<QImage> changeMask(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return std::nullopt;
    const int w = a.width();
    const int h = a.height();
    const QByteArray pa = rgbaBytes(a, w, h);
    const QByteArray pb = rgbaBytes(b, w, h);
    QImage mask(w, h, QImage::Format_Grayscale8);
    if (mask.isNull()) return std::nullopt;
    const auto* x = reinterpret_cast<const uchar*>(pa.constData());
    const auto* y = reinterpret_cast<const uchar*>(pb.constData());
    for (int row = 0; row < h; ++row) {
        uchar* out = mask.scanLine(row);
        // x and y run on across row ends because their rows are packed, while the mask's rows may
        // be padded and are fetched one by one.
        for (int col = 0; col < w; ++col, x += 4, y += 4) {
            int d = 0;
            // The largest of the four channel differences counts, alpha included: pixels that
            // differ only by 6 in green give d = 6 and a mask byte of 239.
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(x[c]) - int(y[c])));
            out[col] = uchar(maskValue(d));
        }
    }
    return mask;
}

void composite(QImage& frame, const QImage& deck, const QImage& mask, QPoint at)
{
    const QImage source = deck.format() == QImage::Format_ARGB32_Premultiplied ? deck : deck.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clips the paste at the frame's right and bottom edges. Nothing clips at the left or top, so
    // the position must not be negative.
    const int w = std::min({source.width(), mask.width(), frame.width() - at.x()});
    const int h = std::min({source.height(), mask.height(), frame.height() - at.y()});
    for (int row = 0; row < h; ++row) {
        const auto* s = reinterpret_cast<const quint32*>(source.constScanLine(row));
        const uchar* m = mask.constScanLine(row);
        auto* d = reinterpret_cast<quint32*>(frame.scanLine(at.y() + row)) + at.x();
        for (int col = 0; col < w; ++col) {
            const uint k = m[col];
            if (k == 0) continue;
            // Source over, with the source's coverage scaled by the mask.
            const quint32 sp = s[col];
            // With an opaque source and a mask of 128, alpha is 128 and keep is 127, so a channel
            // of 200 over 100 becomes (25600 + 12700 + 127) / 255 = 150.
            const uint alpha = qAlpha(sp) * k / 255;
            const uint keep = 255 - alpha;
            quint32 out = 0;
            // The colours are premultiplied, so the same sum serves all four bytes, alpha
            // included.
            for (int shift = 0; shift < 32; shift += 8) {
                const uint sc = (sp >> shift) & 0xff;
                const uint dc = (d[col] >> shift) & 0xff;
                const uint c = (sc * k + dc * keep + 127) / 255;
                // alpha is rounded down, so a sum can pass 255: source 200 with mask 103 over 255
                // gives 256. Without the limit, the extra bit would spill into the next channel.
                out |= std::min(c, 255u) << shift;
            }
            d[col] = out;
        }
    }
}

std::shared_ptr<ClipTask> writeClip(const ShareContent& content, ShareFormat format, const QString& path, Progress progress, ClipDone done)
{
    auto task = std::make_shared<ClipTask>();
    auto run = std::make_shared<ClipRun>(content, format, path, std::move(progress), std::move(done), task);
    // The queued job holds the run once this function returns. The caller keeps only the task,
    // which stays valid after the run is gone.
    onMain([run] { run->begin(); });
    return task;
}

}  // namespace ShareExport
