#pragma once
// The shapes a turntable can be shared in (a still or a six-second clip, square or tall), their
// geometry and timing, the marks printed on a share card, and the song state a share draws.

#include "Artwork/LastPlayed.h"
#include "Date.h"
#include "Json.h"
#include "Player/PlayerState.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

enum class ShareFormat { image, storyImage, clip, storyClip };

ORVO_JSON_ENUM(ShareFormat, {ShareFormat::image, "image"}, {ShareFormat::storyImage, "storyImage"},
               {ShareFormat::clip, "clip"}, {ShareFormat::storyClip, "storyClip"});

// Points with the origin at the canvas's top left and y downwards.
QString id(ShareFormat format);  // the raw value
QString title(ShareFormat format);
bool isClip(ShareFormat format);
bool isStory(ShareFormat format);  // 9:16
QString fileExtension(ShareFormat format);
QSizeF canvas(ShareFormat format);
int scale(ShareFormat format);
QSizeF pixelSize(ShareFormat format);
QRectF safeArea(ShareFormat format);
QRectF deckFrame(ShareFormat format);
QRectF captionFrame(ShareFormat format);
double titleSize(ShareFormat format);
double artistSize(ShareFormat format);

namespace ShareClip {

constexpr double duration = 6;
constexpr int framesPerSecond = 30;
constexpr int frameCount = 180;

// Degrees: two per frame, one full turn per clip, so the clip loops without a jump.
double angle(int atFrame);

}  // namespace ShareClip

namespace ShareCard {

// The product name printed on the card and used in exported file names.
QString wordmark();
// The product's web site name, a build setting.
QString siteMark();
// The configured web address with the path "/" and the query "?ref=share", parsed once; absent (and
// logged once) when the setting is no absolute address with a host.
const std::optional<QUrl>& shareLink();
// The same rule for a given address.
std::optional<QUrl> shareLink(const QString& webAddress);

}  // namespace ShareCard

// The state a share draws, posed playing at angle 0 with its progress carried to `now`: the current
// song, or for an advertisement or no song the last played one (its cover only when the file exists).
// Nothing when there is neither.
std::optional<PlayerState> forSharing(const PlayerState& state, const std::optional<LastPlayed>& lastPlayed,
                                      bool hasArtworkFile, Date now);
