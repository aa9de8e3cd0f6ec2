#pragma once
// The texts of every call the hosts evaluate in the turntable page. Values reach a call only through
// the JSON writer, or as names and ids checked to hold nothing but letters, digits and "-", so nothing
// in a payload, a layer name or a scene id can change what a call does.

#include "Display/FullScreenPayload.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace PageCalls {

// Layer names and scene and look ids: not empty, ASCII letters, digits and "-" only.
bool isPageName(const QString& name);

// The flag a wallpaper page is given before its own scripts run: it draws the look for the desktop and
// offers no controls.
QString wallpaperFlag();

// "0", the held call of a host without a deck.
QString noDeck();
// "Rudodor.held([...])": the content keys of the images the native deck holds itself.
QString held(const QStringList& keys);
// H + "; Rudodor.update(" + the payload's JSON + ")"; the reason when the payload cannot be written.
std::expected<QString, QString> update(const QString& heldCall, const FullScreenPayload& payload);

QString escape();
QString remount();
// True when the page is alive.
QString probe();
// "Rudodor.image(G, 'N')" and "Rudodor.show(G, 'N')"; nothing for a name that is not a page name.
std::optional<QString> image(qint64 gen, const QString& name);
std::optional<QString> show(qint64 gen, const QString& name);
// H + "; Rudodor.show(G, 'live')".
QString handOver(const QString& heldCall, qint64 gen);
QString fallBack();

QString previewReady();
// The three lines that show a scene in the page's demo mode with a custom look and insets ("null" for
// the default look or no insets); nothing for an id that is not a page name or values JSON cannot hold.
std::optional<QString> previewRender(const std::optional<LiveWallpaper::Custom>& custom,
                                     const std::optional<LiveWallpaper::Insets>& insets, const QString& id);
std::optional<QString> previewDrawn(const QString& id);
QString reportParts();
QString finishAnimations();

}  // namespace PageCalls
