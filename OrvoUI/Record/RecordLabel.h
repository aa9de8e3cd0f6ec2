#pragma once
// The centre label of a record: the cover cut to a circle (plain, faded for a resting scene, dimmed on
// a picture disc at rest, blurred while the new cover is on its way) or an empty label; the thin rim
// and spindle the tinted classic looks lay over it; and the circular cover art itself, kept for the
// last cover so a redraw of the same cover costs nothing.

#include "Player/PlayerState.h"
#include "Resting/LastPlayedOptions.h"
#include "Resting/RestingScene.h"

#include <Environment.h>
#include <View.h>

#include <QImage>

#include <optional>

// How a label without art looks.
enum class EmptyLabelStyle { matte, glass };

inline const views::EnvironmentKey<EmptyLabelStyle> emptyLabelStyle{EmptyLabelStyle::matte};

struct RecordLabel {
    PlayerState state;
    std::optional<QImage> artwork;
    bool isGlass = false;    // only the matte empty label reads it
    bool isPicture = false;  // the record is shown as a picture disc

    // What the label shows, in the order the rules are tried.
    enum class Content { empty, plain, faded, pictureAtRest, loading };
    static Content content(const PlayerState& state, bool hasArtwork, bool isPicture, const RestingScene& restingPick,
                           const LastPlayedOptions& lastPlayed);

    // Fills the frame it is given; the host clips it to a circle.
    views::View body(const views::Environment& env) const;

    static views::View emptyLabel(EmptyLabelStyle style, bool isGlass);
};

// The thin dark ring, inner highlight and metal spindle over the label of a tinted classic look.
struct LabelRim {
    double diameter = 0;    // of the label, points
    double recordSize = 0;  // of the record, points; sets the spindle

    views::View body() const;
    static double spindleSize(double recordSize) { return 0.035 * recordSize; }
};

// The image's centred square cut to a circle, one pixel per point; the image itself when it has no
// pixels. The last result is kept for the last image (by its image key) and handed out again.
QImage roundLabelArt(const QImage& image);
