#pragma once
// The song-position bar under or beside a face's song text: a rounded track with a fill for the
// part played, in the full style the elapsed and remaining time beneath it, and, when the host
// supplies seek intents, ten invisible buttons over it that jump into the song plus one
// accessibility element that reads the position and steps 5 % either way. It draws nothing when
// the options turn it off, the song is hidden, the main program is not running or nothing is loaded.

#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Color.h>
#include <Date.h>
#include <View.h>

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The host's seek intents: the one that moves the song to a fraction of its length, and the one
// that steps through it (forward when true). Two values are equal when they hold the same closures.
class SeekIntents {
public:
    using Zone = std::function<views::IntentDescriptor(double fraction)>;
    using Step = std::function<views::IntentDescriptor(bool forward)>;

    SeekIntents(Zone zone, Step step);

    views::IntentDescriptor zone(double fraction) const { return closures_->zone(fraction); }
    views::IntentDescriptor step(bool forward) const { return closures_->step(forward); }

    bool operator==(const SeekIntents& other) const { return closures_ == other.closures_; }

private:
    struct Closures {
        Zone zone;
        Step step;
    };
    std::shared_ptr<const Closures> closures_;
};

// The host's seek intents; without them the bar has no buttons and no accessibility element.
inline const views::EnvironmentKey<std::optional<SeekIntents>> seekIntents{std::optional<SeekIntents>{}};
// Whether the time texts may tick by themselves.
inline const views::EnvironmentKey<bool> movesProgressLive{true};

struct ProgressBar {
    enum class Style { full, thin, line };

    PlayerState state;
    std::optional<Theme::Palette> themePalette;  // none for the plain look
    double width = 0;
    Style style = Style::full;

    static double trackHeight(Style style);
    static double seekStripHeight(Style style);
    static double seekStripOffset(Style style);
    static bool showsTimeTexts(Style style) { return style == Style::full; }

    // Themes whose compact face draws the thin bar, and the cassette themes that draw a line bar.
    static const QSet<QString>& thinThemeIDs();
    static const QSet<QString>& cassetteIDs();

    // The song's progress when it can be drawn: a duration that is a positive, finite number.
    std::optional<TrackProgress> usableProgress() const;
    bool isShown(const views::Environment& env) const;

    // Where the bar stands at its evaluation date (the timeline date, else `now`).
    struct Reading {
        double position = 0;  // seconds, within the song
        double fraction = 0;
        qint64 elapsed = 0;    // whole seconds, at most 359999
        qint64 remaining = 0;  // whole seconds, at most 359999
    };
    std::optional<Reading> reading(const views::Environment& env, Date now) const;

    // The colours drawn: the track (before its 0.35 opacity), the fill and the time texts.
    struct Colors {
        views::Color track;
        views::Color fill;
        views::Color text;
    };
    Colors colors(const views::Environment& env) const;

    // What the time texts need to tick by themselves, every second, whether the record turns
    // or not: a song that plays, a host that lets them, and a look that shows the song moving.
    struct LiveConditions {
        bool holdsStill = false;
        bool isVibrant = false;
        bool isPlaying = false;
        bool movesLive = true;
    };
    static bool ticksLive(const LiveConditions& conditions);
    bool ticksLive(const views::Environment& env) const;

    views::View body(const views::Environment& env) const;
};

// "m:ss" with the minutes running on past the hour, as the still time texts write a duration.
QString minuteSecondText(qint64 seconds);
