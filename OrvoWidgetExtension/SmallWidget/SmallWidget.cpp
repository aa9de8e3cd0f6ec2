/*
 * Assembles the small widget from an entry: SmallFace is wrapped by SmallButton, a background is
 * chosen to match the look, and recordEnvironment() adds the record's values to both. The entry's
 * isHostRunning flag decides how a click travels. When it is set, SmallButton supplies a
 * play/pause button with a gallery button over its corner; when it is not, the face stays bare and
 * smallWidgetContent() attaches a URL to the whole widget. Both checks must agree, or a click
 * would have two targets or none.
 */
#include "SmallWidget/SmallWidget.h"

#include "Arm/TonearmMotion.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/SmallBackground.h"
#include "Faces/SmallFace.h"
#include "Faces/TrackText.h"
#include "OpenURLIntent.h"
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"
#include "PlaybackIntents.h"
#include "Record/DeckEnvironment.h"
#include "Resting/RestingEnvironment.h"
#include "WidgetViews/OrvoWidgetView.h"
#include "WidgetWords/WidgetWords.h"

#include <Color.h>
#include <Shape.h>

#include <limits>

using namespace views;

namespace {

// Both kinds share this configuration and differ only in the kind string. Content margins are
// disabled so that the face can reach the widget's edges.
WidgetConfiguration smallWidget(const QString& kind)
{
    return StaticConfiguration(kind, Provider(), smallWidgetContent)
        .configurationDisplayName(QStringLiteral("Rudodor Turntable"))
        .description(QStringLiteral("Just the spinning record, with no words. Click it to play or pause ") + followedPlayers() +
                     QStringLiteral(". It uses the look chosen in the Theme Gallery. Double-click its top-left corner (or use the tray "
                                    "icon) to open the gallery."))
        .supportedFamilies({WidgetFamily::systemSmall})
        .contentMarginsDisabled();
}

bool drawsCoverSurface(ClassicLook look)
{
    // A look without a case here falls to false and gets SmallBackground, so a new look that draws
    // a cover surface has to be added to the list.
    switch (look) {
    case ClassicLook::player:
    case ClassicLook::frost:
    case ClassicLook::prism:
    case ClassicLook::nightglow:
    case ClassicLook::sorbet: return true;
    default: return false;
    }
}

}  // namespace

View SmallButton::body(const Environment& env) const
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The frame grows to the full widget and the rectangular content shape makes its empty parts
    // clickable too; without them only the drawn parts might take a press.
    const View decorated = face.environment(restingScene, OrvoWidgetView::shownScene(entry, env[widgetRenderingMode]))
                               .environment(movesTonearm, entry.movesTonearm)
                               .environment(timelineDate, std::optional<Date>(entry.date))
                               .environment(deckOptions, entry.options)
                               .environment(classicLookKey, entry.classicLook)
                               .environment(artworkColors, entry.artworkColors)
                               .environment(albumGlow, entry.albumGlow)
                               .environment(platterSurface, entry.platter)
                               .environment(slipmat, entry.slipmat ? std::optional<SlipmatImage>(SlipmatImage{*entry.slipmat}) : std::nullopt)
                               .environment(isHostRunning, entry.isHostRunning)
                               .environment(lastPlayedOptions, entry.lastPlayedOptions)
                               .environment(lastPlayedSong, entry.lastPlayedSong)
                               .frame(FlexFrame().maxWidth(infinity).maxHeight(infinity))
                               .contentShape(Rectangle());
    // Returned without any button, leaving the click to the widget URL set in
    // smallWidgetContent().
    if (!entry.isHostRunning) return decorated;

    // A clear 28 × 28 area. It is laid over the finished play/pause button instead of inside its
    // label, so a press in that corner goes to the gallery and not to the player.
    const View corner = Button(OpenURLIntent(galleryURL()), Color::clear().frame(28, 28))
                            .accessibilityLabel(QStringLiteral("Open Theme Gallery"));
    return Button(PlayPauseIntent(), decorated)
        .accessibilityLabel(entry.state.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"))
        .accessibilityValue(spokenSong(entry.state).value_or(QString()))
        .overlay(corner, Alignment::topLeading());
}

View smallWidgetBackground(const OrvoEntry& entry)
{
    // A theme takes precedence: classicLook matters here only when the entry has none.
    if (!entry.theme && drawsCoverSurface(entry.classicLook)) {
        return View(ClassicBackground{entry.artwork})
            .environment(classicLookKey, entry.classicLook)
            .environment(deckOptions, entry.options)
            .environment(artworkColors, entry.artworkColors);
    }
    // Colours are passed on only with an image, so stored colours cannot tint a background whose
    // cover failed to load.
    return SmallBackground{entry.theme, entry.artwork ? entry.artworkColors : std::vector<ArtworkColor>{}};
}

WidgetContent smallWidgetContent(const OrvoEntry& entry)
{
    WidgetContent content(SmallButton{entry, SmallFace{entry.theme, entry.state, entry.artwork}});
    // Without the main program the whole widget opens it; with it, the whole widget is a button.
    if (!entry.isHostRunning) content = content.widgetURL(mainProgramURL());
    // recordEnvironment() comes last because it reaches the background only if one is already
    // attached.
    return recordEnvironment(content.containerBackground(smallWidgetBackground(entry)), entry);
}

// WidgetKit ties placed widgets to their kind string, so changing either string would cut off
// those already on a desktop.
WidgetConfiguration OrvoSmallWidget() { return smallWidget(QStringLiteral("OrvoSmallWidget")); }

WidgetConfiguration OrvoSmallTitleWidget() { return smallWidget(QStringLiteral("OrvoSmallTitleWidget")); }
