// The sheet's rules as tables: the scope a write lands in, Reset, the spin speeds and their caption,
// the etch text's limit, the arm's default spot and the rows that depend on the deck.

#include "CustomizeRules.h"

#include "Log/Etching.h"

#include <gtest/gtest.h>

#include <cmath>

using Options = DeckCustomization::Options;

namespace {

const QString walnut = QStringLiteral("walnutBare");

// Two kinds of set in one value: all themes spin at 30 and, when asked, walnut has its own set at
// 6. The tests write 10, so a period read back tells which set it came from: 30 and 6 are
// untouched sets, 10 is the write.
DeckCustomization withOwnSet(bool own)
{
    DeckCustomization c;
    c.all.spinPeriod = 30;
    if (own) {
        Options o;
        o.spinPeriod = 6;
        c.themes[walnut] = o;
    }
    // A bystander for a theme that is not the pick, there so the tests can see whether a write or
    // a reset reaches sets it was not aimed at.
    c.themes[QStringLiteral("other")] = Options{};
    return c;
}

// The first theme in library order that matches, or nullopt if none does. Callers assert the
// result before relying on it.
std::optional<Theme> libraryTheme(const std::function<bool(const Theme&)>& matches)
{
    for (const Theme& t : Theme::library())
        if (matches(t)) return t;
    return std::nullopt;
}

}  // namespace

TEST(CustomizeScopeRules, ReadsAndWritesTheSetOfItsScope)
{
    struct Case {
        bool own;
        bool only;
        double shown;             // the period the rows read
        double allAfter;          // all themes' period after writing 10
        std::optional<double> ownAfter;
    };
    // Row two, traced: walnut has no set, so the rows read all themes' 30. Writing 10 in the
    // theme-only scope gives walnut a set at 10 and leaves all themes at 30. Row three is the
    // reverse: the own 6 exists, but the All Themes scope reads 30 and writes 10 there.
    const Case cases[] = {
        {false, false, 30, 10, std::nullopt},
        {false, true, 30, 30, 10},  // the first write copies all themes' set with the change
        {true, false, 30, 10, 6},   // the own set stays as it was
        {true, true, 6, 30, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << " only " << c.only);
        CustomizeScope scope{walnut, withOwnSet(c.own), c.only};
        EXPECT_EQ(scope.options().spinPeriod, c.shown);
        // Taken before the flips and the write, because it serves twice: to show that flipping
        // changes nothing, and further down as the source of the expected copy.
        const DeckCustomization before = scope.custom;
        // Flipping the scope copies nothing.
        scope.isThemeOnly = !scope.isThemeOnly;
        // The second flip also returns the scope to the one the case asked for, so the write below
        // lands where the table says.
        scope.isThemeOnly = !scope.isThemeOnly;
        EXPECT_EQ(scope.custom, before);

        // An edited copy: the scope sees nothing of these two changes until setOptions hands the
        // whole set back.
        Options o = scope.options();
        o.spinPeriod = 10;
        o.ringWear = false;
        scope.setOptions(o);
        EXPECT_EQ(scope.custom.all.spinPeriod, c.allAfter);
        // An assert, not an expectation, since the lookups below need walnut's key to be there.
        ASSERT_EQ(scope.custom.themes.contains(walnut), c.ownAfter.has_value());
        if (c.ownAfter) {
            EXPECT_EQ(scope.custom.themes.at(walnut).spinPeriod, *c.ownAfter);
        }
        // True for row two alone, where the write had to create the set. The expected value starts
        // from the 30-second set as it was before the write, so a set built from defaults or
        // missing another option would differ.
        if (c.ownAfter && !c.own) {
            // A copy of all themes' set, with the change and nothing else.
            Options expected = before.all;
            expected.spinPeriod = 10;
            expected.ringWear = false;
            EXPECT_EQ(scope.custom.themes.at(walnut), expected);
        }
        EXPECT_EQ(scope.custom.themes.at(QStringLiteral("other")), Options{});
    }
}

TEST(CustomizeScopeRules, OpensInTheScopeThePickFollowsAndUseAllThemesDropsItsSet)
{
    // The starting scope depends on whether the pick has a set of its own, not on what that set
    // contains.
    EXPECT_TRUE(CustomizeScope::opening(walnut, withOwnSet(true)).isThemeOnly);
    EXPECT_FALSE(CustomizeScope::opening(walnut, withOwnSet(false)).isThemeOnly);

    // A pick with its own set, opened in the All Themes scope: the rows then edit a set the pick
    // does not use, and that is when the note appears. In the theme-only scope, checked last, the
    // same data shows no note.
    CustomizeScope scope{walnut, withOwnSet(true), false};
    EXPECT_TRUE(scope.showsOwnSetNote());
    // The preview shows the pick's own set while the rows edit all themes'.
    EXPECT_EQ(scope.resolvedOptions().spinPeriod, 6);
    EXPECT_EQ(scope.options().spinPeriod, 30);
    // Dropping walnut's set is what moves the resolved period from 6 to 30; the scope also has to
    // leave theme-only, as there is no own set left to edit.
    scope.useAllThemes();
    EXPECT_FALSE(scope.showsOwnSetNote());
    EXPECT_FALSE(scope.isThemeOnly);
    EXPECT_EQ(scope.resolvedOptions().spinPeriod, 30);
    EXPECT_FALSE(CustomizeScope({walnut, withOwnSet(true), true}).showsOwnSetNote());
}

TEST(CustomizeScopeRules, ResetIsEnabledOnlyWhenItWouldChangeSomething)
{
    DeckCustomization plain;
    DeckCustomization changedAll;
    changedAll.all.showsLights = false;
    DeckCustomization otherOwn;
    // This set equals the defaults, yet its presence alone makes Reset available in the All Themes
    // scope, because that reset also removes the themes' own sets.
    otherOwn.themes[QStringLiteral("other")] = Options{};
    struct Case {
        const char* name;
        DeckCustomization custom;
        bool only;
        bool enabled;
    };
    // The fourth row keeps the scopes apart: all themes' settings are changed, but in the
    // theme-only scope Reset would remove walnut's set, and there is none, so it stays disabled.
    const Case cases[] = {
        {"defaults, all themes", plain, false, false},
        {"changed all themes", changedAll, false, true},
        {"another pick's own set", otherOwn, false, true},
        {"only, no own set", changedAll, true, false},
        {"only, own set", withOwnSet(true), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomizeScope({walnut, c.custom, c.only}).resetEnabled(), c.enabled) << c.name;
    }
}

TEST(CustomizeScopeRules, ResetPutsBackTheScopesSettings)
{
    // In the theme-only scope Reset deletes the pick's set and falls back to the All Themes scope.
    // The help text read afterwards is therefore the one for all themes, and it does not mention
    // the name passed in.
    CustomizeScope only{walnut, withOwnSet(true), true};
    only.reset();
    EXPECT_FALSE(only.isThemeOnly);
    EXPECT_FALSE(only.custom.themes.contains(walnut));
    EXPECT_EQ(only.custom.all.spinPeriod, 30) << "all themes' set is untouched";
    EXPECT_EQ(only.resetHelp(QStringLiteral("Walnut")), QStringLiteral("Put every option back to its default, on every theme."));

    // In the All Themes scope Reset goes further: the result equals a fresh customization, so
    // walnut's set and the bystander's are gone too, and a second Reset has nothing to do.
    CustomizeScope all{walnut, withOwnSet(true), false};
    all.reset();
    EXPECT_EQ(all.custom, DeckCustomization());
    EXPECT_FALSE(all.resetEnabled());
    // Flipped just to read the theme-only wording, which does use the name.
    all.isThemeOnly = true;
    EXPECT_EQ(all.resetHelp(QStringLiteral("Walnut")), QStringLiteral("Use the All Themes settings on Walnut again."));
}

TEST(CustomizeScopeRules, PictureDiscEtchingGetsASetOfItsOwn)
{
    const QString disc = QStringLiteral("pictureDisc");
    DeckCustomization custom;
    custom.all.spinPeriod = 6;
    CustomizeScope scope{disc, custom, false};
    // The look etches nothing until it has its own set, whatever all themes say.
    EXPECT_EQ(scope.etchStyle(), EtchStyle::off);
    EXPECT_EQ(scope.options().etchStyle, EtchStyle::scratched);
    scope.setEtchStyle(EtchStyle::gold);
    EXPECT_TRUE(scope.isThemeOnly);
    // The new set is a copy of all themes' with the style replaced, so the period of 6 has to come
    // along. Choosing a style here also switches the scope to theme-only, while all themes' set
    // stays as it was.
    Options expected = custom.all;
    expected.etchStyle = EtchStyle::gold;
    EXPECT_EQ(scope.custom.themes.at(disc), expected);
    EXPECT_EQ(scope.custom.all, custom.all);
    EXPECT_EQ(scope.etchStyle(), EtchStyle::gold);

    // Elsewhere the All Themes scope shows the pick's own style but writes all themes'.
    CustomizeScope walnutScope{walnut, withOwnSet(true), false};
    walnutScope.custom.themes[walnut].etchStyle = EtchStyle::silver;
    EXPECT_EQ(walnutScope.etchStyle(), EtchStyle::silver);
    walnutScope.setEtchStyle(EtchStyle::faint);
    EXPECT_FALSE(walnutScope.isThemeOnly);
    EXPECT_EQ(walnutScope.custom.all.etchStyle, EtchStyle::faint);
    EXPECT_EQ(walnutScope.custom.themes.at(walnut).etchStyle, EtchStyle::silver);
}

TEST(CustomizeSpinRules, CaptionsInTheUsersNumbers)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        double period;
        QLocale locale;
        const char* caption;
    };
    // The first number is 60 divided by the period: 18 gives 3.33, shown as 3.3, and 7.25 gives
    // 8.28, shown as 8.3. Below 10 RPM one decimal stays even when it is zero (2.0); from 10 up
    // the cases show whole numbers, apart from 33⅓. The locale changes the decimal separator and
    // leaves the words in English.
    const Case cases[] = {
        {18, english, "3.3 RPM · one turn every 18 s"},
        {30, english, "2.0 RPM · one turn every 30 s"},
        {6, english, "10 RPM · one turn every 6 s"},
        {1.8, english, "33⅓ RPM · one turn every 1.8 s"},
        {1.3333333333333333, english, "45 RPM · one turn every 1.33 s"},
        {2.0, english, "30 RPM · one turn every 2 s"},
        {7.25, english, "8.3 RPM · one turn every 7.3 s"},
        {18, german, "3,3 RPM · one turn every 18 s"},
        {1.3333333333333333, german, "45 RPM · one turn every 1,33 s"},
        {7.25, german, "8,3 RPM · one turn every 7,3 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomizeRules::spinCaption(c.period, c.locale), QString::fromUtf8(c.caption)) << c.period;
    EXPECT_EQ(CustomizeRules::sliderCaption(18, english), QStringLiteral("3.3 RPM · one turn every 18 s · today’s calm speed"));
    EXPECT_EQ(CustomizeRules::sliderCaption(6, english), QStringLiteral("10 RPM · one turn every 6 s"));
}

TEST(CustomizeSpinRules, PresetsAndTheSlider)
{
    using namespace CustomizeRules;
    // The picker: a preset within a hundredth, else Custom.
    EXPECT_EQ(spinPresetSelection(18), 18);
    // 18.009 is 0.009 from the preset and selects it; 18.02, below, is 0.02 away and is Custom.
    // The value returned is the preset's own, not the period passed in, so it can match a picker
    // tag exactly.
    EXPECT_EQ(spinPresetSelection(18.009), 18);
    EXPECT_EQ(spinPresetSelection(1.3333), 1.3333333333333333);
    EXPECT_EQ(spinPresetSelection(10), customTag);
    EXPECT_EQ(spinPresetSelection(18.02), customTag);

    // The slider is logarithmic: the period at position p is 30 · (4/90)^p, from 30 s at 0 to 1.33
    // s at 1. Going back, 18 s sits at ln(18/30) / ln(4/90) = 0.1641.
    EXPECT_NEAR(sliderPosition(18), 0.1641, 1e-4);
    EXPECT_NEAR(sliderPosition(10), 0.3529, 1e-4);
    struct Case {
        double position;
        double period;
    };
    // True 33⅓ sits at about 0.9036. Position 0.89 is 0.014 from it, where the curve alone would
    // give 1.88, and snaps to 1.8; 0.87 is 0.034 away and keeps the curve's 2.0. Likewise 0.17 is
    // 0.006 from the 18-second preset and snaps.
    const Case cases[] = {
        {0.89, 1.8},                               // near True 33⅓: lands on it exactly
        {0.87, 30 * std::pow(4.0 / 90.0, 0.87)},   // too far from it: the curve's own value
        {0.0, 30},
        {1.0, 1.3333333333333333},
        {0.17, 18},
        {0.3529, 30 * std::pow(4.0 / 90.0, 0.3529)},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(spinPeriodAtSlider(c.position), c.period) << c.position;
    EXPECT_NEAR(spinPeriodAtSlider(0.87), 2.0, 0.01);
    // The ends again, now for exact equality: EXPECT_DOUBLE_EQ in the table accepts a few units of
    // rounding in the last place.
    EXPECT_EQ(spinPeriodAtSlider(0.0), 30.0);
    EXPECT_EQ(spinPeriodAtSlider(1.0), 1.3333333333333333);
}

TEST(CustomizeEtchRules, TheLimitCountsWhatAPersonSeesAsOneCharacter)
{
    using CustomizeRules::clampedToGraphemes;
    using CustomizeRules::graphemeCount;
    const QString family = QString::fromUtf8("👨‍👩‍👧");           // one picture of three people joined
    const QString accented = QStringLiteral("e\u0301");        // e and a combining acute
    const QString flag = QString::fromUtf8("🇳🇴");
    struct Case {
        QString text;
        int count;
        QString clamped;
    };
    const QString twentyFour = QString(24, QLatin1Char('a'));
    // Counting QChars would fail here: the family takes eight of them and the accented letter two,
    // so 24 families are 192 QChars long. In the flag row, 1 + 23 + 1 makes 25, and the last flag
    // is dropped whole rather than split into half a pair.
    const Case cases[] = {
        {twentyFour + QStringLiteral("b"), 25, twentyFour},
        {QString(30, QLatin1Char('x')), 30, QString(24, QLatin1Char('x'))},
        {family.repeated(25), 25, family.repeated(24)},
        {accented.repeated(30), 30, accented.repeated(24)},
        {flag + QString(23, QLatin1Char('z')) + flag, 25, flag + QString(23, QLatin1Char('z'))},
        {QStringLiteral("Anna"), 4, QStringLiteral("Anna")},
        {QString(), 0, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text.toStdString();
        EXPECT_EQ(clampedToGraphemes(c.text, Etching::maxLength), c.clamped) << c.text.toStdString();
    }
    EXPECT_EQ(CustomizeRules::etchCounter(family.repeated(7)), QStringLiteral("7/24"));
    EXPECT_EQ(CustomizeRules::etchCounter(QString()), QStringLiteral("0/24"));
}

TEST(CustomizeEtchRules, ThePreviewAndItsFooterFollowTheResolvedOptions)
{
    AlbumRecord record;
    record.serial = 47;
    Options o;
    const auto etching = CustomizeRules::previewEtching(record, o);
    // The text is read through the optional below, so a missing etching has to stop the test here.
    ASSERT_TRUE(etching);
    EXPECT_TRUE(etching->text.startsWith(QStringLiteral("TN-0047 · first spun "))) << etching->text.toStdString();
    EXPECT_EQ(etching->style, EtchStyle::scratched);
    EXPECT_EQ(CustomizeRules::etchFooter(etching),
              QStringLiteral("Etched: “") + etching->text + QStringLiteral("”. Scratched in the first time you play an album. The serial and date never change."));
    // With the style off there is no etching at all, rather than one with empty text, and the
    // footer takes that nullopt as its cue for the other wording.
    o.etchStyle = EtchStyle::off;
    EXPECT_FALSE(CustomizeRules::previewEtching(record, o));
    EXPECT_EQ(CustomizeRules::etchFooter(std::nullopt), QStringLiteral("No etching. Your serials are still kept, so turning it back on shows them."));
}

TEST(CustomizeTonearmRules, DefaultSpotAndArmShape)
{
    using CustomizeRules::armDefaultSpot;
    Options o;
    EXPECT_NEAR(armDefaultSpot(o), 0.2079, 1e-4);
    o.labelSize = LabelSize::small;
    EXPECT_NEAR(armDefaultSpot(o), 0.2079, 1e-4);
    o.labelSize = LabelSize::large;
    EXPECT_NEAR(armDefaultSpot(o), 0.2418, 1e-4);
    // The label size is still large from the step above, so falling back from 0.2418 to 0.2079
    // shows that the finish overrides it.
    o.finish = RecordFinish::pictureDisc;  // a picture disc's label counts as standard
    EXPECT_NEAR(armDefaultSpot(o), 0.2079, 1e-4);
    // A stored position takes the place of the default spot, whatever the label and finish.
    o.armPosition = 0.75;
    EXPECT_EQ(CustomizeRules::armSliderValue(o), 0.75);
    EXPECT_EQ(CustomizeRules::tonearmFooter(false), QStringLiteral("The arm stays at this spot while the song plays."));

    const auto linear = libraryTheme([](const Theme& t) { return t.arm() && t.arm()->style == ThemeArmStyle::linear; });
    const auto sCurve = libraryTheme([](const Theme& t) { return t.arm() && t.arm()->style == ThemeArmStyle::sCurve; });
    const auto cassette = libraryTheme([](const Theme& t) { return t.layout.isCassette(); });
    // This guard matters because armShapeSelectable answers true for nullopt: without it, a
    // library lacking an S-curve arm or a cassette would pass the checks below unnoticed.
    ASSERT_TRUE(linear && sCurve && cassette);
    EXPECT_FALSE(CustomizeRules::armShapeSelectable(linear));
    EXPECT_TRUE(CustomizeRules::armShapeSelectable(sCurve));
    EXPECT_TRUE(CustomizeRules::armShapeSelectable(cassette));
    EXPECT_TRUE(CustomizeRules::armShapeSelectable(std::nullopt));
}

TEST(CustomizeDeckRules, PartSwitchesAndTheClamp)
{
    using CustomizeRules::partShown;
    using CustomizeRules::setPartShown;
    Options o;
    // Walks the enum by number from 0 to grille, so a part added after grille would not be
    // visited. The clamp is the one part that starts hidden.
    for (int i = 0; i <= int(DeckPart::grille); ++i) {
        const auto part = DeckPart(i);
        EXPECT_EQ(partShown(o, part), part != DeckPart::clamp) << title(part).toStdString();
    }
    setPartShown(o, DeckPart::knob, false);
    EXPECT_FALSE(partShown(o, DeckPart::knob));
    EXPECT_TRUE(o.hiddenParts.contains(DeckPart::knob));
    setPartShown(o, DeckPart::knob, true);
    EXPECT_TRUE(o.hiddenParts.empty());
    // The clamp has its own flag, showsClamp, and must never enter hiddenParts; the other parts
    // are shown unless listed there. That is why the set is checked for being empty after both
    // clamp switches.
    setPartShown(o, DeckPart::clamp, true);
    EXPECT_TRUE(o.showsClamp);
    EXPECT_TRUE(o.hiddenParts.empty());
    EXPECT_TRUE(partShown(o, DeckPart::clamp));
    setPartShown(o, DeckPart::clamp, false);
    EXPECT_FALSE(o.showsClamp);
    EXPECT_TRUE(o.hiddenParts.empty());
}

TEST(CustomizeDeckRules, RowsThatDependOnTheDeckAndTheOptions)
{
    const auto cassette = libraryTheme([](const Theme& t) { return t.layout.isCassette(); });
    // Colored dodaz themes are excluded too, because this theme also stands for one that must get
    // no dodaz note below.
    const auto turntable = libraryTheme([](const Theme& t) { return !t.layout.isCassette() && t.category != Theme::Category::coloredDodaz; });
    const auto dodaz = libraryTheme([](const Theme& t) { return t.category == Theme::Category::coloredDodaz; });
    ASSERT_TRUE(cassette && turntable && dodaz);

    EXPECT_TRUE(CustomizeRules::isTurntable(std::nullopt));
    EXPECT_TRUE(CustomizeRules::isTurntable(turntable));
    EXPECT_FALSE(CustomizeRules::isTurntable(cassette));

    SlipmatSettings sepia;
    sepia.tone = SlipmatTone::sepia;
    SlipmatSettings colour;
    colour.tone = SlipmatTone::fullColour;
    struct Case {
        bool turntable;
        std::optional<SlipmatSettings> slipmat;
        const char* caption;
        const char* button;
    };
    // The two texts use different inputs. The caption looks at the deck first, so a cassette reads
    // "Turntables only" even with a photo stored; the button looks at the stored slipmat alone and
    // still offers "Edit…" there.
    const Case cases[] = {
        {false, std::nullopt, "Turntables only", "Choose Photo…"},
        {false, sepia, "Turntables only", "Edit…"},
        {true, std::nullopt, "Theme’s mat", "Choose Photo…"},
        {true, SlipmatSettings{}, "Photo · Duotone", "Edit…"},
        {true, sepia, "Photo · Sepia", "Edit…"},
        {true, colour, "Photo · Full Color", "Edit…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomizeRules::slipmatCaption(c.turntable, c.slipmat), QString::fromUtf8(c.caption));
        EXPECT_EQ(CustomizeRules::slipmatButtonTitle(c.slipmat), QString::fromUtf8(c.button));
    }

    // The note needs both a colored dodaz theme and the pressing finish; the three checks after it
    // each take one of these away.
    EXPECT_EQ(CustomizeRules::ownDodazNote(dodaz, QStringLiteral("Lime"), RecordFinish::pressing),
              QStringLiteral("Lime’s own colored dodaz. Classic black swaps in a plain black record."));
    EXPECT_FALSE(CustomizeRules::ownDodazNote(dodaz, QStringLiteral("Lime"), RecordFinish::classicBlack));
    EXPECT_FALSE(CustomizeRules::ownDodazNote(turntable, QStringLiteral("Walnut"), RecordFinish::pressing));
    EXPECT_FALSE(CustomizeRules::ownDodazNote(std::nullopt, QStringLiteral("Classic"), RecordFinish::pressing));

    // The same options are changed step by step. The switch goes away only when the track text is
    // none and the controls are off together; bringing back the title is enough to show it again
    // with the controls still off.
    Options o;
    EXPECT_TRUE(CustomizeRules::showsProgressSwitch(o));
    o.trackText = TrackTextStyle::none;
    EXPECT_TRUE(CustomizeRules::showsProgressSwitch(o));
    o.controls = ControlsStyle::off;
    EXPECT_FALSE(CustomizeRules::showsProgressSwitch(o));
    o.trackText = TrackTextStyle::title;
    EXPECT_TRUE(CustomizeRules::showsProgressSwitch(o));
}
