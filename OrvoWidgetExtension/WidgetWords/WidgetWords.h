#pragma once
// The players the widgets follow, as their descriptions name them.

#include <QString>

// "Spotify, Rhythmbox or YouTube Music": the desktop's own music player by the name it gives itself
// on the session bus, or "your music player" while none is there to ask.
QString followedPlayers();
