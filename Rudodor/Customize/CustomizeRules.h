#pragma once
// What the Customize Deck sheet decides without drawing: the working copy and its scope (every
// pick at once, or this pick alone), Reset, the named spin speeds and the slider between them, the
// spin caption, the etch text's limit, the arm's default spot and the rows that depend on the deck.
// The sheet's rows read and write through these so the rules run in tests without a window.

#include "Log/ListeningLog.h"
#include "Options/DeckCustomization.h"
#include "Record/DeckEnvironment.h"
#include "Slipmat/Slipmat.h"
#include "Theme/Theme.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

// The customisation being edited and which of its option sets the rows edit.
struct CustomizeScope {
    QString themeID;
    DeckCustomization custom;
    bool isThemeOnly = false;

    // Opens in the scope the pick follows: its own when it has a set, else all themes.
    static CustomizeScope opening(const QString& themeID, const DeckCustomization& custom);

    bool hasOwnSet() const { return custom.themes.contains(themeID); }
    // The set the rows show: in the Only scope the pick's own (all themes' until it has one).
    DeckCustomization::Options options() const;
    // Replaces the scope's set; in the Only scope the first write gives the pick a set of its own.
    void setOptions(const DeckCustomization::Options& options);
    // What the pick actually shows.
    DeckCustomization::Options resolvedOptions() const { return custom.options(themeID); }
    bool isPlayerLook() const { return themeID == QStringLiteral("player"); }

    // The note and "Use All Themes" show in the All Themes scope of a pick with its own set.
    bool showsOwnSetNote() const { return !isThemeOnly && hasOwnSet(); }
    void useAllThemes() { custom.themes.erase(themeID); }

    bool resetEnabled() const;
    // Only scope: back to all themes' settings and to that scope. All Themes: every option and
    // every pick back to the defaults.
    void reset();
    QString resetHelp(const QString& themeName) const;

    // The Etching picker shows the resolved style. On the Picture Disc look, whose etching is off
    // until it has a set of its own, a choice in the All Themes scope gives it that set and moves
    // to it, or the choice would never show.
    EtchStyle etchStyle() const { return resolvedOptions().etchStyle; }
    void setEtchStyle(EtchStyle style);

    bool operator==(const CustomizeScope&) const = default;
};

namespace CustomizeRules {

struct SpinPreset {
    double period;
    QString title;
};
// The named speeds, slowest first.
const std::vector<SpinPreset>& spinPresets();
// How close a period must be to count as a preset.
inline constexpr double presetTolerance = 0.01;
// How close the slider must come to a preset's position to land on it exactly.
inline constexpr double sliderSnap = 0.022;
// The picker's "Custom" item.
inline constexpr double customTag = -1;

// The preset a period stands at, or `customTag`.
double spinPresetSelection(double spinPeriod);
// The period a slider position writes: a preset within `sliderSnap`, else the curve's.
double spinPeriodAtSlider(double position);
double sliderPosition(double spinPeriod);

// "3.3 RPM · one turn every 18 s", in `locale`'s numbers.
QString spinCaption(double spinPeriod, const QLocale& locale = QLocale());
// Under the slider: the caption, and a word when it is the usual pace.
QString sliderCaption(double spinPeriod, const QLocale& locale = QLocale());

// User-perceived characters: an emoji or a letter with its marks counts once.
int graphemeCount(const QString& text);
QString clampedToGraphemes(const QString& text, int limit);
// "7/24".
QString etchCounter(const QString& draft);

// The etching the pick would show for the album; nothing when etching is off.
std::optional<EtchingPreview> previewEtching(const AlbumRecord& record, const DeckCustomization::Options& resolved);
QString etchFooter(const std::optional<EtchingPreview>& etching);

// Where the parked arm sits while no spot is stored, as a slider position.
double armDefaultSpot(const DeckCustomization::Options& scopeOptions);
double armSliderValue(const DeckCustomization::Options& scopeOptions);
// A linear-tracking arm keeps its rail, so its shape cannot be swapped.
bool armShapeSelectable(const std::optional<Theme>& theme);
QString tonearmFooter(bool followsSong);

// A classic look (no theme) counts as a turntable.
bool isTurntable(const std::optional<Theme>& theme);
// The note under Finish on a Colored Dodaz deck pressed in its own colours.
std::optional<QString> ownDodazNote(const std::optional<Theme>& theme, const QString& themeName, RecordFinish finish);

// A part's switch: on while the part shows. The clamp has a switch of its own in the options.
bool partShown(const DeckCustomization::Options& options, DeckPart part);
void setPartShown(DeckCustomization::Options& options, DeckPart part, bool shown);
// The Progress bar switch goes when there is neither text nor a control for it to sit with.
bool showsProgressSwitch(const DeckCustomization::Options& options);

QString slipmatCaption(bool turntable, const std::optional<SlipmatSettings>& slipmat);
QString slipmatButtonTitle(const std::optional<SlipmatSettings>& slipmat);

}  // namespace CustomizeRules
