#pragma once
// Images as the page hands them over: data URLs of PNG bytes.

#include <QBuffer>
#include <QImage>
#include <QString>

inline QString pngDataURL(QColor colour, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}
