/*
 * Turns asks and answers into framed bytes and back. Encoding goes through written(), which lets a
 * lambda fill the body and then puts the length in front; on arrival Reader strips that length and
 * the decoders read the rest. The fields carry no tags, so a decoder has to read exactly the order
 * and types its encoder wrote, and a change to one needs the same change in the other. A message
 * is accepted only when the stream is intact and used up to its last byte.
 */
#include "PreviewProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cstring>

namespace PreviewProtocol {

namespace {

// Set on both the writing and the reading stream, so that the layout of Qt's types does not follow
// the Qt each side happens to run with.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;
constexpr int maxSide = 32768;

QByteArray framed(const QByteArray& body)
{
    // The length counts the body alone: a 10-byte body leaves as 14 bytes, and Reader::next() adds
    // the 4 again when it removes a message.
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), out.data());
    return out + body;
}

template <class Write>
QByteArray written(Write write)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    write(out);
    return framed(body);
}

void writeImage(QDataStream& out, const QImage& image)
{
    // The rows go out with their padding, bytesPerLine times height bytes, so the reader needs the
    // stride to find each row. fromRawData() copies nothing; the image has to outlive this
    // statement, and does.
    out << qint32(image.format()) << qint32(image.width()) << qint32(image.height()) << qint32(image.bytesPerLine())
        << image.devicePixelRatio()
        << QByteArray::fromRawData(reinterpret_cast<const char*>(image.constBits()), qsizetype(image.sizeInBytes()));
}

std::optional<QImage> readImage(QDataStream& in)
{
    qint32 format = 0, width = 0, height = 0, bytesPerLine = 0;
    double ratio = 1;
    QByteArray bytes;
    in >> format >> width >> height >> bytesPerLine >> ratio >> bytes;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    // Only the plain pixel formats: an indexed one would need its colour table too.
    if (format <= int(QImage::Format_Indexed8) || format >= int(QImage::NImageFormats)) return std::nullopt;
    // Written as !(ratio > 0) so that NaN is refused along with zero and negative ratios.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || !(ratio > 0) || ratio > 16) return std::nullopt;
    QImage image(width, height, QImage::Format(format));
    if (image.isNull()) return std::nullopt;
    const qsizetype line = std::min<qsizetype>(image.bytesPerLine(), bytesPerLine);
    // What the pixels of one row take, rounded up to whole bytes. Three pixels of 24 bits need 9
    // bytes while QImage pads its own row to 12, so the strides may differ and the rows are copied
    // one by one, at the shorter stride.
    const qsizetype used = (qsizetype(image.depth()) * width + 7) / 8;
    // The cast comes before the multiplication, so a large stride cannot overflow 32 bits and
    // match by accident.
    if (bytesPerLine < used || bytes.size() != qsizetype(bytesPerLine) * height) return std::nullopt;
    for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * bytesPerLine, size_t(line));
    image.setDevicePixelRatio(ratio);
    return image;
}

template <class T>
void writeOptional(QDataStream& out, const std::optional<T>& value)
{
    out << value.has_value();
    if (value) out << *value;
}

template <class T>
void readOptional(QDataStream& in, std::optional<T>& value)
{
    bool has = false;
    in >> has;
    if (!has) return value.reset();
    T v{};
    in >> v;
    value = v;
}

void writeParts(QDataStream& out, const WallpaperParts& parts)
{
    out << parts.width << parts.height << quint32(parts.regions.size());
    for (const auto& r : parts.regions) {
        out << qint32(r.part) << r.editable << quint32(r.points.size());
        for (const QPointF& p : r.points) out << p;
        writeOptional(out, r.center);
        writeOptional(out, r.radius);
        out << r.matrix.has_value();
        if (r.matrix) {
            out << quint32(r.matrix->size());
            for (double v : *r.matrix) out << v;
        }
    }
}

std::optional<WallpaperParts> readParts(QDataStream& in)
{
    WallpaperParts parts;
    quint32 count = 0;
    in >> parts.width >> parts.height >> count;
    // The counts are checked before they drive a loop or an allocation, so a garbled one cannot
    // ask for huge amounts of memory.
    if (in.status() != QDataStream::Ok || count > quint32(WallpaperParts::maxRegions)) return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        WallpaperParts::Region r;
        qint32 part = 0;
        quint32 points = 0;
        in >> part >> r.editable >> points;
        // `lamp` is the highest part accepted: one added after it in the enum is refused until
        // this bound moves.
        if (part < 0 || part > qint32(WallpaperParts::Part::lamp) || points > quint32(WallpaperParts::maxPoints)) return std::nullopt;
        r.part = WallpaperParts::Part(part);
        // Stops at the first failed read instead of piling up empty points; the status check at
        // the region's end then refuses the message.
        for (quint32 k = 0; k < points && in.status() == QDataStream::Ok; ++k) {
            QPointF p;
            in >> p;
            r.points.push_back(p);
        }
        readOptional(in, r.center);
        readOptional(in, r.radius);
        bool hasMatrix = false;
        in >> hasMatrix;
        if (hasMatrix) {
            quint32 n = 0;
            in >> n;
            if (n > 16) return std::nullopt;
            std::vector<double> matrix(n);
            for (double& v : matrix) in >> v;
            r.matrix = std::move(matrix);
        }
        if (in.status() != QDataStream::Ok) return std::nullopt;
        parts.regions.push_back(std::move(r));
    }
    return parts;
}

template <class T>
QByteArray jsonOf(const json::Result<T>& object)
{
    // A look that cannot be written as JSON gives no bytes, which decodeAsk() refuses as
    // unparsable.
    return object ? QJsonDocument(*object).toJson(QJsonDocument::Compact) : QByteArray();
}

}  // namespace

QByteArray encode(const Ask& ask)
{
    return written([&](QDataStream& out) {
        const auto& r = ask.request;
        // Even forgetDrawing carries a whole request, because decodeAsk() parses the look for
        // every kind.
        out << quint8(ask.kind) << ask.id << r.scene << jsonOf(r.custom.toJson()) << r.insets.has_value();
        if (r.insets) out << r.insets->top << r.insets->right << r.insets->bottom << r.insets->left;
        out << r.size << r.scale << r.width;
    });
}

std::optional<Ask> decodeAsk(const QByteArray& message)
{
    QDataStream in(message);
    in.setVersion(streamVersion);
    Ask ask;
    quint8 kind = 0;
    QByteArray custom;
    bool hasInsets = false;
    auto& r = ask.request;
    in >> kind >> ask.id >> r.scene >> custom >> hasInsets;
    if (hasInsets) {
        LiveWallpaper::Insets insets;
        in >> insets.top >> insets.right >> insets.bottom >> insets.left;
        r.insets = insets;
    }
    in >> r.size >> r.scale >> r.width;
    // Reads past the end only give defaults, so the ask is judged after this check; leftover bytes
    // mean that the two sides disagree on the layout.
    if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
    if (kind < quint8(Kind::card) || kind > quint8(Kind::forgetDrawing)) return std::nullopt;
    ask.kind = Kind(kind);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(custom, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    auto look = LiveWallpaper::Custom::fromJson(document.object(), QStringLiteral("custom"));
    if (!look) return std::nullopt;
    r.custom = *look;
    return ask;
}

QByteArray encode(const Answer& answer)
{
    return written([&](QDataStream& out) {
        // An answer with nothing is its id, two false flags and the length of an empty file: 8 + 1
        // + 1 + 4 = 14 bytes, 18 once framed.
        out << answer.id << answer.image.has_value();
        if (answer.image) writeImage(out, *answer.image);
        out << answer.parts.has_value();
        if (answer.parts) writeParts(out, *answer.parts);
        out << answer.file;
    });
}

std::optional<Answer> decodeAnswer(const QByteArray& message)
{
    QDataStream in(message);
    in.setVersion(streamVersion);
    Answer answer;
    bool hasImage = false, hasParts = false;
    in >> answer.id >> hasImage;
    // Assigns and tests at once: a picture that was announced but does not read back refuses the
    // answer, rather than passing for an answer without one.
    if (hasImage && !(answer.image = readImage(in))) return std::nullopt;
    in >> hasParts;
    if (hasParts && !(answer.parts = readParts(in))) return std::nullopt;
    in >> answer.file;
    if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
    return answer;
}

std::optional<QByteArray> Reader::next()
{
    if (broken_ || buffer_.size() < 4) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    // After a senseless length there is no telling where the next message starts, so the stream
    // stays broken for good.
    if (length > maxMessage) {
        broken_ = true;
        buffer_.clear();
        return std::nullopt;
    }
    // An incomplete message stays in the buffer. With 25 bytes held and a length of 10, 21 are
    // enough: 14 go and 11 stay for the next call.
    if (buffer_.size() - 4 < qsizetype(length)) return std::nullopt;
    QByteArray message = buffer_.mid(4, length);
    buffer_.remove(0, 4 + qsizetype(length));
    return message;
}

}  // namespace PreviewProtocol
