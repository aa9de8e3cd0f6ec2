#pragma once
// The face of the small square widgets: no song text and no buttons, only the part of the deck that
// carries the record. A turntable theme shows its record area with the arm swung into view; a
// cassette theme a square crop of its deck (or, in the accented rendering, a glass cassette drawn
// from plain shapes); the classic looks their record or the player's cover. While the main program
// is not running a "Click to open" badge lies over the middle. The crops are rectangles of the
// 356 × 170 design canvas that `SmallCanvasScaler` blows up to fill the widget; the small
// background crops its backdrop the same way, so the two line up.

#include "Faces/CassetteLayout.h"
#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <optional>

// A copy of the theme keeping only the details wholly inside or wholly outside `crop`: a part cut
// by the crop's edge would show as a stray fragment.
Theme trimmingDetails(const Theme& theme, QRectF crop);
// The scene as the small cassette deck stages it: props beside the deck have no room in the crop,
// so a cup or headphones become a brush on the record and a stack becomes a jacket, record away.
RestingScene smallDeckVariant(const RestingScene& scene);

// Crops that the computed square would place badly, by theme id.
const QHash<QString, QRectF>& fixedCassetteCrops();
// The square of a cassette deck around its reels, as large as it can be without meeting a key.
QRectF cassetteCrop(const CassetteLayout& layout);
// The crop of a theme's deck in the small widget.
QRectF smallCrop(const Theme& theme);
// Carries the deck's arm from its pivot into the turntable crop, so that its stylus reaches the record.
const QTransform& smallArmTransform();

struct SmallCanvasScaler {
    QRectF crop;
    views::View content;
    views::View body() const;
};

struct SmallTurntable {
    Theme theme;
    PlayerState state;
    std::optional<QImage> artwork;

    static double discDiameter(const DeckCustomization::Options& options, const PlayerState& state);
    views::View body(const views::Environment& env) const;
};

struct SmallDeck {
    Theme theme;
    PlayerState state;
    std::optional<QImage> artwork;
    QRectF crop;

    views::View body(const views::Environment& env) const;
};

struct GlassCassette {
    PlayerState state;
    std::optional<QImage> artwork;

    // Seconds per turn of the reels: the left turns slower, neither faster than once a second.
    static double reelPeriod(double factor, double spinPeriod);
    views::View body(const views::Environment& env) const;
};

struct SmallFace {
    std::optional<Theme> theme;  // none: a classic look
    PlayerState state;
    std::optional<QImage> artwork;

    // What the face shows, first match wins.
    enum class Row { turntable, cassetteDeck, glassCassette, playerCover, record };
    static Row row(const std::optional<Theme>& theme, ClassicLook look, views::WidgetRenderingMode mode);

    views::View body(const views::Environment& env) const;
};
