#pragma once
// The user's photo slipmat on the platter: the picture stretched (not cropped) into a 130-point
// circle, overhanging the 124-point mat by 3 points on each side. It never turns.

#include "Slipmat/Slipmat.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <View.h>

#include <QImage>

struct SlipmatDisc {
    QImage image;

    views::View body() const;
};
