#pragma once
// Pixel work for the view layer and for cover art: blur, shadows, blend modes, colour matrices,
// decoding, thumbnails, crops, colour sampling and JPEG encoding.

#include "Blend.h"
#include "Blur.h"
#include "ColorMatrix.h"
#include "ImageIO.h"
