// The looping clip: the mask and compositing maths, and whole clips decoded back with FFmpeg's own
// demuxer and decoder: their size, frame count and length, the card unchanged around the deck, the
// record turning and coming back to where it began, the progress reports, cancellation and failure.

#include "ShareTestSupport.h"

#include "ShareClipExport.h"
#include "ShareViews.h"

#include <QPainter>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

using namespace sharetest;

namespace {

QImage solid(QSize size, QRgb premultiplied)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultiplied);
    return image;
}

// A clip file as a player reads it.
struct DecodedClip {
    int width = 0;
    int height = 0;
    int streams = 0;
    bool h264 = false;
    double seconds = 0;
    std::vector<QImage> frames;  // RGB32, only those asked for
    int frameCount = 0;
};

DecodedClip decode(const QString& path, const std::set<int>& keep)
{
    DecodedClip out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(format, nullptr);
    out.streams = int(format->nb_streams);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return out;
    }
    AVStream* stream = format->streams[index];
    out.width = stream->codecpar->width;
    out.height = stream->codecpar->height;
    out.h264 = stream->codecpar->codec_id == AV_CODEC_ID_H264;
    out.seconds = stream->duration * av_q2d(stream->time_base);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, stream->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* toRGB = nullptr;
    const auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            if (keep.contains(out.frameCount)) {
                toRGB = sws_getCachedContext(toRGB, frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                                             AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
                sws_setColorspaceDetails(toRGB, sws_getCoefficients(SWS_CS_ITU709), 0, sws_getCoefficients(SWS_CS_ITU709), 1, 0, 1 << 16,
                                         1 << 16);
                // The scaler may write a little past a row's end: into a padded picture of its own first.
                AVFrame* bgra = av_frame_alloc();
                bgra->format = AV_PIX_FMT_BGRA;
                bgra->width = frame->width;
                bgra->height = frame->height;
                av_frame_get_buffer(bgra, 64);
                sws_scale(toRGB, frame->data, frame->linesize, 0, frame->height, bgra->data, bgra->linesize);
                QImage rgb(frame->width, frame->height, QImage::Format_RGB32);
                for (int y = 0; y < frame->height; ++y) std::memcpy(rgb.scanLine(y), bgra->data[0] + y * bgra->linesize[0], std::size_t(frame->width) * 4);
                av_frame_free(&bgra);
                out.frames.push_back(rgb);
            }
            ++out.frameCount;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(ctx, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    sws_freeContext(toRGB);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return out;
}

// The mean difference of the three colour channels over a region (pixels).
double meanDifference(const QImage& a, const QImage& b, QRect region)
{
    double sum = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * region.width() * region.height());
}

bool leaveOlderClip(const QString& path)
{
    QFile old(path);
    return old.open(QIODevice::WriteOnly) && old.write("an older clip") > 0;
}

struct ClipRunLog {
    std::vector<double> progress;
    bool progressOffMain = false;
    std::optional<std::expected<void, ClipFailure>> result;
};

class ShareClip : public StoreTest {
protected:
    std::shared_ptr<ClipTask> start(const ShareContent& content, ShareFormat format, const QString& path, ClipRunLog& run,
                                    std::function<void(double)> also = {})
    {
        return ShareExport::writeClip(
            content, format, path,
            [&run, also](double f) {
                run.progress.push_back(f);
                run.progressOffMain = run.progressOffMain || QThread::currentThread() != qApp->thread();
                if (also) also(f);
            },
            [&run](std::expected<void, ClipFailure> r) { run.result = std::move(r); });
    }
    void wait(const ClipRunLog& run) { ASSERT_TRUE(testsupport::waitUntil([&run] { return run.result.has_value(); }, 120'000)); }
    ShareContent content()
    {
        EXPECT_TRUE(store.save(song()));
        EXPECT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
        // Halves of two colours, so a turn of the label shows.
        QImage art = cover(QColor(40, 90, 200));
        QPainter(&art).fillRect(0, 0, 150, 300, QColor(230, 200, 40));
        saveCover(art);
        return load();
    }
    QTemporaryDir out;
};

}  // namespace

TEST(ShareClipMask, ByteFallsFromFullToNoneOverSmallDifferences)
{
    const std::pair<int, int> table[] = {{0, 255}, {1, 255}, {4, 255}, {5, 247}, {6, 239}, {13, 183}, {20, 127},
                                         {34, 15}, {35, 7},   {36, 0},  {37, 0},  {255, 0}};
    for (const auto& [d, byte] : table) EXPECT_EQ(ShareExport::maskValue(d), byte) << d;

    // Each column of b differs from a by d in one channel (alpha included); the largest counts.
    const int ds[] = {0, 4, 5, 35, 36, 200};
    QImage a = solid({6, 2}, qRgba(100, 100, 100, 255));
    QImage b = a.copy();
    for (int x = 0; x < 6; ++x) {
        const int d = ds[x];
        b.setPixel(x, 0, qRgba(100 + std::min(d, 155), 100, 100, 255));  // red up
        b.setPixel(x, 1, qRgba(100 - std::min(d, 100) / 2, 100, 100 - std::min(d, 100), 255));  // blue down more
    }
    const auto mask = ShareExport::changeMask(a, b);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), QImage::Format_Grayscale8);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(mask->constScanLine(0)[x], ShareExport::maskValue(std::min(ds[x], 155))) << x;
        EXPECT_EQ(mask->constScanLine(1)[x], ShareExport::maskValue(std::min(ds[x], 100))) << x;
    }
    // A difference in coverage alone counts too.
    EXPECT_EQ(ShareExport::changeMask(solid({1, 1}, 0xff000000), solid({1, 1}, 0xe0000000))->constScanLine(0)[0], ShareExport::maskValue(0x1f));
    EXPECT_FALSE(ShareExport::changeMask(solid({4, 4}, 0xff000000), solid({4, 5}, 0xff000000)));
}

TEST(ShareClipMask, CompositePastesThroughTheMaskOnlyInsideTheDeckRectangle)
{
    QImage frame = solid({8, 4}, qRgba(0, 0, 200, 255));  // the card: blue
    const QImage deck = [] {
        QImage d = solid({4, 2}, qRgba(200, 0, 0, 255));  // the deck: red
        d.setPixel(3, 1, qRgba(0, 0, 0, 0));             // a transparent corner
        return d;
    }();
    QImage mask(4, 2, QImage::Format_Grayscale8);
    std::memset(mask.bits(), 255, std::size_t(mask.sizeInBytes()));
    mask.scanLine(0)[0] = 0;
    mask.scanLine(0)[1] = 128;
    ShareExport::composite(frame, deck, mask, {2, 1});
    EXPECT_EQ(frame.pixel(0, 0), qRgba(0, 0, 200, 255));  // outside: the card
    EXPECT_EQ(frame.pixel(2, 1), qRgba(0, 0, 200, 255));  // mask 0: the card
    const QRgb half = frame.pixel(3, 1);
    EXPECT_NEAR(qRed(half), 100, 1);
    EXPECT_NEAR(qBlue(half), 100, 1);
    EXPECT_EQ(frame.pixel(4, 2), qRgba(200, 0, 0, 255));  // mask 255: the deck
    EXPECT_EQ(frame.pixel(5, 2), qRgba(0, 0, 200, 255));  // a transparent deck pixel leaves the card
    EXPECT_EQ(frame.pixel(6, 1), qRgba(0, 0, 200, 255));
}

TEST_F(ShareClip, SquareClipLoopsForSixSecondsOverAnUnchangedCard)
{
    const ShareContent c = content();
    const QString path = out.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(leaveOlderClip(path));
    ClipRunLog run;
    start(c, ShareFormat::clip, path, run);
    EXPECT_TRUE(run.progress.empty());  // nothing before the call has returned
    wait(run);
    ASSERT_TRUE(*run.result) << run.result->error().detail.toStdString();

    // Progress: n/180 before each frame, then 1 once the file is complete, all on the main thread.
    ASSERT_EQ(run.progress.size(), 181u);
    for (int n = 0; n < 180; ++n) EXPECT_DOUBLE_EQ(run.progress[std::size_t(n)], n / 180.0);
    EXPECT_EQ(run.progress.back(), 1.0);
    EXPECT_FALSE(run.progressOffMain);

    const DecodedClip clip = decode(path, {0, 45, 90, 179});
    EXPECT_EQ(clip.streams, 1);
    EXPECT_TRUE(clip.h264);
    EXPECT_EQ(clip.width, 1080);
    EXPECT_EQ(clip.height, 1080);
    EXPECT_EQ(clip.frameCount, 180);
    EXPECT_NEAR(clip.seconds, 6.0, 1e-6);
    ASSERT_EQ(clip.frames.size(), 4u);

    // Around the deck every frame is the card still.
    auto card = ShareExport::renderStill(views::View(ShareCardView{c, ShareFormat::clip}), canvas(ShareFormat::clip), 2);
    ASSERT_TRUE(card);
    const QImage still = card->convertToFormat(QImage::Format_RGB32);
    const QRect above(0, 0, 1080, 200), caption(80, 705, 920, 220);
    for (const QImage& frame : clip.frames) {
        EXPECT_LT(meanDifference(frame, still, above), 2.0);
        EXPECT_LT(meanDifference(frame, still, caption), 3.0);
    }
    // In the deck the record turns (a quarter and a half turn differ from the start), and the last
    // frame, two degrees short of a turn, is nearly the first again: the loop closes.
    const QRect record(95 + 44, 208 + 46, 248, 248);
    const double quarter = meanDifference(clip.frames[0], clip.frames[1], record);
    const double closing = meanDifference(clip.frames[0], clip.frames[3], record);
    EXPECT_GT(quarter, 1.0);
    EXPECT_GT(meanDifference(clip.frames[0], clip.frames[2], record), 1.0);
    EXPECT_LT(closing, quarter / 2);
    // The text column of the deck does not turn.
    EXPECT_LT(meanDifference(clip.frames[0], clip.frames[1], QRect(95 + 500, 208 + 100, 300, 60)), 2.0);
}

TEST_F(ShareClip, StoryClipIsTallAndStillSixSeconds)
{
    const ShareContent c = content();
    const QString path = out.filePath(QStringLiteral("story.mp4"));
    ClipRunLog run;
    start(c, ShareFormat::storyClip, path, run);
    wait(run);
    ASSERT_TRUE(*run.result);
    const DecodedClip clip = decode(path, {});
    EXPECT_EQ(clip.width, 1080);
    EXPECT_EQ(clip.height, 1920);
    EXPECT_EQ(clip.frameCount, 180);
    EXPECT_NEAR(clip.seconds, 6.0, 1e-6);
}

TEST_F(ShareClip, CancellingLeavesNoFileAndNeverReportsCompletion)
{
    const ShareContent c = content();
    const QString path = out.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(leaveOlderClip(path));
    ClipRunLog run;
    std::shared_ptr<ClipTask> task;
    task = start(c, ShareFormat::clip, path, run, [&task](double f) {
        if (f >= 10 / 180.0) task->cancel();
    });
    wait(run);
    ASSERT_FALSE(*run.result);
    EXPECT_EQ(run.result->error().kind, ClipFailure::Kind::cancelled);
    EXPECT_TRUE(task->isFinished());
    EXPECT_LE(run.progress.size(), 12u);
    EXPECT_NE(run.progress.back(), 1.0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ShareClip, AWriterThatCannotStartFailsBeforeAnyFrame)
{
    const ShareContent c = content();
    ClipRunLog run;
    start(c, ShareFormat::clip, out.filePath(QStringLiteral("no/such/folder/clip.mp4")), run);
    wait(run);
    ASSERT_FALSE(*run.result);
    EXPECT_EQ(run.result->error().kind, ClipFailure::Kind::writerFailed);
    EXPECT_FALSE(run.result->error().detail.isEmpty());
    EXPECT_TRUE(run.progress.empty());
}
