#pragma once
// The declarative drawing layer. Views are immutable values built from primitives, containers
// and modifiers; rendering lays them out (parent proposes a size, child chooses, parent places)
// and draws them with QPainter into an image.
//
// Usage:
//     using namespace views;
//     struct Badge {                       // a view type: a value with a body
//         QString title;
//         View body(const Environment& env) const
//         {
//             const bool dark = env[colorScheme] == ColorScheme::dark;
//             return ZStack({
//                 Circle().fill(dark ? Color::white(0.2) : Color::white(0.9)).shadow(Color::black().opacity(0.3), 2, 0, 1),
//                 Text(title).font(Font::system(11, FontWeight::semibold)),
//             }).frame(40, 40);
//         }
//     };
//     QImage image = render(View(Badge{"33"}).padding(4), {48, 48}, 2);
//
// - Environment values: declare an EnvironmentKey<T> with its default, set it with
//   view.environment(key, value), read it with env[key] in a body or EnvironmentReader.
// - Shapes fill their frame: Circle().fill(...), .stroke(style, width), .strokeBorder(...),
//   .trim(from, to), .inset(by); gradients and colours are views and shape styles.
// - offset, scaleEffect and rotationEffect move the drawing and hit areas, never layout.
// - Blur radii become Gaussians with sigma = radius / 2 everywhere (imaging::sigmaForRadius).
// - ViewLayout gives frames by tag, hit tests and accessibility; ViewHost shows a view in a window.
// - Motion: animation(curve, value), withAnimation, clockHandRotationEffect and live texts
//   (Animation.h, ClockHandRotation.h, TextView.h); FrameRenderer draws frames at any date.

#include "Accessibility.h"
#include "Animation.h"
#include "Canvas.h"
#include "ClockHandRotation.h"
#include "Color.h"
#include "Environment.h"
#include "EnvironmentValues.h"
#include "Frames.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Path.h"
#include "Render.h"
#include "Shape.h"
#include "ShapeStyle.h"
#include "Symbols/Symbols.h"
#include "Text/Font.h"
#include "Text/TextLayout.h"
#include "TextView.h"
#include "Transition.h"
#include "View.h"
#include "ViewHost.h"
#include "ViewLayers.h"
