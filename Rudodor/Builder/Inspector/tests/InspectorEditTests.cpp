/*
 * Drives the inspector's actions against a real builder and checks what each leaves behind: the
 * pick, the undo history and the note shown for undo. A test sets a starting pick, calls the
 * choose functions as a click would, then compares the number of steps and the kind of the last
 * one. Two rules return throughout: a choice that changes nothing records no step, and a value
 * equal to the default is stored unset. Slider and colour panel changes are fed in through the
 * builder's bindings and the panel's callback.
 */
#include "InspectorActions.h"

#include "../../tests/BuilderFixture.h"

#include "Display/LiveWallpaperDesigns.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace Inspector;
using LiveWallpaper::BuilderItem;
using Desk = Custom::Desk;
using Pad = Custom::Pad;

namespace {

// Members are built in the order written, so f has to stand before b, whose initialiser calls it.
// The undo manager is attached in SetUp, before a test body runs.
struct Edits : ::testing::Test {
    buildertest::BuilderFixture f;
    std::unique_ptr<WallpaperBuilder> b = f.make();
    views::UndoManager undo;

    void SetUp() override { b->setUndoManager(&undo); }
    // Puts the builder into a starting state without going through an inspector action. On a new
    // builder the step count is still zero afterwards, which is why tests can expect exactly 1
    // after their first choice.
    void setPick(const QString& look, const Custom& custom = Custom()) { b->apply(look, custom); }
    std::size_t stepCount() const
    {
        // Counted by undoing a copy of the history to its start.
        auto h = b->history();
        std::size_t n = 0;
        while (h.undo()) ++n;
        return n;
    }
    // The kind of change that the next undo would take back.
    std::optional<Change> lastStep() const { return b->history().undoName(); }
};

// White Oak has a look of its own, so the choice moves the look from lamplight-walnut to
// lamplight-oak and leaves the stored desk empty.
TEST_F(Edits, ABackgroundChoiceIsOneStepAndTheSameChoiceNone)
{
    setPick("lamplight-walnut");
    chooseBackground(*b, Background::of(Desk::oak));
    EXPECT_EQ(b->pick().look, "lamplight-oak");
    EXPECT_FALSE(b->pick().custom.desk());
    EXPECT_EQ(stepCount(), 1u);
    EXPECT_EQ(lastStep(), Change::background);
    EXPECT_EQ(b->undoNoteMessage(), "Background changed to White Oak");
    chooseBackground(*b, Background::of(Desk::oak));
    EXPECT_EQ(stepCount(), 1u) << "choosing the background in use records nothing";

    // The picture again while a mat and its colour are chosen: both go, in one step.
    Custom mat;
    mat.setPad(Pad::leather);
    mat.setPadColor(Custom::PadColor::color("#102030"));
    setPick("picture-mat", mat);
    // Taken after setPick, so the comparisons below measure the background choices alone.
    const auto before = stepCount();
    chooseBackground(*b, Background::picture());
    EXPECT_FALSE(b->pick().custom.pad());
    EXPECT_FALSE(b->pick().custom.padColor());
    EXPECT_EQ(stepCount(), before + 1);
    // The mat and its colour are already gone, so this repeat finds nothing left to change.
    chooseBackground(*b, Background::picture());
    EXPECT_EQ(stepCount(), before + 1);
}

// The Pattern block exists for the ink paper desk: two blocks with it, one again once cork is
// chosen. A pattern choice counts as a background change in the history.
TEST_F(Edits, PatternsComeAndGoWithTheInkPaperDesk)
{
    setPick("lamplight-walnut");
    chooseBackground(*b, Background::of(Desk::inkpaper));
    EXPECT_EQ(blockTitles(BuilderItem::background, b->pick()).size(), 2u);
    choosePattern(*b, Custom::Pattern::enso);
    EXPECT_EQ(b->pick().custom.pattern(), Custom::Pattern::enso);
    EXPECT_EQ(lastStep(), Change::background);
    EXPECT_EQ(b->undoNoteMessage(), "Pattern changed to Enso");
    choosePattern(*b, Custom::Pattern::suminagashi);
    EXPECT_FALSE(b->pick().custom.pattern()) << "the paper's own pattern is stored unset";
    chooseBackground(*b, Background::of(Desk::cork));
    EXPECT_EQ(blockTitles(BuilderItem::background, b->pick()).size(), 1u);

    // Outside the lamp-lit desks a pattern holds until the next background choice.
    setPick("sunpatch-oak", Custom());
    auto c = b->pick().custom;
    c.setDesk(Desk::inkpaper);
    // Ink paper is set straight into the custom part here, so the look stays sunpatch-oak.
    setPick("sunpatch-oak", c);
    choosePattern(*b, Custom::Pattern::contours);
    EXPECT_EQ(b->pick().custom.pattern(), Custom::Pattern::contours);
    // The desk asked for is the one already stored, yet the choice still clears the pattern.
    chooseBackground(*b, Background::of(Desk::inkpaper));
    EXPECT_FALSE(b->pick().custom.pattern());
}

// Follows one mat colour through changes of material. Cork has no colour row, so the album colour
// is hidden but not erased, and going back to felt brings it up again.
TEST_F(Edits, MatsKeepTheLookAndTheirColour)
{
    setPick("lamplight-walnut");
    chooseMat(*b, Pad::felt);
    EXPECT_EQ(b->pick().look, "lamplight-walnut") << "no plainest step: the look stays";
    EXPECT_EQ(b->pick().custom.pad(), Pad::felt);
    EXPECT_EQ(b->undoNoteMessage(), "Mat changed to Felt Mat");

    choosePadColor(*b, Custom::PadColor::album());
    chooseMat(*b, Pad::cork);
    EXPECT_FALSE(showsMatColor(b->pick()));
    EXPECT_EQ(b->pick().custom.padColor(), Custom::PadColor::album()) << "the colour stays stored";
    chooseMat(*b, Pad::felt);
    // The chips stand in the order own, album, custom, so index 1 is Album.
    EXPECT_TRUE(matColorChips(*b->pick().custom.padColor(), b->picked())[1].selected);

    // The own colour is stored unset, even over a stored "own".
    auto c = b->pick().custom;
    c.setPadColor(Custom::PadColor::own());
    setPick(b->pick().look, c);
    choosePadColor(*b, Custom::PadColor::own());
    EXPECT_FALSE(b->pick().custom.padColor());
}

// lamplight-felt is used because its own mat takes a colour, without a mat having to be stored
// first.
TEST_F(Edits, TheCustomMatChipAppliesItsColourThenEveryPanelColourIsAStep)
{
    setPick("lamplight-felt");
    pickCustomMatColor(*b);
    // This is the colour the builder offers before the user has picked one.
    EXPECT_EQ(b->pick().custom.padColor(), Custom::PadColor::color("#3a5f8b"));
    const auto afterChip = stepCount();
    pickCustomMatColor(*b);
    EXPECT_EQ(stepCount(), afterChip) << "the chip in use only opens the panel";

    // Calls the panel's callback directly, as a user's pick would. Unlike a slider hold, the two
    // colours are not merged: two calls, two steps.
    b->colorPanel().changed(QColor(255, 0, 0));
    b->colorPanel().changed(QColor(0, 255, 0));
    EXPECT_EQ(b->pick().custom.padColor(), Custom::PadColor::color("#00ff00"));
    // The picked colour is kept beside the stored one and moves with it, so the Custom chip goes
    // on showing the last colour.
    EXPECT_EQ(b->picked(), Custom::PadColor::color("#00ff00"));
    EXPECT_EQ(stepCount(), afterChip + 2);
    EXPECT_EQ(lastStep(), Change::mat);
}

// Covers the three record blocks on one builder, so the step counts add up: marble makes step 1,
// its repeat none, and classic step 2.
TEST_F(Edits, RecordStyleDodazAndLabel)
{
    setPick("lamplight-walnut");
    chooseRecordStyle(*b, Custom::RecordStyle::marble);
    chooseRecordStyle(*b, Custom::RecordStyle::marble);
    EXPECT_EQ(stepCount(), 1u);
    chooseRecordStyle(*b, Custom::RecordStyle::classic);
    EXPECT_FALSE(b->pick().custom.recordStyle()) << "classic is stored unset";
    EXPECT_EQ(b->undoNoteMessage(), "Record changed to Classic");
    EXPECT_EQ(stepCount(), 2u);

    // An empty value stands for black, which is also what an untouched custom part has.
    chooseDodaz(*b, std::nullopt);
    EXPECT_EQ(stepCount(), 2u) << "black is already in use";
    chooseCustomDodaz(*b);
    EXPECT_EQ(b->pick().custom.dodaz(), Custom::Dodaz::color("#8c2f39"));
    b->colorPanel().changed(QColor(0, 0, 255));
    EXPECT_EQ(b->pick().custom.dodaz(), Custom::Dodaz::color("#0000ff"));
    // The stored value is a Dodaz, while the remembered pick is a PadColor; both must carry the
    // same hex colour.
    EXPECT_EQ(b->pickedDodaz(), Custom::PadColor::color("#0000ff"));

    // Picture Disc hides the dodaz and label but keeps them.
    chooseRecordStyle(*b, Custom::RecordStyle::picture);
    EXPECT_FALSE(showsRecordExtras(b->pick()));
    EXPECT_TRUE(b->pick().custom.dodaz());

    // The label slider: clamped, 1 stored unset, a step announced in percent.
    auto label = b->customBinding(views::Binding<double>([&] { return labelSizeGet(*b); }, [&](const double& v) { labelSizeSet(*b, v); }),
                                  Change::record);
    // 2.0 is past the upper end and comes out as 1.3.
    label.set(2.0);
    EXPECT_EQ(b->pick().custom.labelSize(), 1.3);
    label.set(1.0);
    EXPECT_FALSE(b->pick().custom.labelSize());
    // With nothing stored the getter still answers 1, so the slider always has a position to show.
    EXPECT_DOUBLE_EQ(labelSizeGet(*b), 1.0);
    label.set(0.85);
    EXPECT_EQ(b->undoNoteMessage(), "Record changed to 85%");
}

// A custom colour and a finish exclude each other: setting the colour makes the header read
// Custom, and choosing a finish clears the colour.
TEST_F(Edits, FinishesAndTheCustomArmColour)
{
    setPick("lamplight-walnut");
    EXPECT_EQ(armValue(b->pick().custom), "Straight");
    EXPECT_EQ(finishValue(b->pick().custom), "Silver");

    customArmColorTapped(*b);
    EXPECT_EQ(b->pick().custom.armColor(), QString("#2f6db5"));
    EXPECT_EQ(finishValue(b->pick().custom), "Custom");
    const auto steps = stepCount();
    customArmColorTapped(*b);
    EXPECT_EQ(stepCount(), steps) << "the colour in use records nothing but the panel still opens";
    b->colorPanel().changed(QColor(16, 32, 48));
    EXPECT_EQ(b->pick().custom.armColor(), QString("#102030"));
    EXPECT_EQ(b->pickedArm(), Custom::PadColor::color("#102030"));

    chooseFinish(*b, Custom::ArmFinish::brass);
    EXPECT_FALSE(b->pick().custom.armColor()) << "a finish drops the custom colour";
    EXPECT_EQ(finishValue(b->pick().custom), "Brass");
    EXPECT_EQ(lastStep(), Change::arm);
    EXPECT_EQ(b->undoNoteMessage(), "Arm changed to Brass");
    chooseFinish(*b, Custom::ArmFinish::silver);
    EXPECT_FALSE(b->pick().custom.armFinish()) << "silver is stored unset";

    // A picked colour without channels leaves the arm colour unset.
    b->pickedArm.set(Custom::PadColor::album());
    useCustomArmColor(*b);
    EXPECT_FALSE(b->pick().custom.armColor());
}

TEST_F(Edits, OneSliderHoldIsOneStepWhateverPassed)
{
    setPick("lamplight-walnut");
    auto warmth = b->customBinding(views::Binding<double>([&] { return b->pick().custom.lamp().warmth(); },
                                                          [&](const double& v) {
                                                              // The pick, its custom part and the lamp are changed
                                                              // as copies from the inside out, then the whole pick
                                                              // is set at once.
                                                              auto p = b->pick();
                                                              auto lamp = p.custom.lamp();
                                                              lamp.setWarmth(v);
                                                              p.custom.setLamp(lamp);
                                                              b->pick.set(p);
                                                          }),
                                   Change::lamp);
    // true opens the hold and false closes it. Changes in between reach the pick at once, but the
    // history is touched at the close at the earliest.
    sliderEditingChanged(*b, true, Change::lamp);
    for (double v : {0.1, 0.4, 0.9, 3.0}) warmth.set(v);
    EXPECT_EQ(stepCount(), 0u) << "nothing is recorded during the hold";
    sliderEditingChanged(*b, false, Change::lamp);
    EXPECT_EQ(stepCount(), 1u);
    EXPECT_EQ(lastStep(), Change::lamp);
    EXPECT_EQ(b->pick().custom.lamp().warmth(), 1.0) << "the slider cannot pass its range";
    EXPECT_EQ(b->undoNoteMessage(), "Lamp adjusted");

    // The second hold starts at the 1.0 left by the first, visits 0.2 and returns to 1.0. Start
    // and end are compared, not the values passed on the way.
    sliderEditingChanged(*b, true, Change::lamp);
    warmth.set(0.2);
    warmth.set(1.0);
    sliderEditingChanged(*b, false, Change::lamp);
    EXPECT_EQ(stepCount(), 1u) << "a hold that ends where it began records nothing";
}

// Walks one look through its life: chosen, altered, used, reverted. The footer's changed flag
// compares with the look the user started from, while its action tells whether the pick is the one
// in use, so the two can differ.
TEST_F(Edits, LooksRevertAndTheFooter)
{
    const auto records = lookRecords(*b);
    ASSERT_EQ(records.size(), 5u);
    const QStringList ids{"preset-rosewood-leather", "preset-oxblood-small", "lamplight-felt", "preset-inkpaper", "picture-mat"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(records[std::size_t(i)].id, ids[i]);

    const auto& oxblood = records[1];
    chooseLook(*b, oxblood);
    chooseLook(*b, oxblood);
    EXPECT_EQ(stepCount(), 1u) << "the second click changes nothing";
    EXPECT_EQ(lastStep(), Change::look);
    EXPECT_EQ(b->origin()->id, oxblood.id);

    FooterInputs footer = footerInputs(*b);
    EXPECT_FALSE(footer.changed);
    EXPECT_EQ(footer.name, "Oxblood, Small");
    EXPECT_EQ(footer.action, LiveWallpaper::BuilderAction::use);

    chooseMat(*b, Pad::cork);
    EXPECT_TRUE(footerInputs(*b).changed);
    b->useLook();
    EXPECT_EQ(footerInputs(*b).action, LiveWallpaper::BuilderAction::inUse);
    EXPECT_TRUE(footerInputs(*b).changed) << "Revert still has something to do after a use";

    revert(*b);
    EXPECT_EQ(b->pick().look, oxblood.look);
    // Compared with the plainest form of the preset, since that is the form in which a chosen look
    // is stored.
    EXPECT_EQ(b->pick().custom, LiveWallpaper::plainest(oxblood.look, oxblood.custom).custom);
    EXPECT_EQ(b->origin()->id, oxblood.id) << "the origin stays";
    EXPECT_EQ(lastStep(), Change::look);
    EXPECT_FALSE(footerInputs(*b).changed);

    // Designs follow the presets, newest first, each under its own id.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(LiveWallpaper::saveDesign(QStringLiteral("Mine %1").arg(i), "lamplight-oak", Custom(), f.defaults));
    // The designs were saved straight to the defaults, so the builder's list has to be set from
    // there by hand.
    b->designs.set(LiveWallpaper::designs(f.defaults));
    const auto all = lookRecords(*b);
    ASSERT_EQ(all.size(), 7u);
    // Five presets take 0 to 4. "Mine 1" was saved after "Mine 0", so it comes first at 5.
    EXPECT_EQ(all[5].name, "Mine 1");
    EXPECT_TRUE(all[5].id.startsWith("design-"));
}

TEST_F(Edits, SaveLookStopsAtTheLimit)
{
    EXPECT_TRUE(canSaveLook(*b));
    EXPECT_EQ(saveLookHelp(*b), "Keeps this look under a name, under Your Designs (Ctrl+S).");
    // Empty designs will do, as just their number matters: with 49 there is room for one more,
    // with 50 there is none.
    std::vector<LiveWallpaper::Design> many(49);
    b->designs.set(many);
    EXPECT_TRUE(canSaveLook(*b));
    many.emplace_back();
    b->designs.set(many);
    EXPECT_FALSE(canSaveLook(*b));
    EXPECT_EQ(saveLookHelp(*b), "You have 50 designs. Delete one to save another.");
}

}  // namespace
