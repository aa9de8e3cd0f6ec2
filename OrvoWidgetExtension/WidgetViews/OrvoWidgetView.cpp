/*
 * Draws an entry as a deck and binds its controls to playback intents. body() first copies the
 * rendering mode and margins out of the environment through reading(); content() then lets face()
 * choose the themed or classic drawing and sets the entry's values around it. Every transport
 * button comes from controlButton(), handed to the rows as a closure by wrap(), while recordTap()
 * covers the record. When the main program does not run, the record button, seek intents, spoken
 * song and resting scene are withheld.
 */
#include "WidgetViews/OrvoWidgetView.h"

#include "Arm/TonearmMotion.h"
#include "Faces/ClassicFace.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/ProgressBar.h"
#include "Faces/ThemedFace.h"
#include "Faces/TrackText.h"
#include "PlaybackIntents.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Resting/RestingEnvironment.h"
#include "Resting/SceneLayers.h"

#include <AppIntent.h>
#include <Color.h>

using namespace views;

namespace {

QString onOff(bool on) { return on ? QStringLiteral("On") : QStringLiteral("Off"); }

}  // namespace

// Holds two makers of intent descriptors: one takes a fraction of the song from 0 to 1, the other
// a direction, true for forward.
const SeekIntents& widgetSeekIntents()
{
    // One value for the process, so that entries built apart hand down equal environments.
    static const SeekIntents intents([](double fraction) { return SeekIntent(fraction).descriptor(); },
                                     [](bool forward) { return SeekStepIntent(forward).descriptor(); });
    return intents;
}

WidgetContent recordEnvironment(WidgetContent content, const OrvoEntry& entry)
{
    // Content and container background are separate views, so values set on one do not reach the
    // other; the same lambda is applied to each, and a missing background stays missing.
    const auto apply = [&entry](const View& v) {
        return v.environment(flattensRecord, true).environment(holdsRecordStill, entry.holdsStill).environment(spinsInLowPower, entry.spinsInLowPower);
    };
    content.content = apply(content.content);
    if (content.background) content.background = apply(*content.background);
    return content;
}

OrvoWidgetView OrvoWidgetView::reading(OrvoEntry entry, const Environment& env)
{
    // A view built by the constructor alone has full colour and default margins; content() uses
    // whatever is stored, so this step has to come before it.
    OrvoWidgetView view(std::move(entry));
    view.renderingMode = env[widgetRenderingMode];
    view.contentMargins = env[widgetContentMargins];
    return view;
}

// Shuffle and repeat keep a fixed label and speak their state as the value, while play/pause names
// the action a press would take: "Pause" while playing.
View OrvoWidgetView::controlButton(PlaybackControl control, const View& label) const
{
    const PlayerState& state = entry.state;
    switch (control) {
    case PlaybackControl::shuffle:
        return Button(ShuffleIntent(), label).accessibilityLabel(QStringLiteral("Shuffle")).accessibilityValue(onOff(state.isShuffling));
    case PlaybackControl::previous:
        return Button(PreviousTrackIntent(), label).accessibilityLabel(QStringLiteral("Previous Track")).accessibilityValue(QString());
    case PlaybackControl::playPause:
        return Button(PlayPauseIntent(), label)
            .accessibilityLabel(state.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"))
            .accessibilityValue(QString());
    case PlaybackControl::next:
        return Button(NextTrackIntent(), label).accessibilityLabel(QStringLiteral("Next Track")).accessibilityValue(QString());
    case PlaybackControl::repeatMode:
        return Button(RepeatIntent(), label).accessibilityLabel(QStringLiteral("Repeat")).accessibilityValue(onOff(state.isRepeating));
    }
    // A control without a case above is drawn as its plain label, with no button.
    return label;
}

ControlWrap OrvoWidgetView::wrap() const
{
    // Captures a copy of the view, not a pointer to it, so the closure stays valid after this view
    // is gone.
    return [self = *this](PlaybackControl control, const View& label) { return self.controlButton(control, label); };
}

std::optional<View> OrvoWidgetView::recordButton() const
{
    if (!entry.isHostRunning) return std::nullopt;
    // Must follow the same test as face(): in the accented mode even a cassette theme is drawn as
    // the classic record, so it is then spoken as "Record". A playing cassette in full colour
    // reads "Tape, Pause".
    const bool tape = entry.theme && entry.theme->layout.isCassette() && renderingMode != WidgetRenderingMode::accented;
    const QString kind = tape ? QStringLiteral("Tape") : QStringLiteral("Record");
    const QString action = entry.state.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play");
    return Button(PlayPauseIntent(), Color::clear()).accessibilityLabel(kind + QStringLiteral(", ") + action);
}

View OrvoWidgetView::recordTap() const { return recordButton().value_or(EmptyView()); }

DeckCustomization::Options OrvoWidgetView::shownOptions(const OrvoEntry& entry)
{
    // Works on a copy, so the entry keeps the user's own choices and only the drawing changes.
    DeckCustomization::Options options = entry.options;
    if (!entry.isHostRunning) {
        options.trackText = TrackTextStyle::titleAndArtist;
        options.controls = ControlsStyle::off;
    }
    return options;
}

RestingScene OrvoWidgetView::shownScene(const OrvoEntry& entry, WidgetRenderingMode mode)
{
    // Both conditions are needed: a running program in the accented mode still gets the plain
    // scene. SmallButton uses this rule too.
    return entry.isHostRunning && mode == WidgetRenderingMode::fullColor ? entry.resting : RestingScene::plain();
}

View OrvoWidgetView::face() const
{
    // Changing this condition means changing the one in recordButton(), which names the drawn
    // object from it.
    if (entry.theme && renderingMode != WidgetRenderingMode::accented) {
        return ThemedFace(*entry.theme, entry.state, entry.artwork, View(ControlsRow{entry.theme->palette, entry.state, wrap()}),
                          recordTap());
    }
    // The classic face, also for a theme drawn in the accent tint, where its art would lose its colours.
    const View classic = ClassicFace(entry.state, entry.artwork, View(ControlsRow{std::nullopt, entry.state, wrap()}), recordTap());
    // Only the classic face is padded by the margins here; ThemedFace is returned without them.
    return classicResting(classic.padding(contentMargins), entry.state, entry.artwork, recordTap());
}

View OrvoWidgetView::content() const
{
    // Without the main program the label is empty, though shownOptions() still draws title and
    // artist.
    const QString label = entry.isHostRunning ? spokenSong(entry.state).value_or(QString()) : QString();
    const std::optional<SeekIntents> seeks = entry.isHostRunning ? std::optional<SeekIntents>(widgetSeekIntents()) : std::nullopt;
    // The contain behaviour keeps the buttons inside reachable one by one for a screen reader,
    // with the song as the label of the group around them.
    return face()
        .accessibilityElement(AccessibilityChildBehavior::contain)
        .accessibilityLabel(label)
        .environment(restingScene, shownScene(entry, renderingMode))
        .environment(movesTonearm, entry.movesTonearm)
        .environment(timelineDate, std::optional<Date>(entry.date))
        .environment(deckOptions, shownOptions(entry))
        .environment(isHostRunning, entry.isHostRunning)
        .environment(classicLookKey, entry.classicLook)
        .environment(lastPlayedOptions, entry.lastPlayedOptions)
        .environment(lastPlayedSong, entry.lastPlayedSong)
        .environment(recentCovers, RecentCovers{entry.recentCovers})
        .environment(artworkColors, entry.artworkColors)
        .environment(albumGlow, entry.albumGlow)
        .environment(platterSurface, entry.platter)
        .environment(slipmat, entry.slipmat ? std::optional<SlipmatImage>(SlipmatImage{*entry.slipmat}) : std::nullopt)
        .environment(seekIntents, seeks);
}

View OrvoWidgetView::body(const Environment& env) const { return reading(entry, env).content(); }
