#pragma once
// The image servers covers may be downloaded from. Each is a setting: a built-in default that the
// program (or a test) may replace for the process.

#include <QString>

namespace ArtworkHosts {

// The host that serves Spotify's covers in their sizes ("i.scdn.co").
QString spotifyImageServer();
// The suffix every Spotify cover host ends with, a dot first (".scdn.co").
QString spotifyImageDomain();

// Replace a setting; a value that is no plain lower-case host (or, for the domain, no host suffix
// beginning with ".") is refused (false) and the previous one stays.
bool setSpotifyImageServer(const QString& host);
bool setSpotifyImageDomain(const QString& suffix);

}  // namespace ArtworkHosts
