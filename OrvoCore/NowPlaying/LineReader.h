#pragma once
// Cuts the now-playing stream's output into lines and runs each through a NowPlayingFilter. Fed from the
// thread that reads the stream's pipe, one chunk at a time; it is never shared between threads.

#include "NowPlaying/NowPlayingFilter.h"

#include <QByteArray>

#include <functional>
#include <optional>

class LineReader {
public:
    // Per line: the trigger flag, whether a browser is what plays, and the latest news of another application.
    using Triggered = std::function<void(bool trigger, bool browser, const std::optional<AppNews>& app)>;

    // An unfinished line longer than this is dropped; later bytes start a new line.
    static constexpr qsizetype maximumLineLength = 1'048'576;

    explicit LineReader(Triggered triggered) : triggered_(std::move(triggered)) {}

    void consume(const QByteArray& chunk);

    const NowPlayingFilter& filter() const { return filter_; }

private:
    QByteArray buffer_;
    NowPlayingFilter filter_;
    Triggered triggered_;
};
