/*
 * Assembles everything the extension offers and defines the medium widget. OrvoWidgetBundle()
 * collects the widget and control configurations, sets up the font step and registers the intents
 * behind the buttons. The medium widget joins the shared Provider to orvoWidgetContent(), which
 * turns each entry into a view with a link and a background. galleryURL() is also used by the
 * large widget, so both open the same place.
 */
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"

#include "Faces/FaceBackgrounds.h"
#include "Faces/Handwriting.h"
#include "LargeWidget/LargeWidget.h"
#include "PlaybackControls/PlaybackControls.h"
#include "PlaybackIntents.h"
#include "Record/DeckEnvironment.h"
#include "SmallWidget/SmallWidget.h"
#include "WidgetViews/OrvoWidgetView.h"
#include "WidgetWords/WidgetWords.h"

using namespace views;

QUrl galleryURL() { return QUrl(QStringLiteral("rudodor://gallery")); }

WidgetContent orvoWidgetContent(const OrvoEntry& entry)
{
    // The environment calls belong to the classic branch only; a theme's background gets just the
    // theme. The classic look can be passed on unchanged because this branch is reached only
    // without a theme.
    const View background = entry.theme ? View(WidgetBackground{entry.theme})
                                        : View(ClassicBackground{entry.artwork})
                                              .environment(classicLookKey, entry.classicLook)
                                              .environment(deckOptions, entry.options)
                                              .environment(artworkColors, entry.artworkColors);
    return recordEnvironment(WidgetContent(View(OrvoWidgetView(entry))).widgetURL(galleryURL()).containerBackground(background), entry);
}

WidgetConfiguration OrvoWidget()
{
    return StaticConfiguration(QStringLiteral("OrvoWidget"), Provider(), orvoWidgetContent)
        .configurationDisplayName(QStringLiteral("Rudodor"))
        .description(QStringLiteral("What's playing in ") + followedPlayers() +
                     QStringLiteral(", on a spinning record. Double-click outside the record (or use the tray icon) to open the Theme "
                                    "Gallery and choose its look."))
        .supportedFamilies({WidgetFamily::systemMedium})
        .contentMarginsDisabled();
}

WidgetBundle OrvoWidgetBundle()
{
    WidgetBundle bundle;
    // Faces that write the song by hand find the font from the first entry on.
    bundle.init = [] { Handwriting::registerFont(); };
    // The list holds finished configurations: each function is called here, once per bundle.
    bundle.body = {OrvoWidget(),      OrvoSmallWidget(),  OrvoSmallTitleWidget(),
                   OrvoLargeWidget(), PlayPauseControl(), NextTrackControl()};
    // Fills the bundle's own registry, so an intent added for a button must be added to
    // registerPlaybackIntents() too.
    registerPlaybackIntents(bundle.intents);
    return bundle;
}
