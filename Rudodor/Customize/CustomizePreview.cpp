/*
 * Draws the pictures in the Customize Deck sheet: the live deck with its caption, the enlarged
 * run-out ring beside it, and the miniature faces that double as layout buttons. The pictures take
 * the resolved options, so they show what the pick would look like, while a layout card is marked
 * selected from the options being edited. Values reach the shared drawing code through the
 * environment.
 */
#include "CustomizeParts.h"

#include "Arm/TonearmMotion.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "GalleryCells.h"
#include "LargeFaces/PlayerLargeFace.h"
#include "Record/DeckEnvironment.h"
#include "Record/RunOutEtching.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

using namespace views;
using Options = DeckCustomization::Options;

namespace CustomizeParts {

namespace {

constexpr double zoom = 4.5;
constexpr double zoomFrame = 118;

// Hands the face back unwrapped, so the playback controls in a layout card are plain pictures.
View passedThrough(PlaybackControl, const View& face) { return face; }

// Builds the outer value in place around c.etching, which may itself be empty. An etching that is
// off thus reaches the drawing as a value that says none, not as a value left unset.
EtchingPreviewValue etchingValue(const Context& c) { return EtchingPreviewValue(std::in_place, c.etching); }

}  // namespace

Section previewSection(const Context& c)
{
    const View title = VStack(HorizontalAlignment::center(), 2,
                              {Text(QStringLiteral("Customize Deck")).font(Font::headline()),
                               caption(QStringLiteral("Changes preview here. Done saves them to your widgets."))});
    // A sheet without a preview function still gets a view, so the modifiers below apply either
    // way.
    View deck = c.sheet.preview ? c.sheet.preview() : EmptyView();
    deck = deck.environment(deckOptions, c.resolved)
               .environment(movesTonearm, c.resolved.followsSong())
               .environment(etchingPreview, etchingValue(c))
               .frame(356, 170)
               .clipShape(RoundedRectangle(22, RoundedCornerStyle::continuous))
               .shadow(Color::black().opacity(0.25), 10, 0, 6)
               .tag(QStringLiteral("deck-preview"));
    // The Player look gets neither the magnifier nor the speed in its caption; other picks get
    // both.
    const bool player = c.state->scope.isPlayerLook();
    std::vector<View> row{deck};
    if (!player) row.push_back(runOutZoom(c));
    const QString line = player ? c.sheet.themeName
                                : c.sheet.themeName + QStringLiteral(" · ") + CustomizeRules::spinCaption(c.resolved.spinPeriod);
    Section s;
    s.rows.push_back(VStack(HorizontalAlignment::center(), 10,
                            {title, HStack(VerticalAlignment::center(), 16, row).padding(Edges::vertical, 6),
                             caption(line).tag(QStringLiteral("preview-caption"))})
                         .frame(FlexFrame().maxWidth(INFINITY)));
    return s;
}

View runOutZoom(const Context& c)
{
    // The edge, label and groove values are radii, hence the doubling below before the zoom.
    const RunOutEtching::Outline record = RunOutEtching::record(c.sheet.themeID, c.resolved, c.sheet.song);
    std::vector<View> layers{Circle().fill(ShapeStyle(Color::white(0.06))).frame(2 * record.edge * zoom, 2 * record.edge * zoom)};
    for (const RunOutEtching::Groove& g : record.grooves)
        layers.push_back(Circle().stroke(ShapeStyle(Color::white(1, g.opacity)), 1).frame(zoom * 2 * g.radius, zoom * 2 * g.radius));
    layers.push_back(Circle().fill(ShapeStyle(Color::white(0.2))).frame(2 * record.label * zoom, 2 * record.label * zoom));
    // Standing still, so the etching reads.
    layers.push_back(View(RunOutEtching{PlayerState::notPlaying(), record.label, false}).environment(etchingPreview, etchingValue(c)));
    const double canvas = 124 * zoom;
    const QColor separator = controlPalette(c.env[colorScheme]).color(QPalette::Mid);
    // The circles share one centre. Moving them down by (label + 4.5) × 4.5 puts the label's top
    // edge 4.5 × 4.5 = 20.25 below the middle of the 118 window, whatever the label's radius. With
    // a radius of 20 the shift is 110.25, and the label's top lies 90 above the shifted centre.
    const View magnifier = ZStack(layers)
                               .frame(canvas, canvas)
                               .offset(0, (record.label + zoom) * zoom)
                               .frame(zoomFrame, zoomFrame)
                               .clipShape(Circle())
                               .overlay(Circle().stroke(ShapeStyle(Color::fromQColor(separator)), 1))
                               .tag(QStringLiteral("run-out-zoom"));
    return VStack(HorizontalAlignment::center(), 6, {magnifier, caption(QStringLiteral("Run-out · 4.5×"))});
}

View layoutCard(const Context& c, PlayerLayout layout)
{
    const bool selected = c.scope.playerLayout == layout;
    const bool hasArtwork = c.sheet.artwork.has_value();
    PlayerState state = c.sheet.song;
    // The sheet's artwork can be the model's last one, so this copy of the state is made to claim
    // it for the current track.
    if (hasArtwork) state.artworkTrackID = state.trackID;
    Options options = c.resolved;
    options.playerLayout = layout;

    const auto shape = RoundedRectangle(10, RoundedCornerStyle::continuous);
    const Color accent = GalleryCells::accent(c.env);
    const View face = View(PlayerLargeFace(state, c.sheet.artwork, View(ControlsRow{std::nullopt, state, &passedThrough}), EmptyView()));
    // The face is laid out at 344 by 354 and drawn at 0.4 of that; the second frame gives the card
    // the matching room, 137.6 by 141.6. Hit testing is off so that a press belongs to the button
    // around the drawing.
    const View thumbnail = classicBackgroundInk(face, hasArtwork)
                               .background(View(ClassicBackground{c.sheet.artwork}))
                               .environment(classicLookKey, ClassicLook::player)
                               .environment(deckOptions, options)
                               .allowsHitTesting(false)
                               .frame(344, 354)
                               .scaleEffect(0.4)
                               .frame(137.6, 141.6)
                               .clipShape(shape)
                               .overlay(selected ? shape.strokeBorder(ShapeStyle(accent), 2.5)
                                                 : shape.strokeBorder(ShapeStyle(Color::secondary().opacity(0.3)), 1));
    const QString name = title(layout);
    const View label = VStack(HorizontalAlignment::center(), 6,
                              {thumbnail, Text(name).font(Font::caption()).foregroundStyle(ShapeStyle(selected ? Color::primary() : Color::secondary()))})
                           .contentShape(Rectangle());
    return choiceButton(c.options, &Options::playerLayout, layout, label, name, selected).tag(QStringLiteral("layout-") + json::rawValue(layout));
}

}  // namespace CustomizeParts
