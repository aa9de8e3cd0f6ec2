#pragma once
// What the program and its preview process say to each other over the child's standard input and
// output: each message is its length (4 bytes, big-endian) and then that many bytes of a data stream.
// The program asks for a card or a drawing under an id of its own, or has the drawing page let go;
// the child answers each id once, with the picture as raw pixels (for a card also its file's bytes,
// for a drawing its parts), or with nothing. A message that does not read back whole is refused whole.

#include "Host/RunningCopies.h"
#include "PreviewPages.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace PreviewProtocol {

// The private switch that makes `rudodor` the preview process.
inline constexpr const char* childSwitch = RunningCopies::previewProcessSwitch;

// Far more than a picture of the largest display at twice the scale; a longer message is a broken stream.
inline constexpr quint32 maxMessage = 256u * 1024 * 1024;

enum class Kind : quint8 { card = 1, drawing = 2, forgetDrawing = 3 };

struct Ask {
    Kind kind = Kind::card;
    quint64 id = 0;
    PreviewPages::Request request;
};

struct Answer {
    quint64 id = 0;
    std::optional<QImage> image;
    std::optional<WallpaperParts> parts;  // a drawing's
    QByteArray file;                      // a card's file, encoded
};

// Whole messages, length first.
QByteArray encode(const Ask& ask);
QByteArray encode(const Answer& answer);
// One message's bytes, without its length.
std::optional<Ask> decodeAsk(const QByteArray& message);
std::optional<Answer> decodeAnswer(const QByteArray& message);

// Collects what arrives on a stream and hands out the whole messages in it.
class Reader {
public:
    void append(const QByteArray& bytes) { buffer_ += bytes; }
    // The next whole message, or nothing until more arrives (or for good once the stream is broken).
    std::optional<QByteArray> next();
    bool broken() const { return broken_; }

private:
    QByteArray buffer_;
    bool broken_ = false;
};

}  // namespace PreviewProtocol
