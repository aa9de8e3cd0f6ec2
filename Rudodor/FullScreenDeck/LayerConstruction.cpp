/*
 * Turns the page's scene entries into layers. buildEntry makes a layer for an entry, wraps it as
 * its fields ask, hangs it under the stack's layer or a shared matrix group, and records in the
 * stack whatever is to move later: spinners, poses, slides, loops, needles and the arm. Shadows go
 * through deck::offMain, so an entry may finish after buildEntry has returned; done marks that
 * point, and the stack and groups, held by reference, must live until then. effects prepares an
 * entry's image, and flatten paints the recorded still layers into one picture.
 */
#include "FullScreenDeck.h"

#include "DeckLayers.h"

#include <QColorSpace>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace {

using LayerPtr = FullScreenDeck::LayerPtr;

// flatten maps the same two names to painter modes; a mode added here must be added there too, or
// the flattened still will differ from the layers.
layers::CompositingFilter filterFor(const std::optional<QString>& blend)
{
    if (!blend) return layers::CompositingFilter::none;
    if (*blend == QLatin1String("multiply")) return layers::CompositingFilter::multiply;
    if (*blend == QLatin1String("screen")) return layers::CompositingFilter::screen;
    // A mode the layers cannot compose is drawn normally.
    return layers::CompositingFilter::none;
}

// Reads four numbers without checking; the caller must make sure they are there.
QRectF rectOf(const std::vector<double>& r) { return {r[0], r[1], r[2], r[3]}; }

LayerPtr plainLayer(const QRectF& frame)
{
    auto l = layers::Layer::make();
    deck::setFrame(*l, frame);
    return l;
}

}  // namespace

// Needs sixteen numbers. The translation, m[12] and m[13], ends up in the last column: 30 and 10
// there move a point 30 right and 10 down.
QMatrix4x4 FullScreenDeck::pageTransform(const std::vector<double>& m)
{
    // The page writes row vectors (x' = x·M, translation in the last row); a layer transform maps
    // column vectors, so it is the transpose. Both spaces are y-down: no flip.
    return QMatrix4x4(float(m[0]), float(m[4]), float(m[8]), float(m[12]),
                      float(m[1]), float(m[5]), float(m[9]), float(m[13]),
                      float(m[2]), float(m[6]), float(m[10]), float(m[14]),
                      float(m[3]), float(m[7]), float(m[11]), float(m[15]));
}

// Spreads a 3 by 3 map over a 4 by 4 matrix and leaves z alone; k[6] to k[8] feed the perspective
// divisor. At value == from it is the identity. With only k[2] = 5 set, from 2 and value 4, t is 2
// and the layer moves 10 to the right.
QMatrix4x4 FullScreenDeck::slideTransform(const std::vector<double>& k, double from, double value)
{
    const double t = value - from;
    // I + t·K acting on (x, y, 1) about the layer's anchor point.
    return QMatrix4x4(float(1 + k[0] * t), float(k[1] * t), 0, float(k[2] * t),
                      float(k[3] * t), float(1 + k[4] * t), 0, float(k[5] * t),
                      0, 0, 1, 0,
                      float(k[6] * t), float(k[7] * t), 0, float(1 + k[8] * t));
}

// A straight move of by for each unit of value: by (4, -1), from 2 and value 5 give the origin
// plus (12, -3).
QPointF FullScreenDeck::slidePosition(const std::vector<double>& by, QPointF origin, double from, double value)
{
    return {origin.x() + by[0] * (value - from), origin.y() + by[1] * (value - from)};
}

LayerPtr FullScreenDeck::matrixGroup(const Layer& entry, const LayerPtr& root, MatrixGroups& groups, QSizeF size)
{
    if (!entry.matrix) return root;
    // Entries with exactly equal numbers share one group. A later entry therefore stacks inside
    // the earlier group, below whatever was added to the root after that group.
    for (const auto& [numbers, group] : groups)
        if (numbers == *entry.matrix) return group;
    auto group = layers::Layer::make();
    // The matrix acts about the anchor, so this makes it turn and scale about the scene's top-left
    // corner.
    group->setAnchorPoint({0, 0});
    group->setBounds(QRectF(QPointF(), size));
    group->setTransform(pageTransform(*entry.matrix));
    root->addSublayer(group);
    groups.emplace_back(*entry.matrix, group);
    return group;
}

// The first matching case wins: rotor, label, arm, needle, drift, plane, then a plain or wobbling
// entry. Each path leads to one call of done. Entries must come in order, since a label joins the
// rotor only if the rotor has been built before it.
void FullScreenDeck::buildEntry(Stack& stack, MatrixGroups& groups, const Layer& e, const QImage& image, std::function<void()> done)
{
    const QSizeF size = stack.layer->bounds().size();
    const bool base = e.name == QLatin1String("base");
    if (base && !isClear) rememberBaseColor(image);

    auto entry = plainLayer(rectOf(e.rect));
    entry->name = e.name;
    entry->setContents(image);
    entry->setOpacity(float(e.alpha.value_or(1)));
    entry->setCompositingFilter(filterFor(e.blend));

    // Poses, relight, the still and the parent, for entries that keep their place in the scene.
    auto finish = [this, &stack, &groups, e, image, entry, done](const LayerPtr& outer) {
        if (e.pause && e.pause->size() >= 3) {
            const auto& p = *e.pause;
            const bool four = p.size() >= 4;
            // Three numbers use p[2] in both places, four give each its own, and the last flag
            // records which it was. The round trip through float gives the values the same
            // rounding as a layer's own opacity.
            stack.poses.push_back({outer, QStringLiteral("opacity"), {double(float(p[0]))}, {double(float(p[1]))}, p[2],
                                   four ? p[3] : p[2], false, four});
        }
        if (e.lift && e.lift->size() == 3) {
            const auto& l = *e.lift;
            // The lift is an offset from where the layer finally sits, so it can be read only
            // here, after any wrapping: at (200, 300), a lift of (0, -8) ends at (200, 292).
            const QPointF at = outer->position();
            stack.poses.push_back({outer, QStringLiteral("position"), {at.x(), at.y()}, {at.x() + l[0], at.y() + l[1]}, l[2], l[2],
                                   true, false});
        }
        // Only an unwrapped entry is registered here, so new contents can be set on it directly.
        if (e.image.value_or(false) && outer == entry) stack.images[e.name] = entry;
        // The still holds just frames, blends and opacities, so an entry with a matrix, a wrapper
        // or a playing condition cannot be part of it. A surface may open the still; a blended
        // entry joins only when something already lies beneath it.
        const bool recorded = outer == entry && !e.matrix && e.key && !e.when &&
                              (e.name == QLatin1String("surface") || (e.blend && !stack.still.layers.empty()));
        if (recorded) {
            // Keys are joined in drawing order, so the same images in another order make a
            // different still.
            stack.still.key += *e.key;
            stack.still.layers.push_back({image, deck::frameOf(*entry), e.blend, float(entry->opacity())});
        }
        matrixGroup(e, stack.layer, groups, stack.layer->bounds().size())->addSublayer(outer);
        done();
    };

    if (e.name == QLatin1String("rotor")) {
        // Remembered so that a later label can be placed inside it.
        stack.rotor = entry;
        stack.spinners.emplace_back(entry, 1.0);
        return finish(entry);
    }
    if (e.name == QLatin1String("label") && stack.rotor) {
        const QRectF rotor = deck::frameOf(*stack.rotor);
        // Moves the label into the rotor's coordinates, so it turns with the rotor: a label at
        // (160, 160) on a rotor at (100, 100) lands at (60, 60). It skips finish and so takes no
        // pose, lift or matrix of its own.
        deck::setFrame(*entry, deck::frameOf(*entry).translated(-rotor.topLeft()));
        stack.rotor->addSublayer(entry);
        return done();
    }
    if (e.name == QLatin1String("arm") && e.pivot) {
        makeArm(entry, image, e, [&stack, &groups, e, done](Arm arm) {
            // The box, not the body, joins the scene, as it also carries the two shadows. The arm
            // is stored before done is called, so whoever waits for done finds it in place.
            matrixGroup(e, stack.layer, groups, stack.layer->bounds().size())->addSublayer(arm.box);
            stack.arm = std::move(arm);
            done();
        });
        return;
    }
    if (e.keys && e.pivot && e.clip) {
        const QRectF clip = rectOf(*e.clip);
        auto clipLayer = plainLayer(clip);
        clipLayer->setMasksToBounds(true);
        const QRectF frame = deck::frameOf(*entry).translated(-clip.topLeft());
        deck::setFrame(*entry, frame);
        // The pivot in the clip's coordinates: pivot (150, 180) in a clip at (50, 80) is (100,
        // 100).
        const QPointF q((*e.pivot)[0] - clip.x(), (*e.pivot)[1] - clip.y());
        // Runs once, either straight away or when the shadow is ready. A failed shadow arrives
        // empty and the needle is built without one.
        auto rest = [&stack, e, entry, clipLayer, frame, q, finish](std::optional<QImage> shadow) {
            std::vector<LayerPtr> turning{entry};
            if (shadow) {
                const auto& at = e.shadow->at;
                auto s = layers::Layer::make();
                s->setContents(*shadow);
                // The colour's fourth number is applied here as the layer's opacity; the shadow
                // image itself is made with an opaque colour.
                s->setOpacity(float(e.shadow->color[3]));
                // The shadow image is larger than the needle's by its soft edge, and this is that
                // edge in layer units. A 400 pixel image shown 200 wide with a 460 pixel shadow
                // gives 230 wide, so 15 on each side.
                const double grow = (double(shadow->width()) / entry->contents().width() * frame.width() - frame.width()) / 2;
                const QRectF sf = frame.translated(at[0], at[1]).adjusted(-grow, -grow, grow, grow);
                const QPointF sq = q + QPointF(at[0], at[1]);
                // The shadow turns about the pivot moved by the shadow's own offset, so at equal
                // angles it stays the same distance and direction from the needle.
                s->setAnchorPoint({(sq.x() - sf.x()) / sf.width(), (sq.y() - sf.y()) / sf.height()});
                deck::setFrame(*s, sf);
                clipLayer->addSublayer(s);
                turning.push_back(s);
            }
            entry->setAnchorPoint({(q.x() - frame.x()) / frame.width(), (q.y() - frame.y()) / frame.height()});
            // The frame is set again after the anchor, because moving the anchor alone would shift
            // the layer.
            deck::setFrame(*entry, frame);
            clipLayer->addSublayer(entry);
            stack.needles.push_back({turning, *e.keys});
            // The clip layer stands for the entry from here on, so lift and pause act on needle
            // and shadow together.
            finish(clipLayer);
        };
        if (e.shadow && e.shadow->at.size() == 2 && e.shadow->color.size() == 4) {
            const auto& c = e.shadow->color;
            const QColor colour = QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
            // Image pixels per layer unit, which takes the blur from the page's units into the
            // image's.
            const double scale = double(image.width()) / frame.width();
            const double radius = std::clamp(e.shadow->blur, 0.0, maxRadius);
            deck::offMain<std::optional<QImage>>(this, [image, colour, radius, scale] { return shadowImage(image, colour, radius, scale); }, rest);
        } else {
            rest(std::nullopt);
        }
        return;
    }
    // Drift and plane entries draw the image many times over, so a group of specks goes into the
    // scene in place of the entry layer.
    if (e.drift) return finish(makeDrift(*e.drift, image, entry->compositingFilter(), stack));
    if (e.plane) return finish(makePlane(*e.plane, image, stack));
    if (!e.wobble) {
        // update shows and hides these layers as playing changes.
        if (e.when == QLatin1String("playing")) stack.lit.push_back(entry);
        return finish(entry);
    }
    const double w = *e.wobble;
    const QRectF bounds(QPointF(), size);
    auto outer = plainLayer(bounds);
    auto inner = plainLayer(bounds.translated(w, 0));
    // The shifts of w and -w cancel, so at rest the entry is where its rect puts it. The outer
    // layer turns one way and the inner one back, which keeps the entry upright while it travels a
    // circle of radius w: with w = 6, half a turn leaves it 12 to the left.
    deck::setFrame(*entry, deck::frameOf(*entry).translated(-w, 0));
    inner->addSublayer(entry);
    outer->addSublayer(inner);
    stack.spinners.emplace_back(outer, 1.0);
    stack.spinners.emplace_back(inner, -1.0);
    if (e.slide && e.slide->k && e.slide->k->size() == 9) {
        // The page's map works on y upwards from the layer's bottom-left corner: here it turns about
        // that corner, with y's terms turned over for this space's downward y.
        const QRectF frame = deck::frameOf(*entry);
        entry->setAnchorPoint({0, 1});
        deck::setFrame(*entry, frame);
        auto k = *e.slide->k;
        // These four terms involve y once, either read or written, and change sign; k[4] involves
        // it twice, so its signs cancel.
        for (const std::size_t i : {1u, 3u, 5u, 7u}) k[i] = -k[i];
        const double from = e.slide->from;
        stack.slides.push_back({entry, QStringLiteral("transform"), *e.slide,
                                [k, from](double v) { return layers::fieldsOf(slideTransform(k, from, v)); }});
    }
    finish(outer);
}

// Builds a box whose anchor is the pivot, holding two shadows and the body, all hinged at the same
// point. The frame must have a size, as the pivot is expressed as a fraction of it.
void FullScreenDeck::makeArm(const LayerPtr& body, const QImage& image, const Layer& entry, std::function<void(Arm)> done)
{
    const QRectF frame = deck::frameOf(*body);
    const double px = (*entry.pivot)[0], py = (*entry.pivot)[1];
    const QPointF a((px - frame.x()) / frame.width(), (py - frame.y()) / frame.height());
    auto box = layers::Layer::make();
    for (const LayerPtr& l : {box, body}) {
        l->setBounds(QRectF(0, 0, frame.width(), frame.height()));
        l->setAnchorPoint(a);
    }
    box->setPosition({px, py});
    // The pivot in the box's own coordinates, so the body fills the box exactly. A frame at (100,
    // 50) sized 40 by 200 with pivot (120, 70) gives anchor (0.5, 0.1) and position (20, 20).
    body->setPosition({frame.width() * a.x(), frame.height() * a.y()});
    const double s = double(image.width()) / frame.width();

    // One shadow position: empty without its numbers or when no shadow could be made; faded in later.
    auto shadowFor = [this, image, frame, a, body, s](const std::optional<std::vector<double>>& given, std::function<void(LayerPtr)> then) {
        auto layer = layers::Layer::make();
        layer->setOpacity(0);
        // An empty layer is still passed on, so the arm has both shadow layers whether or not the
        // page describes them.
        if (!given) return then(layer);
        const auto numbers = *given;
        deck::offMain<std::optional<QImage>>(this, [image, r = std::clamp(numbers[2], 0.0, maxRadius), s] { return shadowImage(image, Qt::black, r, s); },
                                       [layer, numbers, frame, a, body, s, then](std::optional<QImage> shadow) {
                                           if (shadow) {
                                               // The shadow's soft edge in layer units: 2 pixels
                                               // per unit, a frame 40 wide and a 200 pixel shadow
                                               // give (100 - 40) / 2 = 30.
                                               const double pad = (shadow->width() / s - frame.width()) / 2;
                                               layer->setContents(*shadow);
                                               const QRectF b(0, 0, frame.width() + 2 * pad, frame.height() + 2 * pad);
                                               layer->setBounds(b);
                                               // The hinge stays at the same spot of the arm's
                                               // outline although the layer has grown by the pad on
                                               // each side.
                                               layer->setAnchorPoint({(frame.width() * a.x() + pad) / b.width(),
                                                                      (frame.height() * a.y() + pad) / b.height()});
                                               layer->setPosition(body->position() + QPointF(numbers[0], numbers[1]));
                                           }
                                           then(layer);
                                       });
    };
    // The second shadow starts when the first is ready. Nothing joins the box until both are
    // there, which fixes the order: shadows below, body on top.
    shadowFor(entry.down, [shadowFor, box, body, entry, done](LayerPtr down) {
        shadowFor(entry.up, [box, body, entry, down, done](LayerPtr up) {
            box->addSublayer(down);
            box->addSublayer(up);
            box->addSublayer(body);
            done(Arm{box, body, down, up, entry});
        });
    });
}

// Makes one layer per speck and records its looping animations in the stack without starting them.
// Specks with no full point or no opacity are left out.
LayerPtr FullScreenDeck::makeDrift(const Layer::Drift& drift, const QImage& image, layers::CompositingFilter filter, Stack& stack)
{
    auto group = plainLayer(QRectF(QPointF(), stack.layer->bounds().size()));
    for (const auto& speck : drift.specks) {
        if (speck.path.size() < 2 || speck.alpha.empty()) continue;
        auto l = layers::Layer::make();
        l->setContents(image);
        l->setCompositingFilter(filter);
        l->setBounds(QRectF(0, 0, speck.size, speck.size));
        std::vector<std::vector<double>> points;
        // The path is a flat run of x and y; a leftover single number is ignored.
        for (std::size_t i = 0; i + 1 < speck.path.size(); i += 2) points.push_back({speck.path[i], speck.path[i + 1]});
        l->setPosition({points[0][0], points[0][1]});
        l->setOpacity(float(speck.alpha[0]));
        // Repeating the first point closes the loop without a jump: (10, 20), (30, 40) becomes
        // (10, 20), (30, 40), (10, 20). The opacities below are closed the same way and may differ
        // in number from the points.
        points.push_back(points[0]);
        std::vector<std::vector<double>> alphas;
        for (double v : speck.alpha) alphas.push_back({v});
        alphas.push_back({speck.alpha[0]});
        for (auto& [key, values] : {std::pair{QStringLiteral("position"), points}, std::pair{QStringLiteral("opacity"), alphas}}) {
            auto loop = layers::BasicAnimation::keyframes(key, values);
            loop.duration = drift.loop;
            loop.repeatsForever = true;
            loop.preferredFrameRateRange = {10, 30, 20};
            stack.loops.push_back({l, key, loop});
        }
        group->addSublayer(l);
    }
    return group;
}

// Shows a spinning plane of specks through one or more clipping bands. Each band has its own nest
// of layers: clip, scale, spin, specks. Incomplete numbers give an empty group, so the entry still
// finishes.
LayerPtr FullScreenDeck::makePlane(const Layer::Plane& plane, const QImage& image, Stack& stack)
{
    auto group = plainLayer(QRectF(QPointF(), stack.layer->bounds().size()));
    if (plane.at.size() != 2 || plane.scale.size() != 2 || plane.spindle.size() != 2 || plane.bands.empty()) return group;
    for (const auto& band : plane.bands) {
        if (band.rect.size() != 4) continue;
        const QRectF r = rectOf(band.rect);
        auto bandLayer = plainLayer(r);
        bandLayer->setMasksToBounds(true);
        auto scaleLayer = layers::Layer::make();
        // Taking off the band's origin puts the plane at the same scene point in each band: at
        // (300, 200), a band starting at (250, 180) uses (50, 20).
        scaleLayer->setPosition({plane.at[0] - r.x(), plane.at[1] - r.y()});
        QMatrix4x4 scale;
        // The scale lies outside the spin, so with unequal factors the specks travel an ellipse
        // rather than a circle.
        scale.scale(float(plane.scale[0]), float(plane.scale[1]), 1);
        scaleLayer->setTransform(scale);
        // The plane's own units run upwards, as its angles turn: the spindle, the specks and the
        // slide are turned over into this space's downward y.
        const QPointF spindle(plane.spindle[0], -plane.spindle[1]);
        auto spinLayer = layers::Layer::make();
        spinLayer->setPosition(spindle);
        for (const auto& k : band.specks) {
            if (k.size() != 9) continue;
            auto speck = layers::Layer::make();
            speck->setContents(image);
            speck->setPosition({k[0], -k[1]});
            speck->setBounds(QRectF(0, 0, k[3], k[4]));
            speck->setOpacity(float(k[5]));
            // The angle changes sign along with y, or the specks would lean the wrong way.
            speck->setTransform(deck::turn(-k[2]));
            // Size and opacity each have two settings, and the layer starts with the first: k[3]
            // to k[5] against k[6] to k[8].
            stack.poses.push_back({speck, QStringLiteral("bounds"), {0, 0, k[3], k[4]}, {0, 0, k[6], k[7]}, 1.2, 1.2, false, false});
            stack.poses.push_back({speck, QStringLiteral("opacity"), {double(float(k[5]))}, {double(float(k[8]))}, 1.2, 1.2, false, false});
            spinLayer->addSublayer(speck);
        }
        scaleLayer->addSublayer(spinLayer);
        bandLayer->addSublayer(scaleLayer);
        // Bands spin at the same rate, which keeps their pieces of the plane lined up.
        stack.spinners.emplace_back(spinLayer, 1.0);
        if (plane.slide && plane.slide->by && plane.slide->by->size() == 2) {
            // The slide moves the spin layer away from the spindle, with y turned over as the
            // spindle's was.
            const std::vector<double> by{(*plane.slide->by)[0], -(*plane.slide->by)[1]};
            const QPointF origin = spindle;
            const double from = plane.slide->from;
            stack.slides.push_back({spinLayer, QStringLiteral("position"), *plane.slide,
                                    [by, origin, from](double v) {
                                        const QPointF p = slidePosition(by, origin, from, v);
                                        return std::vector<double>{p.x(), p.y()};
                                    }});
        }
        group->addSublayer(bandLayer);
    }
    return group;
}

// Without an average the colour saved earlier stays. storeBaseColor tests isClear again, as the
// result can arrive after the deck has changed.
void FullScreenDeck::rememberBaseColor(const QImage& image)
{
    deck::offMain<std::optional<std::array<double, 3>>>(this, [image] { return averageColor(image); },
                                                     [this](std::optional<std::array<double, 3>> rgb) {
                                                         if (rgb) storeBaseColor({(*rgb)[0], (*rgb)[1], (*rgb)[2]});
                                                     });
}

std::optional<QImage> FullScreenDeck::effects(const Layer& e, const QImage& image)
{
    QImage out = image;
    // Focus comes first, so the overall blur also softens its result. The radius goes in unscaled,
    // next to the rect it is measured against.
    if (e.focus) out = focusBlur(out, e.rect, e.focus->mask, e.focus->box, std::clamp(e.focus->radius, 0.0, maxRadius));
    if (e.blur) {
        const double s = double(out.width()) / e.rect[2];
        // The limit applies in page units, before scaling to pixels: an 800 pixel image over a
        // rect 400 wide doubles the sigma. A failed blur gives no image at all, not the unblurred
        // one.
        auto b = blurred(out, std::clamp(*e.blur, 0.0, maxRadius) * s);
        if (!b) return std::nullopt;
        out = std::move(*b);
    }
    return out;
}

std::optional<QImage> FullScreenDeck::flatten(const std::vector<Still::Layer>& layers, double width, double height)
{
    if (layers.empty()) return std::nullopt;
    const Still::Layer& first = layers.front();
    if (!(first.frame.width() > 0)) return std::nullopt;
    // The first layer sets the resolution: 1200 pixels over 600 units is 2 per unit, so a 900 by
    // 600 scene becomes 1800 by 1200 pixels.
    const double scale = first.image.width() / first.frame.width();
    const double w = width * scale, h = height * scale;
    // Ruling out sizes that are not finite, too small or too large keeps the conversion to int
    // below within range.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 32768 || h > 32768) return std::nullopt;
    QImage canvas(int(w), int(h), QImage::Format_RGB32);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::black);
    if (first.image.colorSpace().isValid()) canvas.setColorSpace(first.image.colorSpace());
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Lets the layers be drawn with their frames in scene units.
    p.scale(scale, scale);
    for (const Still::Layer& l : layers) {
        p.setOpacity(l.alpha);
        p.setCompositionMode(l.blend == QLatin1String("multiply") ? QPainter::CompositionMode_Multiply
                             : l.blend == QLatin1String("screen") ? QPainter::CompositionMode_Screen
                                                                   : QPainter::CompositionMode_SourceOver);
        p.drawImage(l.frame, l.image);
    }
    // Painting must end before the canvas is returned, since the painter is destroyed only after
    // the return value is made.
    p.end();
    return canvas;
}
