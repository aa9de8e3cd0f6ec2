/*
 * Stretches the photo to a square first, so the clip leaves a true circle.
 */
#include "Surfaces/SlipmatDisc.h"

#include "Surfaces/RestingMat.h"

#include <ImageView.h>
#include <Shape.h>

using namespace views;

View SlipmatDisc::body() const
{
    return Image(image).resizable(ImageResizingMode::stretch).frame(130, 130).clipShape(Circle());
}
