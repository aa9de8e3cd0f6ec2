#pragma once
// A canvas context that also keeps a list of what is drawn into it: fills, strokes, clips,
// filters, texts, images and the layers around them, each with the transform in force. Tests
// check positions and sizes of a drawing on it without comparing pixels.
//
//     auto recording = std::make_shared<CanvasRecording>();
//     GraphicsContext ctx = GraphicsContext::recording(recording, env);
//     draw(ctx);
//     for (const CanvasRecord& r : recording->of(CanvasRecord::Kind::stroke)) ...

#include "Canvas.h"
#include "Text/TextLayout.h"

#include <QString>

#include <optional>
#include <vector>

namespace views {

struct CanvasRecord {
    enum class Kind { fill, stroke, clip, filter, text, image, beginLayer, endLayer };
    Kind kind = Kind::fill;
    int depth = 0;          // layers open around the call
    QTransform transform;   // the context's transform at the call
    double opacity = 1;     // the context's opacity at the call

    Path path;              // fill, stroke, clip: as given, in the context's coordinates
    ShapeStyle shading;     // fill, stroke
    StrokeStyle strokeStyle;  // stroke
    bool eoFill = false;    // fill, clip

    GraphicsContext::Filter filter;  // filter

    QString text;           // text: its characters, runs joined
    TextParams textParams;  // text: font, tracking
    QRectF rect;            // text, image: where it is laid out, in the context's coordinates
    QPointF at;             // text placed at a point: the point and the anchor
    UnitPoint anchor;

    // The path, or the text's or image's rectangle, in canvas coordinates.
    QPainterPath canvasPath() const;
    QRectF canvasBounds() const;
    // The shading's colour when it is a plain colour.
    std::optional<Color> color() const;
};

struct CanvasRecording {
    std::vector<CanvasRecord> records;

    std::vector<CanvasRecord> of(CanvasRecord::Kind kind) const;
    std::size_t count(CanvasRecord::Kind kind) const;
    void clear() { records.clear(); }
};

}  // namespace views
