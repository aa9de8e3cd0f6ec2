/*
 * Encodes pictures to H.264 and muxes them into an MP4 that takes its path only on commit. create
 * builds the whole chain, and any early return leaves the clean-up to State's destructor. Each
 * append copies a picture into a padded BGRA frame, scales it to YUV and hands it to
 * State::encode, which passes finished packets to the muxer; from there bytes reach the QSaveFile
 * through the two callbacks. finish has to follow the last append, since it drains the encoder,
 * writes the index and commits. After a successful finish or a cancel, the shared done flag
 * refuses further pictures.
 */
#include "ClipWriter.h"

#include <QSaveFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// FFmpeg writes through these into a save file, so the film only takes the path's place (atomically,
// without following what lies there) once it is complete.
int writeBytes(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<QSaveFile*>(opaque);
    // FFmpeg expects the count written or a negative code, so a short write, as on a full disk, is
    // reported as an I/O error.
    return file->write(reinterpret_cast<const char*>(buffer), size) == size ? size : AVERROR(EIO);
}

// The muxer needs to seek because it goes back to fill in sizes it did not know when it first
// wrote them.
int64_t seekBytes(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<QSaveFile*>(opaque);
    // AVSEEK_FORCE is a flag that may be added to whence, so it is masked off before the cases are
    // compared. AVSEEK_SIZE only asks for the length and must not move the position.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return file->size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += file->pos();
        break;
    case SEEK_END:
        offset += file->size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Returns the new absolute position: SEEK_CUR with offset 20 at position 100 gives 120.
    return file->seek(offset) ? offset : AVERROR(EIO);
}

constexpr int ioBufferSize = 1 << 16;

}  // namespace

// Owns every FFmpeg object. The pointers start null and the free calls accept null, so a State
// abandoned halfway through create is released correctly. The destructor body runs before the
// members are destroyed, so the file still exists while the I/O context that points to it is taken
// down.
struct ClipWriter::State {
    QSize size;
    QSaveFile file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* source = nullptr;  // BGRA, padded as the scaler wants it
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    // Set once the film is committed or cancelled. Until then the destructor drops the temporary
    // file.
    bool done = false;

    explicit State(const QString& path) : file(path) {}
    ~State()
    {
        av_packet_free(&packet);
        av_frame_free(&picture);
        av_frame_free(&source);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        if (format) avformat_free_context(format);
        if (io) {
            // The buffer is freed through the context because FFmpeg may have replaced the one it
            // was given, and avio_context_free does not free it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (!done) file.cancelWriting();
    }

    // Sends a picture (none: the end) and writes every packet the encoder has ready.
    std::expected<void, QString> encode(AVFrame* frame)
    {
        if (int rc = avcodec_send_frame(codec, frame); rc < 0) return std::unexpected(QStringLiteral("encoding: ") + avError(rc));
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another picture, and EOF that it is fully drained.
            // Both are normal ends of the loop, so a successful append may have written no packet
            // yet.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
            if (rc < 0) return std::unexpected(QStringLiteral("encoding: ") + avError(rc));
            // Every picture lasts one tick, the last one too, so the film is exactly its frames long.
            if (packet->duration == 0) packet->duration = 1;
            // The muxer may choose a finer time base than the encoder's when the header is
            // written. From 1/30 to 1/15360, for instance, tick 1 becomes 512; without this step
            // the film would play at the wrong speed.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int wrc = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (wrc < 0) return std::unexpected(QStringLiteral("writing: ") + avError(wrc));
        }
    }
};

ClipWriter::ClipWriter(std::unique_ptr<State> state) : s_(std::move(state)) {}

ClipWriter::~ClipWriter() = default;

std::expected<std::unique_ptr<ClipWriter>, QString> ClipWriter::create(const QString& path, QSize size, int framesPerSecond)
{
    // YUV 4:2:0 stores colour at half the width and height, so 1080 × 1921 is refused. isEmpty
    // also catches zero and negative sides.
    if (size.isEmpty() || size.width() % 2 || size.height() % 2 || framesPerSecond <= 0)
        return std::unexpected(QStringLiteral("a film needs even sides and a frame rate"));
    // The encoder's statistics are no concern of the program's log.
    av_log_set_level(AV_LOG_ERROR);
    auto s = std::make_unique<State>(path);
    s->size = size;
    // The directory is ours alone; no other writer ever touches the file meanwhile.
    s->file.setDirectWriteFallback(false);
    if (!s->file.open(QIODevice::WriteOnly)) return std::unexpected(s->file.errorString());

    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) return std::unexpected(QStringLiteral("no H.264 encoder is installed"));

    // The container is chosen by name and no path is given, because the output goes through the
    // I/O context below.
    if (int rc = avformat_alloc_output_context2(&s->format, nullptr, "mp4", nullptr); rc < 0 || !s->format)
        return std::unexpected(QStringLiteral("MPEG-4 container: ") + avError(rc));
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    s->io = avio_alloc_context(buffer, ioBufferSize, 1, &s->file, nullptr, writeBytes, seekBytes);
    if (!s->io) {
        // Until a context exists nothing else owns the buffer, so this one failure has to free it
        // by hand.
        av_free(buffer);
        return std::unexpected(QStringLiteral("out of memory"));
    }
    s->format->pb = s->io;
    // Marks the I/O context as the caller's, so FFmpeg does not try to close it.
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;

    s->stream = avformat_new_stream(s->format, nullptr);
    s->codec = avcodec_alloc_context3(encoder);
    s->picture = av_frame_alloc();
    s->source = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->stream || !s->codec || !s->picture || !s->source || !s->packet) return std::unexpected(QStringLiteral("out of memory"));

    AVCodecContext* c = s->codec;
    c->width = size.width();
    c->height = size.height();
    // One tick is one picture, so a frame number serves directly as a timestamp: at 30 frames per
    // second, picture 45 appears at 1.5 seconds.
    c->time_base = AVRational{1, framesPerSecond};
    c->framerate = AVRational{framesPerSecond, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // The pictures are sRGB; players read untagged HD video as BT.709 in studio range, so it is
    // converted and tagged that way.
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // MP4 keeps the stream's parameter sets in its header, not in front of key frames. The flag
    // must be set before the encoder is opened.
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A short loop of a still card: a fast preset keeps the clip quick to make at little cost in size.
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    if (int rc = avcodec_open2(c, encoder, nullptr); rc < 0) return std::unexpected(QStringLiteral("H.264 encoder: ") + avError(rc));
    // Copied after opening, since only then does the codec context hold the parameter sets the
    // header needs.
    if (int rc = avcodec_parameters_from_context(s->stream->codecpar, c); rc < 0) return std::unexpected(avError(rc));
    s->stream->time_base = c->time_base;

    s->picture->format = c->pix_fmt;
    s->picture->width = c->width;
    s->picture->height = c->height;
    // Format and size must be set before this call. An alignment of 0 lets FFmpeg choose, so a row
    // may be longer than its pixels need.
    if (int rc = av_frame_get_buffer(s->picture, 0); rc < 0) return std::unexpected(avError(rc));
    s->source->format = AV_PIX_FMT_BGRA;
    s->source->width = c->width;
    s->source->height = c->height;
    if (int rc = av_frame_get_buffer(s->source, 0); rc < 0) return std::unexpected(avError(rc));
    s->scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s->scaler) return std::unexpected(QStringLiteral("no BGRA to YUV conversion"));
    // The 1 and 0 are the ranges: full on the way in, studio on the way out, so black 0 becomes
    // luma 16 and white 255 becomes 235. Brightness stays at 0, and 1 << 16 is a factor of 1.0 for
    // contrast and saturation.
    sws_setColorspaceDetails(s->scaler, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);

    if (int rc = avformat_write_header(s->format, nullptr); rc < 0) return std::unexpected(QStringLiteral("MPEG-4 header: ") + avError(rc));
    s->headerWritten = true;
    return std::unique_ptr<ClipWriter>(new ClipWriter(std::move(s)));
}

std::expected<void, QString> ClipWriter::append(const QImage& frame, qint64 frameNumber)
{
    if (s_->done) return std::unexpected(QStringLiteral("the film is closed"));
    if (frame.size() != s_->size) return std::unexpected(QStringLiteral("a picture of another size"));
    // These three formats share one 32-bit layout, so they pass without conversion. The alpha byte
    // has no counterpart in YUV.
    const QImage bgra = frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32 ||
                                frame.format() == QImage::Format_RGB32
                            ? frame
                            : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The encoder may still hold the previous picture's buffer. This gives the frame a new one in
    // that case, so that a queued picture is not overwritten.
    if (int rc = av_frame_make_writable(s_->picture); rc < 0) return std::unexpected(avError(rc));
    // The scaler reads (and writes) a little past a row's end, so the picture goes into its own
    // padded buffer first.
    const std::size_t rowBytes = std::size_t(bgra.width()) * 4;
    // Rows are copied one at a time because the two strides can differ: 1080 pixels are 4320
    // bytes, but the frame's row may be longer.
    for (int y = 0; y < bgra.height(); ++y) std::memcpy(s_->source->data[0] + y * s_->source->linesize[0], bgra.constScanLine(y), rowBytes);
    sws_scale(s_->scaler, s_->source->data, s_->source->linesize, 0, bgra.height(), s_->picture->data, s_->picture->linesize);
    s_->picture->pts = frameNumber;
    return s_->encode(s_->picture);
}

std::expected<void, QString> ClipWriter::finish()
{
    if (s_->done) return std::unexpected(QStringLiteral("the film is closed"));
    // No picture follows the null frame. If this or a later step fails, done stays false, and
    // cancel or the destructor still drops the file.
    if (auto drained = s_->encode(nullptr); !drained) return drained;
    if (int rc = av_write_trailer(s_->format); rc < 0) return std::unexpected(QStringLiteral("MPEG-4 index: ") + avError(rc));
    avio_flush(s_->io);
    // avio_flush returns nothing, so a failed write shows only in the context's error field. It
    // must be read before the commit, or a truncated film could take the path.
    if (s_->io->error < 0) return std::unexpected(QStringLiteral("writing: ") + avError(s_->io->error));
    if (!s_->file.commit()) return std::unexpected(s_->file.errorString());
    s_->done = true;
    return {};
}

void ClipWriter::cancel()
{
    // Once a film is committed this does nothing, so cancelling late does not remove it.
    if (s_->done) return;
    s_->file.cancelWriting();
    s_->file.commit();  // after cancelWriting this only removes the temporary file
    s_->done = true;
}
