#pragma once
// The themed turntable as thin white outlines, for widgets drawn in the vibrant rendering mode:
// plinth, platter, record with its label art, grooves and etching, the hardware as the outlines of its
// bounds, the speed light and the arm standing where the song is. Also the white palette the faces'
// text and controls take in that mode.

#include "Deck/DesignCanvas.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <Path.h>
#include <View.h>

#include <QImage>

#include <cmath>

#include <optional>
#include <vector>

struct VibrantDeck {
    VibrantDeck(Theme theme, PlayerState state, std::optional<QImage> artwork,
                QPointF center = DesignCanvas::recordCenter(), QPointF pivot = {170, 34})
        : theme(std::move(theme)), state(std::move(state)), artwork(std::move(artwork)), center(center), pivot(pivot)
    {
    }

    Theme theme;
    PlayerState state;
    std::optional<QImage> artwork;
    QPointF center = DesignCanvas::recordCenter();
    QPointF pivot{170, 34};

    // Read from the environment.
    DeckCustomization::Options options;
    bool movesTonearm = false;
    std::optional<Date> timelineDate;
    bool reduceMotion = false;

    VibrantDeck reading(const views::Environment& env) const;
    views::View body(const views::Environment& env) const;

    // ---- Geometry, in design points ----

    bool isSingle() const;
    double recordRadius() const;
    double labelRadius() const;
    double spinPeriod() const;
    bool isPicture() const;
    double labelDrawRadius() const;
    // The groove fractions kept between label and edge: an etched record keeps 8 points beside its label.
    static std::vector<double> grooves(double labelRadius, double recordRadius, bool etched);
    // The plinth's right edge: 8 points short of the text column, at least 18 right of the pivot.
    static double plinthRight(double textX, QPointF pivot);

    struct Outline {
        QRectF rect;
        bool isCircle = false;
        bool operator==(const Outline&) const = default;
    };
    // A detail's bounds drawn as a circle when nearly square, else as a rounded rectangle.
    static Outline outline(QRectF bounds) { return {bounds, std::abs(bounds.width() - bounds.height()) < 1.5}; }
    // The visible details' bounds, without the kinds that have no outline of their own.
    static std::vector<Outline> detailOutlines(const Theme& theme, const DeckCustomization::Options& options);

    std::optional<double> shownFraction(Date now) const;
    double armAngle(Date now) const;
    // The arm's style after the deck's arm-shape option.
    bool drawsStraightTube() const;

    views::View record() const;
    views::View pivotingArm(Date now) const;
    views::View linearArm(Date now) const;
};

