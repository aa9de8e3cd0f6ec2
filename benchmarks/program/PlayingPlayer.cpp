// A desktop music player playing one long song on the session bus it is started on, for the
// program's benchmarks that need music: the end-to-end tests' player, answering from its tables
// until it is stopped. Started with "Paused" it appears paused. Once its name is on the bus it says
// "ready <time>".
//
// It takes commands on its standard input, one a line, and answers each with a line that starts
// with the command's name and ends with the steady clock's time, in nanoseconds, at which its signal
// went out:
//   play                      starts playing
//   track <id> <title>        goes on to another song (the same artist and album)
//   flood <per second> <s>    announces its state again that often for that many seconds, the
//                             song the latest "track" gave; when done it says
//                             "flooded <signals sent> <time>"
#include "../../EndToEnd/tests/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A song longer than any measurement, so it never ends while one runs.
QVariantMap song(const QString& track, const QString& title)
{
    QVariantMap metadata = mediaplayer::metadata(track, title);
    metadata[QStringLiteral("mpris:length")] = qlonglong(3600) * 1'000'000;
    return metadata;
}

// Signals sent at `perSecond` for `seconds`, those due sent every 5 ms.
class Flood {
public:
    explicit Flood(FakeMprisPlayer& player) : player_(player)
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(5);
        QObject::connect(&tick_, &QTimer::timeout, [this] { catchUp(); });
    }

    void start(double perSecond, double seconds)
    {
        perSecond_ = perSecond;
        seconds_ = seconds;
        sent_ = 0;
        clock_.start();
        tick_.start();
        say("flood " + QByteArray::number(steadyNanoseconds()));
    }

private:
    void catchUp()
    {
        const double elapsed = std::min(clock_.nsecsElapsed() / 1e9, seconds_);
        const QVariantMap state{{QStringLiteral("PlaybackStatus"), player_.playerProperty(QStringLiteral("PlaybackStatus"))},
                                {QStringLiteral("Metadata"), player_.playerProperty(QStringLiteral("Metadata"))}};
        for (const qint64 due = qint64(perSecond_ * elapsed); sent_ < due; ++sent_) player_.emitPropertiesChanged(state);
        if (elapsed < seconds_) return;
        tick_.stop();
        say("flooded " + QByteArray::number(sent_) + ' ' + QByteArray::number(steadyNanoseconds()));
    }

    FakeMprisPlayer& player_;
    QTimer tick_;
    QElapsedTimer clock_;
    double perSecond_ = 0, seconds_ = 0;
    qint64 sent_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool paused = app.arguments().value(1) == QLatin1StringView("Paused");
    QVariantMap table = mediaplayer::player(paused ? QStringLiteral("Paused") : QStringLiteral("Playing"), QStringLiteral("1"), QStringLiteral("Long Song"));
    table[QStringLiteral("Metadata")] = song(QStringLiteral("1"), QStringLiteral("Long Song"));
    FakeMprisPlayer player(mediaplayer::busName(), table, mediaplayer::root());
    Flood flood(player);
    say("ready " + QByteArray::number(steadyNanoseconds()));

    const auto obey = [&](const QByteArray& line) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        const QByteArray& command = words.first();
        if (command == "play") {
            player.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
            const qint64 sent = steadyNanoseconds();
            player.emitPropertiesChanged({{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}});
            say("play " + QByteArray::number(sent));
        } else if (command == "track" && words.size() >= 3) {
            const QVariantMap next = song(QString::fromUtf8(words[1]), QString::fromUtf8(words.mid(2).join(' ')));
            player.setPlayerProperty(QStringLiteral("Metadata"), next);
            const qint64 sent = steadyNanoseconds();
            player.emitPropertiesChanged({{QStringLiteral("Metadata"), next}});
            say("track " + QByteArray::number(sent));
        } else if (command == "flood" && words.size() == 3) {
            flood.start(words[1].toDouble(), words[2].toDouble());
        }
    };
    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Nothing more will come once the benchmark has closed its end.
        if (got <= 0) return commands.setEnabled(false);
        input.append(buffer, got);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1)) obey(input.left(end));
    });
    return app.exec();
}
