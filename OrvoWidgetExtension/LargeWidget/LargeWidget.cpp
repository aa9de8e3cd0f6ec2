/*
 * Builds the large widget from a LargeEntry: one of two faces, its background and the widget's
 * configuration. The configuration passes each entry to largeWidgetContent(), which wraps a
 * LargeWidgetView, and the view's body picks the face from the theme, the classic look and the
 * rendering mode. Values the face needs travel through the environment, not through constructor
 * arguments alone. The background is a separate view, so it gets its own copies of the keys it
 * needs.
 */
#include "LargeWidget/LargeWidget.h"

#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/FaceEnvironment.h"
#include "LargeFaces/LargeFace.h"
#include "LargeFaces/PlayerLargeFace.h"
#include "Arm/TonearmMotion.h"
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"
#include "Record/DeckEnvironment.h"
#include "Resting/RestingEnvironment.h"
#include "WidgetViews/OrvoWidgetView.h"

using namespace views;

bool LargeWidgetView::usesPlayerFace(const OrvoEntry& base, WidgetRenderingMode mode)
{
    // All three conditions are needed: a theme, another classic look, or a tinted or otherwise
    // reduced rendering mode leads to the ordinary large face.
    return !base.theme && base.classicLook == ClassicLook::player && mode == WidgetRenderingMode::fullColor;
}

View LargeWidgetView::body(const Environment& env) const
{
    const OrvoEntry& base = entry.base;
    const WidgetRenderingMode mode = env[widgetRenderingMode];
    View face;
    if (usesPlayerFace(base, mode)) {
        // The medium widget's view isn't drawn here; it only supplies the button wrapper and the
        // record's tap action, so both sizes react alike.
        const OrvoWidgetView view = OrvoWidgetView::reading(base, env);
        face = View(PlayerLargeFace(base.state, base.artwork, View(ControlsRow{std::nullopt, base.state, view.wrap()}), view.recordTap()))
                   .environment(deckOptions, OrvoWidgetView::shownOptions(base))
                   .environment(lastPlayedOptions, base.lastPlayedOptions)
                   .environment(lastPlayedSong, base.lastPlayedSong);
    } else {
        // The medium view is passed in whole as the deck, and the flag tells the face whether it
        // has the extra-large size.
        face = LargeFace(base.theme, base.state, base.artwork, entry.notes, entry.lastPlayed,
                         env[widgetFamily] == WidgetFamily::systemExtraLarge, View(OrvoWidgetView(base)));
    }
    // Seeking is offered only while the main program runs; otherwise the environment carries an
    // explicit nullopt.
    const std::optional<SeekIntents> seeks = base.isHostRunning ? std::optional<SeekIntents>(widgetSeekIntents()) : std::nullopt;
    return classicBackgroundInk(face.environment(restingScene, OrvoWidgetView::shownScene(base, mode)), base.artwork.has_value())
        .environment(classicLookKey, base.theme ? ClassicLook::classic : base.classicLook)
        .environment(artworkColors, base.artworkColors)
        .environment(deckOptions, base.options)
        .environment(isHostRunning, base.isHostRunning)
        .environment(timelineDate, std::optional<Date>(base.date))
        .environment(seekIntents, seeks);
}

WidgetContent largeWidgetContent(const LargeEntry& entry)
{
    const OrvoEntry& base = entry.base;
    const View background = View(ClassicBackground{base.artwork})
                                .environment(classicLookKey, base.theme ? ClassicLook::classic : base.classicLook)
                                .environment(deckOptions, base.options)
                                .environment(artworkColors, base.artworkColors);
    // recordEnvironment() goes around the finished content, link and background included, and
    // takes the base entry, just as for the medium widget.
    return recordEnvironment(WidgetContent(View(LargeWidgetView{entry})).widgetURL(galleryURL()).containerBackground(background), base);
}

WidgetConfiguration OrvoLargeWidget()
{
    // The first string is the widget's kind, its identity to the system, unlike the display name,
    // which is only text.
    return StaticConfiguration(QStringLiteral("OrvoLargeWidget"), LargeProvider(), largeWidgetContent)
        .configurationDisplayName(QStringLiteral("Rudodor Liner Notes"))
        .description(QStringLiteral("The turntable with the album's sleeve and liner notes below it: year and label. Extra large adds "
                                    "the tracklist."))
        .supportedFamilies({WidgetFamily::systemLarge, WidgetFamily::systemExtraLarge})
        .contentMarginsDisabled();
}
