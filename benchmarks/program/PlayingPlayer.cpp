// A desktop music player playing one long song on the session bus it is started on, for the
// program's benchmarks that need music playing: the end-to-end tests' player, answering from its
// tables until it is stopped.
#include "../../EndToEnd/tests/MediaPlayer.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QVariantMap player = mediaplayer::player(QStringLiteral("Playing"), QStringLiteral("1"), QStringLiteral("Long Song"));
    QVariantMap metadata = mediaplayer::metadata(QStringLiteral("1"), QStringLiteral("Long Song"));
    // Longer than any measurement, so the song never ends while one runs.
    metadata[QStringLiteral("mpris:length")] = qlonglong(3600) * 1'000'000;
    player[QStringLiteral("Metadata")] = metadata;
    FakeMprisPlayer playing(mediaplayer::busName(), player, mediaplayer::root());
    return app.exec();
}
