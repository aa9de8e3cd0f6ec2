#include "NowPlaying/LineReader.h"

#include <QString>

void LineReader::consume(const QByteArray& chunk)
{
    buffer_.append(chunk);
    qsizetype start = 0;
    for (qsizetype end = buffer_.indexOf('\n'); end >= 0; end = buffer_.indexOf('\n', start)) {
        // Invalid UTF-8 is replaced rather than refused, so one bad byte costs at most its own line.
        const QString line = QString::fromUtf8(buffer_.constData() + start, end - start);
        start = end + 1;
        const bool trigger = filter_.triggers(line);
        if (triggered_) triggered_(trigger, filter_.lastWasBrowser(), filter_.app());
    }
    buffer_.remove(0, start);
    if (buffer_.size() > maximumLineLength) buffer_.clear();
}
