#pragma once
// The album as a physical object. `Sleeve` is a square record sleeve with the cover, the record
// pulled half out of its right side (turning while the song plays), ring wear, tilted by 3 degrees;
// its still parts are rendered once and only the turning record stays live, and its parts answer
// the deck-layer selection. `SleeveDeck` stages a sleeve as a whole deck face; `TapeCase` is the
// cassette counterpart, a tilted plastic case with the cover on its inlay.

#include "Player/PlayerState.h"
#include "Record/DodazTint.h"
#include "Theme/Theme.h"

#include <Color.h>
#include <Environment.h>
#include <View.h>

#include <QImage>
#include <QString>

#include <optional>

struct Sleeve {
    std::optional<Theme> theme;  // its "record" image is the record; no look tint applies
    std::optional<QImage> artwork;
    bool isDimmed = false;
    int wear = 0;  // ring-wear level; held to 0…3
    QString wearSeed;
    double size = 0;  // side of the square sleeve
    std::optional<PlayerState> spin;  // the record turns as this state's; absent: one still
    bool holdsRecord = false;         // the record is inside: none drawn

    static views::Color paper();
    static int heldWear(int wear);
    // Saturation and contrast of a worn record whose label softens with wear.
    struct Softening {
        double saturation = 1;
        double contrast = 1;
        bool operator==(const Softening&) const = default;
    };
    static Softening softening(int wear, bool softensLabel);
    // Seconds per turn: a seven-inch single turns at 45 against the album's 33⅓.
    static double period(const DeckCustomization::Options& options, const std::optional<PlayerState>& spin);

    views::View body(const views::Environment& env) const;

private:
    std::optional<DodazTint> lookTint(const views::Environment& env) const;
    views::View disc(const views::Environment& env, const std::optional<DodazTint>& tint) const;
    views::View pulledOut(const views::Environment& env, const std::optional<DodazTint>& tint) const;
    views::View front(const views::Environment& env) const;
};

struct SleeveDeck {
    PlayerState state;
    std::optional<QImage> artwork;

    // The sleeve's side in the 1.12 : 1 space a reader of `w` × `h` takes.
    static double sleeveSize(double w, double h);
    views::View body(const views::Environment& env) const;
};

struct TapeCase {
    std::optional<QImage> artwork;
    double width = 0;  // the case is 0.64 as high

    views::View body() const;
};
