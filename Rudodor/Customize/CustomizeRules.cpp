/*
 * Holds the decisions behind the sheet as plain functions over values. CustomizeScope keeps the
 * working customisation and a flag for which option set is being edited; options() and
 * setOptions() follow that flag, so reading, writing and Reset agree on their target. The
 * functions after it turn stored values into control positions and captions, and control positions
 * back into stored values.
 */
#include "CustomizeRules.h"

#include "Log/Etching.h"
#include "Player/TonearmSweep.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace {

const QString pictureDiscID = QStringLiteral("pictureDisc");

bool near(double a, double b) { return std::abs(a - b) <= CustomizeRules::presetTolerance; }

// A number with at most `digits` fraction digits, trailing zeros dropped.
QString trimmedNumber(double value, int digits, const QLocale& locale)
{
    // With one digit, 6 is first "6.0", loses its zero and then its point, and ends as "6". The
    // check for a decimal point keeps the zero of a whole number such as "10".
    QString text = locale.toString(value, 'f', digits);
    const QString point = locale.decimalPoint();
    if (digits > 0 && text.contains(point)) {
        while (text.endsWith(locale.zeroDigit())) text.chop(locale.zeroDigit().size());
        if (text.endsWith(point)) text.chop(point.size());
    }
    return text;
}

}  // namespace

// ---- Scope --------------------------------------------------------------------------------------

CustomizeScope CustomizeScope::opening(const QString& themeID, const DeckCustomization& custom)
{
    return CustomizeScope{themeID, custom, custom.themes.contains(themeID)};
}

DeckCustomization::Options CustomizeScope::options() const
{
    if (isThemeOnly) {
        if (const auto own = custom.themes.find(themeID); own != custom.themes.end()) return own->second;
    }
    return custom.all;
}

void CustomizeScope::setOptions(const DeckCustomization::Options& options)
{
    if (isThemeOnly) custom.themes[themeID] = options;
    else custom.all = options;
}

bool CustomizeScope::resetEnabled() const
{
    // In the Only scope there is something to undo just when the pick has its own set. In All
    // Themes a set on any pick counts, even with the shared options at their defaults.
    if (isThemeOnly) return hasOwnSet();
    return custom.all != DeckCustomization::Options() || !custom.themes.empty();
}

void CustomizeScope::reset()
{
    if (isThemeOnly) {
        custom.themes.erase(themeID);
        isThemeOnly = false;
        return;
    }
    // isThemeOnly is false here, so this writes custom.all; clearing the map then drops the sets
    // of the other picks too.
    setOptions(DeckCustomization::Options());
    custom.themes.clear();
}

QString CustomizeScope::resetHelp(const QString& themeName) const
{
    if (isThemeOnly) return QStringLiteral("Use the All Themes settings on ") + themeName + QStringLiteral(" again.");
    return QStringLiteral("Put every option back to its default, on every theme.");
}

void CustomizeScope::setEtchStyle(EtchStyle style)
{
    if (themeID == pictureDiscID && !isThemeOnly) {
        // The new set starts as a copy of the shared options with the chosen style, and custom.all
        // stays as it was. The scope moves along, so later writes land in the set just made.
        DeckCustomization::Options own = custom.all;
        own.etchStyle = style;
        custom.themes[themeID] = own;
        isThemeOnly = true;
        return;
    }
    DeckCustomization::Options o = options();
    o.etchStyle = style;
    setOptions(o);
}

namespace CustomizeRules {

// ---- Spin speed ---------------------------------------------------------------------------------

const std::vector<SpinPreset>& spinPresets()
{
    // Periods are seconds per turn: 60 / 1.8 is 33⅓ RPM and 60 / 1.3333333333333333 is 45 RPM. The
    // list is built once, on the first call.
    static const std::vector<SpinPreset> presets{
        {30, QStringLiteral("Slow")},
        {18, QStringLiteral("Calm (default)")},
        {6, QStringLiteral("Lively")},
        {1.8, QStringLiteral("True 33⅓ RPM")},
        {1.3333333333333333, QStringLiteral("45 RPM")},
    };
    return presets;
}

double spinPresetSelection(double spinPeriod)
{
    // Returns the preset's own period, not the one passed in, because the picker matches its items
    // by value: 5.995 is within 0.01 of 6 and comes back as 6.
    for (const SpinPreset& p : spinPresets())
        if (near(p.period, spinPeriod)) return p.period;
    return customTag;
}

double sliderPosition(double spinPeriod) { return DeckCustomization::slider(spinPeriod); }

double spinPeriodAtSlider(double position)
{
    // Closeness is measured between slider positions, not periods, so the snap is equally wide
    // along the whole slider however the curve bends.
    for (const SpinPreset& p : spinPresets())
        if (std::abs(sliderPosition(p.period) - position) <= sliderSnap) return p.period;
    return DeckCustomization::spinPeriod(position);
}

QString spinCaption(double p, const QLocale& locale)
{
    QString speed;
    if (near(p, 1.8)) speed = QStringLiteral("33⅓");
    else if (near(p, 1.3333333333333333)) speed = QStringLiteral("45");
    else {
        // An 18 s turn gives 60 / 18 = 3.33, shown as "3.3"; a 6 s turn gives 10, shown without a
        // fraction. The two named speeds are caught first, since 60 / 1.8 would otherwise read
        // "33".
        const double rpm = 60 / p;
        speed = locale.toString(rpm, 'f', rpm < 10 ? 1 : 0);
    }
    QString seconds;
    if (p >= 10) seconds = locale.toString(p, 'f', 0);
    else seconds = trimmedNumber(p, p < 2 ? 2 : 1, locale);
    return speed + QStringLiteral(" RPM · one turn every ") + seconds + QStringLiteral(" s");
}

QString sliderCaption(double spinPeriod, const QLocale& locale)
{
    QString caption = spinCaption(spinPeriod, locale);
    if (near(spinPeriod, 18)) caption += QStringLiteral(" · today’s calm speed");
    return caption;
}

// ---- Etching ------------------------------------------------------------------------------------

int graphemeCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) ++count;
    return count;
}

QString clampedToGraphemes(const QString& text, int limit)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary is the end of one character, so cutting there cannot split an emoji or part a
    // letter from its marks. The count is already 1 at the first comparison, so limit has to be at
    // least 1. Shorter text comes back whole.
    for (qsizetype at = graphemes.toNextBoundary(); at != -1; at = graphemes.toNextBoundary()) {
        if (++count == limit) return text.left(at);
    }
    return text;
}

QString etchCounter(const QString& draft) { return QStringLiteral("%1/%2").arg(graphemeCount(draft)).arg(Etching::maxLength); }

std::optional<EtchingPreview> previewEtching(const AlbumRecord& record, const DeckCustomization::Options& resolved)
{
    const auto etching = Etching::text(record, resolved);
    if (!etching) return std::nullopt;
    return EtchingPreview{etching->first, etching->second};
}

QString etchFooter(const std::optional<EtchingPreview>& etching)
{
    if (!etching) return QStringLiteral("No etching. Your serials are still kept, so turning it back on shows them.");
    return QStringLiteral("Etched: “") + etching->text +
           QStringLiteral("”. Scratched in the first time you play an album. The serial and date never change.");
}

// ---- Tonearm ------------------------------------------------------------------------------------

double armDefaultSpot(const DeckCustomization::Options& scopeOptions)
{
    const DeckCustomization::Options clamped = scopeOptions.clamped();
    const TonearmSweep sweep = TonearmSweep::pivoting();
    const double reach = clamped.labelSize == LabelSize::large ? 0.8595505617977528 : 1.0;
    const double upper = sweep.start + (sweep.end - sweep.start) * reach;
    // Solves start + (upper - start) × spot = 0 for the spot, which is where the arm's angle is
    // zero. A large label shortens the sweep to about 0.86 of its length, so the same angle lies
    // about 1.163 times as far along the slider.
    return (0 - sweep.start) / (upper - sweep.start);
}

double armSliderValue(const DeckCustomization::Options& scopeOptions)
{
    return scopeOptions.armPosition.value_or(armDefaultSpot(scopeOptions));
}

bool armShapeSelectable(const std::optional<Theme>& theme)
{
    if (!theme) return true;
    const auto arm = theme->arm();
    return !arm || arm->style != ThemeArmStyle::linear;
}

QString tonearmFooter(bool followsSong)
{
    return followsSong ? QStringLiteral("The tonearm moves toward the center as the song plays.")
                       : QStringLiteral("The arm stays at this spot while the song plays.");
}

// ---- Record and deck ----------------------------------------------------------------------------

bool isTurntable(const std::optional<Theme>& theme) { return !theme || theme->hasPlatter(); }

std::optional<QString> ownDodazNote(const std::optional<Theme>& theme, const QString& themeName, RecordFinish finish)
{
    if (!theme || theme->category != Theme::Category::coloredDodaz || finish != RecordFinish::pressing) return std::nullopt;
    return themeName + QStringLiteral("’s own colored dodaz. Classic black swaps in a plain black record.");
}

bool partShown(const DeckCustomization::Options& options, DeckPart part) { return !options.hides(part); }

void setPartShown(DeckCustomization::Options& options, DeckPart part, bool shown)
{
    // The clamp is stored as a shown flag, the other parts as members of a hidden set, hence the
    // opposite senses. Repeating a call changes nothing.
    if (part == DeckPart::clamp) options.showsClamp = shown;
    else if (shown) options.hiddenParts.erase(part);
    else options.hiddenParts.insert(part);
}

bool showsProgressSwitch(const DeckCustomization::Options& options)
{
    return !(options.trackText == TrackTextStyle::none && options.controls == ControlsStyle::off);
}

QString slipmatCaption(bool turntable, const std::optional<SlipmatSettings>& slipmat)
{
    // Comes before the slipmat test, so a stored photo is not announced on a deck that has no
    // platter for it.
    if (!turntable) return QStringLiteral("Turntables only");
    if (!slipmat) return QStringLiteral("Theme’s mat");
    return QStringLiteral("Photo · ") + title(slipmat->tone);
}

QString slipmatButtonTitle(const std::optional<SlipmatSettings>& slipmat)
{
    return slipmat ? QStringLiteral("Edit…") : QStringLiteral("Choose Photo…");
}

}  // namespace CustomizeRules
