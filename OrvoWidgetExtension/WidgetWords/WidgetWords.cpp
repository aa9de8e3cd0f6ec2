#include "WidgetWords.h"

#include "DesktopPlayerTracker.h"
#include "MprisBus.h"

#include <QDBusConnection>

QString followedPlayers()
{
    const auto tracker = DesktopPlayerTracker::session();
    // The host reads no players of its own, so it asks the bus once for the desktop's player.
    if (!tracker->hasSeenPlayer()) (void)tracker->choose(MprisBus(QDBusConnection::sessionBus(), 500));
    const QString desktopPlayer = tracker->identity().value_or(QStringLiteral("your music player"));
    return QStringLiteral("Spotify, ") + desktopPlayer + QStringLiteral(" or YouTube Music");
}
