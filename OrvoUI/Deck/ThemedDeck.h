#pragma once
// One whole themed turntable on the 356 × 170 design canvas: the turning record on its slipmat (or
// the bare mat when the resting scene has taken the record away), the fixed deck top over it (sheen,
// glow image, label ring, part images, hardware details, a resting sleeve), the tonearm and the speed
// light with its "33" or "45". Everything but the theme, the state and the cover comes from the
// environment. Callers scale and crop the canvas.

#include "Deck/DesignCanvas.h"
#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <View.h>

#include <QImage>

#include <optional>
#include <vector>

struct ThemedDeck {
    Theme theme;
    PlayerState state;
    std::optional<QImage> artwork;
    bool isRecordOnly = false;  // the record and its dressing only: no hardware, sleeve, arm or light

    static constexpr QPointF pivot{170, 34};
    static constexpr double singleScale = 7.0 / 12.0;

    views::View body(const views::Environment& env) const;

    // What every evaluation derives from the environment.
    struct Derived {
        bool isSevenInchSingle = false;
        RestingScene scene;
        RecordFinish finish = RecordFinish::pressing;  // the finish shown
        bool isPicture = false;
        double labelRadius = 21;
        double discDiameter = 124;
        bool showsSlipmat = false;
        bool etched = false;
        double spinPeriod = 18;
        std::vector<Theme::Detail> details;
        std::vector<DeckPart> parts;
    };
    Derived derived(const views::Environment& env) const;

    static double labelRadius(bool isSevenInchSingle, bool isSmall, LabelSize size);
    // The radius inside which a non-pressing finish draws no grooves, in record units.
    static double clearInside(bool etched, bool isSevenInchSingle, double labelRadius);

    views::View recordLayer(const Derived& d, const views::Environment& env) const;
    views::View recordStack(const Derived& d, const views::Environment& env) const;
    views::View deckTop(const Derived& d, const views::Environment& env) const;
    views::View detailsView(const Derived& d, const views::Environment& env) const;
    views::View armGroup(const Derived& d, const views::Environment& env) const;
    views::View tonearm(const Derived& d) const;
    views::View speedLight(const Derived& d, const views::Environment& env) const;
};
