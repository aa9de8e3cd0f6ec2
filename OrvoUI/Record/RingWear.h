#pragma once
// The marks of a much-played album. RingWearOverlay draws the imprint a record leaves on the front of
// its sleeve: a ring at the record's edge, a faint pressed disc, a few scuffs and, at the highest level,
// the label's ring. Its arcs come from a stream seeded with the album's key, so an album wears the same
// way in every process and on every redraw. WornLabel fades a record's label as the album wears, and
// playCountNote tells how often an album was played and since when.

#include "Log/ListeningLog.h"
#include "Options/DeckCustomization.h"

#include <Environment.h>
#include <ShapeStyle.h>
#include <View.h>

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>
#include <vector>

struct RingWearOverlay {
    int level = 0;  // 1…3 draw; below 1 nothing; above 3 draws as 3
    WearTexture texture = WearTexture::realistic;
    QString seed;   // the album's listening-log key

    struct Arc {
        double radius = 0;  // base radius of the ring, in the 108-unit drawing square
        double start = 0;   // radians
        double end = 0;
        double band = 0;    // -1, 0 or +1: the lane across the ring
        double nudge = 0;   // radial offset, smooth around the circle
        double alpha = 0;

        bool operator==(const Arc&) const = default;
    };

    static constexpr double ringRadius = 50.8;
    static constexpr double labelRingRadius = 17.2;

    // Nothing (and no space) below level 1.
    views::View body(const views::Environment& env) const;

    // FNV-1a 64 of the string's UTF-8 bytes.
    static std::uint64_t seedHash(const QString& seed);
    // The arcs of one ring from a seed that already carries its purpose suffix.
    static std::vector<Arc> arcs(const QString& seed, double radius);
    // Smooth periodic lookup (period 1) in a list of knots.
    static double wave(const std::vector<double>& knots, double x);
    // Light on the upper left, shadow on the lower right, across the circle of `radius` about (54, 54).
    static views::LinearGradient edgeShading(double radius);

    // The level the overlay draws: 0 below 1, at most 3.
    static int drawnLevel(int level);
    static double overlayOpacity(int level);
    static double wearStrength(int level);
};

// A SplitMix64 stream: each draw a double in [0, 1).
class WearStream {
public:
    explicit WearStream(std::uint64_t seed) : state_(seed) {}
    double next();

private:
    std::uint64_t state_;
};

// Fades a record's label (saturation and contrast) with the album's wear, unless the deck options turn
// ring wear or the label's softening off.
struct WornLabel {
    std::optional<qint64> level;

    struct Fade {
        double saturation = 1;
        double contrast = 1;
        bool operator==(const Fade&) const = default;
    };
    // 0 for no level or with ring wear off; otherwise the level within 0…3.
    static int effectiveLevel(std::optional<qint64> level, const DeckCustomization::Options& options);
    static Fade fade(std::optional<qint64> level, const DeckCustomization::Options& options);

    // The label with the fade the environment's deck options ask for.
    views::View applied(const views::View& label) const;
};

// "Played 12 times since March 2024"; nothing before the first counted play. The month and year follow
// the locale and time zone given (the user's by default).
std::optional<QString> playCountNote(const AlbumRecord& album, const QLocale& locale = QLocale(),
                                     const QTimeZone& zone = QTimeZone::systemTimeZone());
