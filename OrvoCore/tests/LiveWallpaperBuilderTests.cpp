/*
 * Tests the model behind the wallpaper builder: which sections a look offers, the undo history of
 * drafts, the list of saved designs, their default names and the geometry of the deck. Single
 * changes enter the history through record, while a drag is bracketed by begin and end and becomes
 * at most one step. The design tests keep their list in a temporary settings.json and also look at
 * the raw JSON array, because entries that cannot be read must survive saving, renaming and
 * deleting. Placement is checked against worked figures, mostly for a screen of 1440 by 900.
 */
#include "Display/LiveWallpaperDesigns.h"
#include "Display/LiveWallpaperDrafts.h"
#include "Display/LiveWallpaperPlacement.h"

#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace LiveWallpaper;
using Change = DraftHistory::Change;

namespace {

// Changing x is the simplest way to get two drafts of the same look that compare unequal.
Draft draft(const QString& look, double x = 1)
{
    Custom c;
    c.setX(x);
    return Draft{look, c, std::nullopt};
}

class Designs : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("settings.json")};

    // Reads the array without going through designs(), so that it also shows the entries designs()
    // skips. A missing setting and a value that is no array both come back empty.
    QJsonArray stored() const
    {
        const auto data = defaults.dataForKey(designsKey());
        return data ? QJsonDocument::fromJson(*data).array() : QJsonArray();
    }
    void store(const QJsonArray& array)
    {
        ASSERT_TRUE(defaults.set(QJsonDocument(array).toJson(QJsonDocument::Compact), designsKey()));
    }
    static QJsonObject readable(int n)
    {
        return QJsonObject{{"id", QString("design-%1").arg(n)}, {"name", QString("D%1").arg(n)},
                           {"look", "lamplight-oak"}, {"custom", QJsonObject()}};
    }
    // Well formed, but with a look that is not known here, so designs() skips it. The extra glow
    // member shows whether the entry is kept whole.
    static QJsonObject unknownLook(const QString& id)
    {
        return QJsonObject{{"id", id}, {"name", "Future"}, {"look", "hologram-1"}, {"custom", QJsonObject()}, {"glow", 2}};
    }
};

}  // namespace

TEST(LiveWallpaperBuilder, SectionsAndWhyTheyAreUnavailable)
{
    // Arm is accepted in either case as another spelling of the turntable section.
    EXPECT_EQ(builderItemFromRawValue("Arm"), BuilderItem::turntable);
    EXPECT_EQ(builderItemFromRawValue("arm"), BuilderItem::turntable);
    EXPECT_EQ(builderItemFromRawValue("turntable"), BuilderItem::turntable);
    EXPECT_EQ(builderItemFromRawValue("Lamp"), BuilderItem::lamp);
    EXPECT_EQ(builderItemFromRawValue("looks"), std::nullopt);
    EXPECT_EQ(allBuilderItems().size(), 6u);

    Custom ink;
    ink.setDesk(Custom::Desk::inkpaper);
    Custom oak;
    oak.setDesk(Custom::Desk::oak);
    // In a lamplight look it is the chosen desk that takes sections away: ink and paper removes
    // mat and lamp but leaves the record.
    EXPECT_EQ(unavailableReason(BuilderItem::mat, "lamplight-walnut", ink), "The paper is the mat in Ink & Paper.");
    EXPECT_EQ(unavailableReason(BuilderItem::lamp, "lamplight-walnut", ink), "Ink & Paper has no lamp.");
    EXPECT_EQ(unavailableReason(BuilderItem::record, "lamplight-walnut", ink), std::nullopt);
    EXPECT_EQ(unavailableReason(BuilderItem::mat, "lamplight-walnut", oak), std::nullopt);
    EXPECT_EQ(unavailableReason(BuilderItem::lamp, "picture-mat", Custom()), "Your Wallpaper has no lamp.");
    // In picture-mat the look decides instead, so the ink and paper desk does not take the mat
    // away.
    EXPECT_EQ(unavailableReason(BuilderItem::mat, "picture-mat", ink), std::nullopt);
}

TEST(LiveWallpaperBuilder, UndoAndRedo)
{
    const Draft a = draft("lamplight-walnut"), b = draft("lamplight-oak"), c = draft("lamplight-oak", 0.5);
    DraftHistory h;
    EXPECT_TRUE(h.record(a, b, Change::look));
    EXPECT_TRUE(h.record(b, c, Change::turntable));
    // undo returns the draft to go back to. With steps a to b and b to c recorded, it gives b,
    // then a, then nothing.
    EXPECT_EQ(h.undo(), b);
    EXPECT_EQ(h.undo(), a);
    EXPECT_EQ(h.undo(), std::nullopt);
    EXPECT_EQ(h.redo(), b);
    // After one redo the history stands at b, between the two steps, so undo names the look change
    // and redo names the turntable change.
    EXPECT_EQ(h.undoName(), Change::look);
    EXPECT_EQ(h.redoName(), Change::turntable);

    // Recording a draft that did not change is refused and leaves the redo steps alone, which is
    // why the redo below still reaches c.
    EXPECT_FALSE(h.record(b, b, Change::mat));
    EXPECT_EQ(h.redo(), c);

    EXPECT_EQ(h.undo(), b);
    // A real change made after an undo discards the steps that could have been redone.
    EXPECT_TRUE(h.record(b, draft("lamplight-ash"), Change::look));
    EXPECT_EQ(h.redo(), std::nullopt);
    EXPECT_EQ(h.redoName(), std::nullopt);
}

TEST(LiveWallpaperBuilder, DragsAreOneStep)
{
    const Draft a = draft("lamplight-walnut"), b = draft("lamplight-walnut", 0.4), c = draft("lamplight-walnut", 0.2);
    DraftHistory h;
    // Ending a drag that was not begun records nothing.
    EXPECT_FALSE(h.end(a));
    h.begin(a, Change::turntable);
    // A second begin during a drag is ignored: the step keeps its start a and its name turntable,
    // as the checks after end show.
    h.begin(b, Change::mat);
    EXPECT_FALSE(h.record(a, b, Change::mat));
    // The step runs from the draft at begin straight to c, so the position b in between cannot be
    // reached by undo.
    EXPECT_TRUE(h.end(c));
    EXPECT_EQ(h.undoName(), Change::turntable);
    EXPECT_EQ(h.undo(), a);
    EXPECT_EQ(h.redo(), c);

    h.begin(c, Change::turntable);
    // While a drag is pending, undo and redo do nothing, even though there is a step to undo.
    EXPECT_EQ(h.undo(), std::nullopt);
    EXPECT_EQ(h.redo(), std::nullopt);
    // A drag that ends where it began adds no step, so the undo below still goes from c back to a.
    EXPECT_FALSE(h.end(c));
    EXPECT_FALSE(h.pending());
    EXPECT_EQ(h.undo(), a);

    Draft withOrigin = a;
    // The origin takes part in equality, so drafts that look alike but come from different presets
    // are unequal.
    withOrigin.origin = presets().front();
    EXPECT_NE(withOrigin, a);
}

TEST_F(Designs, SavingNamesAndKeepsUnreadableEntries)
{
    auto first = saveDesign("  ", "lamplight-walnut", Custom(), defaults);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Walnut");
    EXPECT_TRUE(first->id.startsWith("design-"));
    EXPECT_EQ(first->id.mid(7), first->id.mid(7).toUpper());
    // The 7 characters of the prefix are followed by a 36-character UUID with its hyphens, in
    // upper case.
    EXPECT_EQ(first->id.size(), 7 + 36);
    auto second = saveDesign("\n", "lamplight-walnut", Custom(), defaults);
    // A blank name gives the default again and adds no number, although a design called Walnut
    // already exists.
    EXPECT_EQ(second->name, "Walnut");

    Custom felt;
    felt.setPad(Custom::Pad::felt);
    const auto plain = saveDesign(" Evening ", "lamplight-oak", felt, defaults);
    EXPECT_EQ(plain->name, "Evening");
    // White oak with a felt mat is the same as the built-in felt look, so the design is stored
    // under that look and the custom part becomes empty.
    EXPECT_EQ(plain->look, "lamplight-felt");
    EXPECT_TRUE(plain->custom.isDefault());
    const auto list = designs(defaults);
    ASSERT_EQ(list.size(), 3u);
    // The newest design comes first.
    EXPECT_EQ(list.front(), *plain);
    EXPECT_EQ(list.front().preset(), (Preset{plain->id, "Evening", "lamplight-felt", Custom()}));
}

TEST_F(Designs, LimitCountsOnlyReadableDesigns)
{
    QJsonArray array;
    for (int i = 0; i < 49; ++i) array.append(readable(i));
    // Three entries that designs() skips join the 49 readable ones, making 52 in all. The next
    // save brings the readable ones to 50 and the array to 53, and the one after that is refused.
    array.append(unknownLook("design-x"));
    array.append(QJsonValue(7));
    array.append(QJsonObject{{"id", "design-y"}});
    store(array);
    EXPECT_EQ(designs(defaults).size(), 49u);
    ASSERT_TRUE(saveDesign("New", "lamplight-ash", Custom(), defaults));
    EXPECT_EQ(stored().size(), 53);
    EXPECT_EQ(stored().first().toObject().value("name").toString(), "New");
    EXPECT_FALSE(saveDesign("One more", "lamplight-ash", Custom(), defaults));
    EXPECT_EQ(stored().size(), 53);
}

TEST_F(Designs, RenameAndDeleteLeaveUnreadableEntriesAlone)
{
    QJsonObject extra = readable(1);
    extra.insert("tag", "kept");
    // The unreadable entry has the same id and comes first, so matching on the id alone would
    // change the wrong one.
    store({unknownLook("design-1"), extra, QJsonValue("text")});

    renameDesign("design-1", "  Renamed ", defaults);
    EXPECT_EQ(stored().at(0).toObject(), unknownLook("design-1"));
    EXPECT_EQ(stored().at(1).toObject().value("name").toString(), "Renamed");
    // Renaming edits the stored object in place, so members it does not know are kept.
    EXPECT_EQ(stored().at(1).toObject().value("tag").toString(), "kept");
    // A blank name leaves the old one standing, and an id that is not in the list changes nothing.
    renameDesign("design-1", "   ", defaults);
    EXPECT_EQ(stored().at(1).toObject().value("name").toString(), "Renamed");
    renameDesign("design-404", "Other", defaults);
    EXPECT_EQ(stored().size(), 3);

    deleteDesign("design-1", defaults);
    EXPECT_EQ(stored(), (QJsonArray{unknownLook("design-1"), QJsonValue("text")}));
}

TEST_F(Designs, DeletingTheLastDesignRemovesTheSetting)
{
    const auto d = saveDesign("Mine", "picture-mat", Custom(), defaults);
    ASSERT_TRUE(d);
    deleteDesign(d->id, defaults);
    // The key itself is removed, so no empty array is left behind in the settings.
    EXPECT_FALSE(defaults.contains(designsKey()));
    ASSERT_TRUE(defaults.set(QByteArray("{\"not\": \"an array\"}"), designsKey()));
    EXPECT_TRUE(designs(defaults).empty());
}

TEST_F(Designs, AStoredValueThatIsNoListIsSetAsideNotWrittenOver)
{
    const QByteArray damaged("{\"not\": \"an array\"}");
    ASSERT_TRUE(defaults.set(damaged, designsKey()));
    const auto d = saveDesign("Mine", "picture-mat", Custom(), defaults);
    ASSERT_TRUE(d);
    ASSERT_EQ(designs(defaults).size(), 1u);
    EXPECT_EQ(designs(defaults).front().id, d->id);
    // The bytes that could not be read move to a key of their own before the new list is written.
    EXPECT_EQ(defaults.dataForKey(designsKey() + ".unreadable"), damaged);
}

TEST(LiveWallpaperBuilder, DesignNames)
{
    Custom felt;
    felt.setPad(Custom::Pad::felt);
    EXPECT_EQ(designName("lamplight-oak", felt, {}), "White Oak with Felt Mat");
    // The names passed in are those already taken. Numbering starts at 2 and goes on to the first
    // free number.
    EXPECT_EQ(designName("lamplight-oak", felt, {"White Oak with Felt Mat"}), "White Oak with Felt Mat 2");
    EXPECT_EQ(designName("lamplight-oak", felt, {"White Oak with Felt Mat", "White Oak with Felt Mat 2"}),
              "White Oak with Felt Mat 3");
    EXPECT_EQ(designName("lamplight-leather", Custom(), {}), "Walnut with Leather Blotter");
    EXPECT_EQ(designName("lamplight-walnut", Custom(), {}), "Walnut");
    // Only looks on a desk mention the mat, so felt makes no difference to the name here.
    EXPECT_EQ(designName("picture-mat", felt, {}), "Your Wallpaper");
    EXPECT_EQ(designName("sunpatch-travertine", Custom(), {}), "Sun Patch, Travertine");
    EXPECT_EQ(designName("collection", Custom(), {}), "Collection");
    EXPECT_EQ(designName("nowhere", Custom(), {}), "Design");
}

TEST(LiveWallpaperBuilder, DeckPlacementOnA1440By900Screen)
{
    const QSizeF screen(1440, 900);
    const Placement p = placement("lamplight-walnut", Custom(), screen, Insets{});
    // The room is how far the deck can travel. By default it sits at the far end: 68.7 of margin,
    // 429 of room, 873.6 of deck and 68.7 of margin make 1440. Downwards, 28.65, 407.85, 434.85
    // and 28.65 make 900.
    EXPECT_NEAR(p.room.width(), 429, 1e-9);
    EXPECT_NEAR(p.room.height(), 407.85, 1e-9);
    EXPECT_NEAR(p.bounds.x(), 497.7, 1e-9);
    EXPECT_NEAR(p.bounds.y(), 436.5, 1e-9);
    EXPECT_NEAR(p.bounds.width(), 873.6, 1e-9);
    EXPECT_NEAR(p.bounds.height(), 434.85, 1e-9);

    Custom topLeft;
    topLeft.setX(0);
    topLeft.setY(0);
    const Placement moved = placement("lamplight-walnut", topLeft, screen, Insets{});
    // With x and y at 0 the deck moves back by the whole room and stops at the margins, 68.7 and
    // 28.65.
    EXPECT_NEAR(moved.bounds.x(), 497.7 - 429, 1e-9);
    EXPECT_NEAR(moved.bounds.y(), 436.5 - 407.85, 1e-9);

    const Placement sun = placement("sunpatch-oak", Custom(), screen, Insets{});
    EXPECT_NEAR(sun.bounds.width(), 470 * 0.975, 1e-9);
    EXPECT_NEAR(sun.bounds.height(), 390 * 0.975, 1e-9);

    Custom tray;
    tray.setPad(Custom::Pad::tray);
    // The collection look ignores the mat, whereas on a desk the tray changes the space the deck
    // takes up.
    EXPECT_EQ(placement("collection", tray, screen, Insets{}), placement("collection", Custom(), screen, Insets{}));
    EXPECT_NE(placement("lamplight-oak", tray, screen, Insets{}), placement("lamplight-oak", Custom(), screen, Insets{}));
    // Compares the proportions only, by deriving the width from the height, so the check does not
    // depend on the scale.
    EXPECT_NEAR(placement("picture-mat", tray, screen, Insets{}).bounds.width(), (470 + 480 + 44) * placement("picture-mat", tray, screen, Insets{}).bounds.height() / (390 + 104 + 44), 1e-9);
}

TEST(LiveWallpaperBuilder, DeckPlacementLimits)
{
    Custom large;
    large.setSize(1.4);
    // The size limit grows with `size` until the width or height limit wins.
    const double k = placement("lamplight-walnut", large, QSizeF(1440, 900), Insets{}).bounds.width() / 896;
    // There is space for the full 1.4 here: 896 times 1.365 is about 1223, which is still below
    // 0.91 of the width, about 1310.
    EXPECT_NEAR(k, 0.975 * 1.4, 1e-9);
    const double narrow = placement("lamplight-walnut", large, QSizeF(800, 900), Insets{}).bounds.width() / 896;
    // On the narrower screen the width limit wins: 728 divided by 904 gives a scale of about 0.805
    // instead of 1.365.
    EXPECT_NEAR(narrow, 0.91 * 800 / 904, 1e-9);

    // The insets shift and shrink the usable area.
    const Placement inset = placement("lamplight-walnut", Custom(), QSizeF(1440, 924), Insets{24, 0, 0, 0});
    const Placement plain = placement("lamplight-walnut", Custom(), QSizeF(1440, 900), Insets{});
    // The extra 24 of height is used up by the top inset, so the usable area is again 1440 by 900
    // and the deck only moves down.
    EXPECT_NEAR(inset.bounds.y(), plain.bounds.y() + 24, 1e-9);

    // The insets add up to 160 on a side of 100. The usable area must end at zero and not turn
    // negative.
    const Placement crushed = placement("lamplight-walnut", Custom(), QSizeF(100, 100), Insets{80, 80, 80, 80});
    EXPECT_EQ(crushed.bounds.size(), QSizeF(0, 0));
    EXPECT_EQ(crushed.room, QSizeF(0, 0));
}
