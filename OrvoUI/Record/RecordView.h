#pragma once
// The record of the classic look with its vector tonearm, as the small widget and the classic face
// place it: the drop shadow or tinted glow under the disc, the disc in the chosen finish (or a
// seven-inch single), the label with the round cover, the rim of the tinted looks, the etching, the
// gloss, the turning, and the resting scene's mat or sleeve. Everything beyond the state and the cover
// comes from the environment. The record square sits at the left of a frame 1.12 times as wide as high
// (square in the small widget), centred in the space offered.

#include "Deck/DesignCanvas.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Record/DodazTint.h"

#include <Environment.h>
#include <View.h>

#include <QImage>

#include <optional>

struct RecordView {
    PlayerState state;
    std::optional<QImage> artwork;

    views::View body(const views::Environment& env) const;

    // ---- Geometry (points of the view's frame, except where record units are named) ----

    // Width of the frame per unit of its height.
    static double ratio(bool isSmall) { return isSmall ? 1.0 : 1.12; }
    // The record's diameter for the space the view is laid out in.
    static double recordSize(QSizeF size, bool isSmall);
    // The label's diameter for a record of size s.
    static double labelDiameter(double s, bool isSmall, bool isTinted, LabelSize size);
    // The label's radius in record units (the disc has radius 62), whatever the record's size.
    static double labelRadius(bool isSmall, bool isTinted, LabelSize size);

    // ---- Decisions ----

    static bool isGlass(views::WidgetRenderingMode mode) { return mode != views::WidgetRenderingMode::fullColor; }
    // Whether the drawn finish is used rather than the plain grooved disc.
    static bool usesLiveRecord(bool isPicture, bool isGlass, RecordFinish finish, bool hasColors, bool isTinted);

    // The pieces that take part in the deck layers, and whether each shows in a layer.
    enum class Piece { dropShadow, tintedShadow, disc, gloss, sleeve };
    static bool shows(Piece piece, DeckLayer layer);

    // The values every draw derives from the environment.
    struct Derived {
        bool isSmall = false;
        bool isGlass = false;
        bool isPicture = false;
        bool isSevenInch = false;
        std::optional<DodazTint> tint;
        bool usesLiveRecord = false;
        bool etched = false;
    };
    Derived derived(const views::Environment& env) const;

    // The record square and the tonearm for a record of size s.
    views::View content(double s, const views::Environment& env) const;
};
