/*
 * Draws the marks over the preview: an outline and a name label for the selected part, and a
 * lighter version for the hovered one. The of function gathers the state from the builder,
 * markRect and labelRect turn a part into places within size, and body draws at most one mark of
 * each kind. The overlay takes no clicks and is hidden from screen readers.
 */
#include "WallpaperPartOverlay.h"

#include "WallpaperBuilder.h"

#include "Store/SharedStore.h"

#include <Animation.h>
#include <Controls/Controls.h>
#include <EnvironmentValues.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>
#include <Transition.h>

#include <QPalette>

#include <algorithm>

using namespace views;
using Part = WallpaperParts::Part;

namespace {

// The highlight colour is read from the palette of the current colour scheme, so the marks change
// with light and dark.
Color systemAccent(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Highlight)); }

Shape outlineShape(Part part)
{
    // The record is round: a circle on its shorter side reads better than a box around it.
    if (part == Part::record) return Circle();
    return RoundedRectangle(10, RoundedCornerStyle::continuous);
}

// Sized by its frame and moved by an offset, both of which animate, so a mark glides to a new part.
View placed(const View& v, const QRectF& rect) { return v.frame(rect.width(), rect.height()).offset(rect.topLeft()); }

View selectionOutline(Part part, const QRectF& rect, const Color& accent)
{
    return placed(outlineShape(part).strokeBorder(accent, 2).shadow(accent.opacity(0.35), 4), rect);
}

View hoverOutline(Part part, const QRectF& rect)
{
    // Dashes of 5 with gaps of 4 tell a hover from the solid line of a selection. White over a
    // dark shadow shows on both light and dark pictures.
    StrokeStyle dashed;
    dashed.lineWidth = 1.5;
    dashed.dash = {5, 4};
    return placed(outlineShape(part).strokeBorder(Color::white().opacity(0.9), dashed).shadow(Color::black().opacity(0.5), 1), rect);
}

View labelCapsule(const QString& text, bool selection, const Color& accent)
{
    const Shape capsule = Capsule(RoundedCornerStyle::continuous);
    View label = Text(text)
                     .font(Font::system(11, selection ? FontWeight::semibold : FontWeight::medium))
                     .foregroundColor(Color::white())
                     .lineLimit(1)
                     .fixedSize()
                     .padding(EdgeInsets{3, 8, 3, 8});
    // A selection is filled with the accent; a hover gets a fixed dark fill, with a faint rim that
    // sets it off from dark pictures.
    if (selection) label = label.background(capsule.fill(accent));
    else label = label.background(capsule.fill(Color::rgb255(20, 18, 16, 0.85))).overlay(capsule.strokeBorder(Color::white().opacity(0.16), 1));
    return label.shadow(Color::black().opacity(0.4), 2, 0, 1);
}

}  // namespace

WallpaperPartOverlay WallpaperPartOverlay::of(const WallpaperBuilder& builder, QSizeF size)
{
    const auto& parts = builder.previewParts;
    // A real hover always wins over the hint's highlight, so the two never show at once.
    std::optional<Part> hovered = parts.hoveredPart();
    if (!hovered) hovered = builder.firstVisitHighlightedPart();
    std::optional<QString> album;
    // With no store, or when nothing loads, album stays empty and sleeveText falls back to its
    // general word.
    if (const SharedStore* store = builder.store()) {
        if (const auto state = store->load()) album = state->album;
    }
    return WallpaperPartOverlay{builder.drawingParts(), size, parts.selectedPart(), hovered, album};
}

std::optional<QRectF> WallpaperPartOverlay::markRect(Part part) const
{
    // Without a rectangle from the geometry, the background still covers the whole overlay, and
    // other parts get no mark. Unlike WallpaperBuilder::partRect, there is no deck rectangle to
    // fall back on for the turntable.
    if (parts) {
        if (auto r = WallpaperPartGeometry::partRect(part, *parts, size)) return r;
    }
    if (part == Part::background) return QRectF(QPointF(0, 0), size);
    return std::nullopt;
}

// A guess from the character count, made without measuring the font: 6 characters give 60.8, while
// 4 would give 47.2 and are raised to 50. The label's text has a fixed size, so a guess that is
// too small shifts it but does not shorten it.
QSizeF WallpaperPartOverlay::estimatedLabelSize(const QString& text) { return QSizeF(std::max(50.0, 6.8 * double(text.size()) + 20), 22); }

QRectF WallpaperPartOverlay::labelRect(const QRectF& partRect, const QString& text) const
{
    return WallpaperPartGeometry::labelRect(partRect, estimatedLabelSize(text), QRectF(QPointF(0, 0), size), 8);
}

QString WallpaperPartOverlay::sleeveText() const
{
    // An empty album name counts as none, so the label is never blank.
    if (albumName && !albumName->isEmpty()) return *albumName;
    return QStringLiteral("Album");
}

View WallpaperPartOverlay::body(const Environment& env) const
{
    const Color accent = systemAccent(env);
    const auto mark = [&](Part part, bool selection) -> View {
        const auto rect = markRect(part);
        if (!rect) return EmptyView();
        std::vector<View> layers;
        QString text = displayName(part);
        // A hovered sleeve gets just a label with the album's name, no outline. Once selected it
        // is outlined and named like other parts. The text must be settled before labelRect, which
        // depends on its length.
        if (!selection && part == Part::sleeve) text = sleeveText();
        else layers.push_back(selection ? selectionOutline(part, *rect, accent) : hoverOutline(part, *rect));
        layers.push_back(placed(labelCapsule(text, selection, accent), labelRect(*rect, text)));
        return ZStack(Alignment::topLeading(), layers)
            .frame(size.width(), size.height(), Alignment::topLeading())
            .transition(AnyTransition::opacity())
            .tag(selection ? QStringLiteral("part-selection-mark") : QStringLiteral("part-hover-mark"));
    };
    View selection = selectedPart ? mark(*selectedPart, true) : EmptyView();
    // A part that is both selected and hovered keeps just its selection mark.
    View hover = hoveredPart && hoveredPart != selectedPart ? mark(*hoveredPart, false) : EmptyView();
    // The marks follow the pointer quickly whatever the motion setting: they are pointing feedback.
    const Animation quick = Animation::easeInOut(markSeconds);
    // The animation is tied to the two parts, so a change of size alone does not set the marks
    // gliding.
    return ZStack(Alignment::topLeading(), {selection, hover})
        .frame(size.width(), size.height(), Alignment::topLeading())
        .animation(quick, AnimationValue(hoveredPart))
        .animation(quick, AnimationValue(selectedPart))
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}
