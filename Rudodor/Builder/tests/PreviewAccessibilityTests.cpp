// The preview as a screen reader finds it: one element per part with what it is set to, a hint and a
// press, the turntable's named actions as single undo steps, read through Qt's accessibility API.

#include "BuilderFixture.h"
#include "HostedView.h"

#include <Containers/Containers.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace buildertest;
using namespace views;
using Part = WallpaperParts::Part;
using LiveWallpaper::Custom;

namespace {

// A 720 × 450 preview of a 1440 × 900 drawing, its deck on the right half.
constexpr QSizeF previewSize(720, 450);
// Half of the turntable box in readerLayout(): (800, 300, 480, 360) in page units becomes (400,
// 150, 240, 180) in preview points. The deck therefore stands where it was drawn, and expected
// frames are found by halving alone. Change one and the other has to follow.
const QRectF deckRect(400, 150, 240, 180);

// A matWidth of 0 makes a region that has a place but no width, for the narrow-element check.
WallpaperParts readerLayout(double matWidth = 600)
{
    WallpaperParts parts;
    parts.width = 1440;
    parts.height = 900;
    // The record is listed after the turntable it lies on, yet its element is expected before the
    // turntable's. A test that indexes the elements has to use the reading order, not this one.
    parts.regions = {box(Part::background, QRectF(0, 0, 1440, 900)), box(Part::mat, QRectF(760, 260, matWidth, 400)),
                     box(Part::turntable, QRectF(800, 300, 480, 360)), circle(Part::record, QPointF(1000, 480), 150),
                     box(Part::arm, QRectF(1200, 320, 60, 300))};
    return parts;
}

// The elements over a plain picture, rebuilt from the builder whenever the window draws.
struct ElementsOverPicture {
    // Borrowed from the Reader that made the view, so the builder has to outlive the window that
    // shows it.
    WallpaperBuilder* b;
    bool inspectorShown;
    View body(const Environment&) const
    {
        return ZStack(Alignment::topLeading(), {Color::rgb(0.3, 0.25, 0.2).frame(previewSize.width(), previewSize.height()),
                                                b->partElements(inspectorShown, previewSize, deckRect)});
    }
};

// The builder's elements over a plain picture in a window, and Qt's view of them.
struct Reader {
    BuilderFixture f;
    std::unique_ptr<WallpaperBuilder> b = f.make();
    // Declared after the builder on purpose: members are destroyed in reverse order, so the window
    // goes first while its view still points at a live builder.
    std::unique_ptr<HostedView> shown;

    void show(bool inspectorShown = false)
    {
        // A second call replaces the window, so interfaces fetched from the earlier one must not
        // be used afterwards; ask elements() or named() again.
        shown = std::make_unique<HostedView>(View(ElementsOverPicture{b.get(), inspectorShown}),
                                             QSize(int(previewSize.width()), int(previewSize.height())));
    }
    // Needs show() first, because it dereferences the window. Qt owns the returned interface, so
    // callers don't delete it.
    QAccessibleInterface* root() { return QAccessible::queryAccessibleInterface(shown->host.get()); }
    std::vector<QAccessibleInterface*> elements()
    {
        std::vector<QAccessibleInterface*> out;
        QAccessibleInterface* r = root();
        // Takes direct children in their reading order. A null root gives an empty list, which
        // fails a test's size check instead of crashing here.
        for (int i = 0; r && i < r->childCount(); ++i) out.push_back(r->child(i));
        return out;
    }
    // Matches by prefix because the name carries the value too: "Turntable" still finds the
    // element once it reads "Turntable, 105%". The first match wins, and no match gives null.
    QAccessibleInterface* named(const QString& start)
    {
        for (auto* e : elements())
            if (e->text(QAccessible::Name).startsWith(start)) return e;
        return nullptr;
    }
    void act(const QString& start, const QString& action)
    {
        // Looked up afresh on every call, since an earlier action may have changed the elements.
        QAccessibleInterface* e = named(start);
        // A failed ASSERT leaves act() but not the test that called it, so the checks after the
        // call still run and may fail as well.
        ASSERT_TRUE(e && e->actionInterface()) << start.toStdString();
        e->actionInterface()->doAction(action);
        shown->settle();
    }
    int steps() const { return undoSteps(b->history()); }
};

}  // namespace

TEST(PreviewAccessibility, EachPartReadsItsNameValueAndHintAsAButton)
{
    Reader r;
    r.b->drawingParts.set(readerLayout());
    r.show();
    const auto elements = r.elements();
    // Has to stop the test on failure, because the loop and the checks after it index up to
    // element 4.
    ASSERT_EQ(elements.size(), 5u);
    struct Expect {
        QString name;
        QRectF frame;  // in the preview
    };
    // Page units halved. The record, centre (1000, 480) and radius 150, spans (850, 330, 300, 300)
    // on the page and so (425, 165, 150, 150) here.
    const std::vector<Expect> expected{
        {"Background, Walnut", QRectF(0, 0, 720, 450)},   {"Mat, None", QRectF(380, 130, 300, 200)},
        {"Record, Classic, Black", QRectF(425, 165, 150, 150)}, {"Turntable, 100%", QRectF(400, 150, 240, 180)},
        {"Arm, Straight, Silver", QRectF(600, 160, 30, 150)},
    };
    // Accessibility rectangles are in screen coordinates, so the expected frames are shifted by
    // where the window happens to be.
    const QPoint origin = r.shown->host->mapToGlobal(QPoint(0, 0));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QAccessibleInterface* e = elements[i];
        EXPECT_EQ(e->text(QAccessible::Name), expected[i].name) << i;
        EXPECT_EQ(e->role(), QAccessible::Button) << i;
        // The text before the first comma: "Record, Classic, Black" gives "Record", hence the hint
        // "Opens Record options".
        const QString name = expected[i].name.section(',', 0, 0);
        EXPECT_EQ(e->text(QAccessible::Description), "Opens " + name + " options") << i;
        EXPECT_EQ(e->rect(), expected[i].frame.translated(origin).toRect()) << i;
        ASSERT_TRUE(e->actionInterface());
        // value(0) yields an empty string for an empty list, so an element without actions fails
        // the comparison rather than reading out of range.
        EXPECT_EQ(e->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction()) << "press comes first " << i;
    }
    const QStringList turntable = elements[3]->actionInterface()->actionNames();
    // mid(1) drops the press checked in the loop; the order of the rest matters too.
    EXPECT_EQ(turntable.mid(1), (QStringList{"Move Left", "Move Right", "Move Up", "Move Down", "Make Larger", "Make Smaller"}));
    EXPECT_EQ(elements[2]->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()}) << "only the turntable moves";
}

TEST(PreviewAccessibility, BeforeTheRegionsComeOnlyBackgroundAndTurntableHaveElements)
{
    Reader r;
    r.show();
    auto elements = r.elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(elements[0]->text(QAccessible::Name).startsWith("Background"));
    EXPECT_TRUE(elements[1]->text(QAccessible::Name).startsWith("Turntable"));
    // With no region to measure, the turntable's element takes its size from the deck rectangle
    // passed in, 240 by 180.
    EXPECT_EQ(elements[1]->rect().size(), deckRect.size().toSize());

    // A region of no width still gives an element one point wide.
    r.b->drawingParts.set(readerLayout(0));
    // The part's own rectangle keeps its zero width; the widening to one point belongs to the
    // element.
    EXPECT_EQ(r.b->partRect(Part::mat, previewSize, deckRect)->width(), 0);
    r.show();
    ASSERT_EQ(r.elements().size(), 5u);
    EXPECT_EQ(r.named("Mat")->rect().width(), 1);
}

TEST(PreviewAccessibility, ValuesFollowThePick)
{
    BuilderFixture f;
    auto b = f.make();
    struct Case {
        const char* look;
        std::function<void(Custom&)> set;
        Part part;
        QString value;
    };
    // A colour is named only when it departs from the look's own, so own() reads plain "Felt Mat".
    // Some choices silence others: Ink & Paper overrides the pad, a picture disc drops its colour,
    // and a custom arm colour hides the finish. Sizes are rounded to whole percents, 0.875 being
    // 87.5 and read as 88%.
    const std::vector<Case> cases{
        {"picture-mat", [](Custom&) {}, Part::background, "Your Wallpaper"},
        {"lamplight-oak", [](Custom&) {}, Part::background, "White Oak"},
        {"lamplight-walnut", [](Custom& c) { c.setDesk(Custom::Desk::inkpaper); }, Part::background, "Ink & Paper"},
        {"lamplight-walnut", [](Custom& c) { c.setDesk(Custom::Desk::inkpaper); c.setPattern(Custom::Pattern::enso); }, Part::background,
         "Ink & Paper, Enso"},
        {"lamplight-walnut", [](Custom& c) { c.setDesk(Custom::Desk::inkpaper); c.setPad(Custom::Pad::felt); }, Part::mat,
         "The paper is the mat in Ink & Paper"},
        {"lamplight-felt", [](Custom&) {}, Part::mat, "Felt Mat"},
        {"lamplight-felt", [](Custom& c) { c.setPadColor(Custom::PadColor::color("#112233")); }, Part::mat, "Felt Mat, Custom"},
        {"lamplight-felt", [](Custom& c) { c.setPadColor(Custom::PadColor::album()); }, Part::mat, "Felt Mat, Album"},
        {"lamplight-felt", [](Custom& c) { c.setPadColor(Custom::PadColor::own()); }, Part::mat, "Felt Mat"},
        {"lamplight-walnut", [](Custom& c) { c.setSize(0.875); }, Part::turntable, "88%"},
        {"lamplight-walnut", [](Custom& c) { c.setSize(0.6); }, Part::turntable, "60%"},
        {"lamplight-walnut", [](Custom& c) { c.setSize(1.4); }, Part::turntable, "140%"},
        {"lamplight-walnut", [](Custom& c) { c.setRecordStyle(Custom::RecordStyle::picture); c.setDodaz(Custom::Dodaz::album()); }, Part::record,
         "Picture Disc"},
        {"lamplight-walnut", [](Custom& c) { c.setRecordStyle(Custom::RecordStyle::marble); c.setDodaz(Custom::Dodaz::color("#aa0000")); },
         Part::record, "Marble, Custom"},
        {"lamplight-walnut", [](Custom& c) { c.setDodaz(Custom::Dodaz::album()); }, Part::record, "Classic, Album"},
        {"lamplight-walnut", [](Custom& c) { c.setArm(Custom::Arm::curved); c.setArmFinish(Custom::ArmFinish::brass); }, Part::arm,
         "Curved, Brass"},
        {"lamplight-walnut", [](Custom& c) { c.setArmFinish(Custom::ArmFinish::black); c.setArmColor("#00ff00"); }, Part::arm, "Straight, Custom"},
    };
    for (const auto& c : cases) {
        // A fresh Custom for each case, so no setting leaks into the next one.
        Custom custom;
        c.set(custom);
        b->pick.set({QString::fromUtf8(c.look), custom});
        EXPECT_EQ(b->partValue(c.part), c.value) << c.look << " " << c.value.toStdString();
    }
}

TEST(PreviewAccessibility, TheTurntableActionsAreSingleStepsWithinTheLimits)
{
    Reader r;
    r.b->drawingParts.set(readerLayout());
    Custom start;
    start.setX(0.5);
    start.setY(0.5);
    // Setting the pick directly adds no undo step, which is why the count below can start from
    // zero.
    r.b->pick.set({QStringLiteral("lamplight-walnut"), start});
    r.show();
    struct Step {
        QString action;
        double x, y, size;
    };
    // The rows build on one another: each gives the state after its action, starting from (0.5,
    // 0.5) at size 1. Moves change a fraction by 0.01, with down increasing y, and resizing
    // changes the size by 0.05. The last row is back at the start, yet six steps must remain.
    const std::vector<Step> steps{{"Move Left", 0.49, 0.5, 1},    {"Move Down", 0.49, 0.51, 1},  {"Move Right", 0.5, 0.51, 1},
                                  {"Move Up", 0.5, 0.5, 1},       {"Make Larger", 0.5, 0.5, 1.05}, {"Make Smaller", 0.5, 0.5, 1}};
    int n = 0;
    for (const auto& s : steps) {
        r.act("Turntable", s.action);
        ++n;
        const Custom& c = r.b->pick().custom;
        EXPECT_NEAR(c.x(), s.x, 1e-9) << s.action.toStdString();
        EXPECT_NEAR(c.y(), s.y, 1e-9) << s.action.toStdString();
        EXPECT_NEAR(c.size(), s.size, 1e-9) << s.action.toStdString();
        EXPECT_EQ(r.steps(), n) << s.action.toStdString();
        EXPECT_EQ(r.b->history().undoName(), LiveWallpaper::DraftHistory::Change::turntable);
    }
    // The value read out follows.
    r.act("Turntable", "Make Larger");
    EXPECT_EQ(r.named("Turntable")->text(QAccessible::Name), "Turntable, 105%");

    // At the limits nothing changes and no step is added.
    Custom edge;
    edge.setX(1);
    edge.setSize(1.4);
    r.b->pick.set({QStringLiteral("lamplight-walnut"), edge});
    // Taken after the pick is set, so the comparison covers just the two actions.
    const int before = r.steps();
    r.act("Turntable", "Move Right");
    r.act("Turntable", "Make Larger");
    // Compared exactly, since a value at its limit must stay untouched, not merely close.
    EXPECT_EQ(r.b->pick().custom.x(), 1);
    EXPECT_EQ(r.b->pick().custom.size(), 1.4);
    EXPECT_EQ(r.steps(), before);
}

TEST(PreviewAccessibility, PressSelectsThePartAndPicksItAsAClickDoes)
{
    // With the inspector hidden: the record's options open, as a click on it opens them.
    Reader r;
    r.b->drawingParts.set(readerLayout());
    r.show(false);
    r.act("Record", QAccessibleActionInterface::pressAction());
    EXPECT_EQ(r.b->previewParts.selectedPart(), Part::record);
    // Tabbing to a part selects it with this flag off; a press has to turn it on, as a click does.
    EXPECT_TRUE(r.b->selectedFromPreview());
    EXPECT_EQ(r.b->item(), LiveWallpaper::BuilderItem::record);

    // Another part pressed while the record's options are open opens that part's instead.
    r.act("Mat", QAccessibleActionInterface::pressAction());
    EXPECT_EQ(r.b->previewParts.selectedPart(), Part::mat);
    EXPECT_TRUE(r.b->selectedFromPreview());
    EXPECT_EQ(r.b->item(), LiveWallpaper::BuilderItem::mat);

    // The same part pressed again closes its options, as a second click does.
    r.act("Mat", QAccessibleActionInterface::pressAction());
    EXPECT_EQ(r.b->previewParts.selectedPart(), std::nullopt);

    // With the inspector shown, the arm goes to the turntable section with the arm in focus.
    Reader shown;
    // A second reader with its own builder, so the presses above leave no selection or open
    // options behind.
    shown.b->drawingParts.set(readerLayout());
    shown.show(true);
    shown.act("Arm", QAccessibleActionInterface::pressAction());
    EXPECT_EQ(shown.b->previewParts.selectedPart(), Part::arm);
    // The arm shares the turntable's section, so the item alone can't tell the two apart;
    // armFocused() does.
    EXPECT_EQ(shown.b->item(), LiveWallpaper::BuilderItem::turntable);
    EXPECT_TRUE(shown.b->armFocused());
}

TEST(PreviewAccessibility, TheElementsLeaveClicksToThePicture)
{
    Reader r;
    r.b->drawingParts.set(readerLayout());
    int clicks = 0;
    // The elements come last in the stack and so lie over the button, where they would take the
    // click if they answered hit tests.
    const View stacked = ZStack(Alignment::topLeading(), {Button([&] { ++clicks; }, Color::black().frame(previewSize.width(), previewSize.height())),
                                                          r.b->partElements(false, previewSize, deckRect)});
    const ViewLayout layout = ViewLayout::make(stacked, previewSize);
    // The record's centre, (1000, 480) halved, which the mat, turntable and background elements
    // cover as well.
    const auto hit = layout.hitTest(QPointF(500, 240));
    ASSERT_TRUE(hit);
    hit->perform();
    EXPECT_EQ(clicks, 1);
    // The count shows that the button was hit; this shows that no part was pressed along with it.
    EXPECT_EQ(r.b->previewParts.selectedPart(), std::nullopt);
}
