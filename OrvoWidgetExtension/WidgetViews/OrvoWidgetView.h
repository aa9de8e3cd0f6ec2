#pragma once
// One entry drawn as the medium widget's deck: the themed face of the chosen theme, or the classic
// face staged in its resting scene, with every transport button and the record bound to an intent,
// so a click is handled in the widget host without opening the main program. The entry's options
// and resting choices reach the drawing through environment values. The large widget places the same
// view at its top and reuses its buttons.

#include "Faces/ControlsRow.h"
#include "Faces/PlaybackControl.h"
#include "Faces/ProgressBar.h"
#include "Provider.h"

#include <EnvironmentValues.h>
#include <View.h>

#include <WidgetKit.h>

#include <optional>

// The seek intents of every widget's progress bar.
const SeekIntents& widgetSeekIntents();

// The record values every widget sets around its content and container background: flattened into
// one image, held still as the entry says, turning in Low Power Mode when the user lets it.
WidgetContent recordEnvironment(WidgetContent content, const OrvoEntry& entry);

struct OrvoWidgetView {
    OrvoEntry entry;
    views::WidgetRenderingMode renderingMode = views::WidgetRenderingMode::fullColor;
    views::EdgeInsets contentMargins;

    explicit OrvoWidgetView(OrvoEntry entry) : entry(std::move(entry)) {}
    // The view as the environment's rendering mode and content margins have it.
    static OrvoWidgetView reading(OrvoEntry entry, const views::Environment& env);

    // The labelled button bound to the control's intent; the `wrap` of every transport row.
    views::View controlButton(PlaybackControl control, const views::View& label) const;
    ControlWrap wrap() const;
    // The record's play/pause button; nothing while the main program is not running.
    std::optional<views::View> recordButton() const;
    // recordButton(), or an empty view where the face takes a view.
    views::View recordTap() const;

    // The deck options drawn: a program that does not run shows the song text and no buttons.
    static DeckCustomization::Options shownOptions(const OrvoEntry& entry);
    // The resting scene drawn: only in full colour while the main program runs.
    static RestingScene shownScene(const OrvoEntry& entry, views::WidgetRenderingMode mode);

    views::View body(const views::Environment& env) const;
    // The face and its environment for the stored rendering mode and margins.
    views::View content() const;

private:
    views::View face() const;
};
