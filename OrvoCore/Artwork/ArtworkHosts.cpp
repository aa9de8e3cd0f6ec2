/*
 * Keeps two process-wide strings behind one mutex, so any thread may read or replace them. The
 * getters return a copy made under the lock, and the setters check the text before they take it.
 */
#include "Artwork/ArtworkHosts.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

QMutex g_mutex;
QString g_server = QStringLiteral("i.scdn.co");
QString g_domain = QStringLiteral(".scdn.co");

bool isHostName(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$"));
    return !text.isEmpty() && text.size() <= 253 && pattern.match(text).hasMatch();
}

}  // namespace

namespace ArtworkHosts {

QString spotifyImageServer()
{
    QMutexLocker lock(&g_mutex);
    return g_server;
}

QString spotifyImageDomain()
{
    QMutexLocker lock(&g_mutex);
    return g_domain;
}

bool setSpotifyImageServer(const QString& host)
{
    if (!isHostName(host)) return false;
    QMutexLocker lock(&g_mutex);
    g_server = host;
    return true;
}

bool setSpotifyImageDomain(const QString& suffix)
{
    // The dot is cut off before the host check because the pattern refuses a leading one:
    // ".scdn.co" is tested as "scdn.co".
    if (!suffix.startsWith(QLatin1Char('.')) || !isHostName(suffix.mid(1))) return false;
    QMutexLocker lock(&g_mutex);
    g_domain = suffix;
    return true;
}

}  // namespace ArtworkHosts
