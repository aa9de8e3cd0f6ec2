// The sheet in a window host on the offscreen platform: what a row change does to the preview, the
// keyboard through every row, Done and Cancel, the sections each look shows, the layout cards, and
// the etching refresh that follows a save.

#include "CustomizeParts.h"
#include "CustomizeTestSupport.h"
#include "SectionHelp.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include <AccessibilityNodes.h>
#include <Accessibility.h>
#include <TextView.h>
#include <Render.h>
#include <State/WindowEnvironment.h>
#include <WindowHost.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <set>

using namespace customizetest;
using Options = DeckCustomization::Options;

namespace {

// A sheet on screen together with the count of its requests to close. The dismiss action only
// counts, so the window stays up and a test can go on reading its layout and image afterwards.
struct Hosted {
    std::unique_ptr<views::WindowHost> host;
    int dismissed = 0;
};

std::unique_ptr<Hosted> host(const CustomizeSheet& sheet)
{
    auto h = std::make_unique<Hosted>();
    h->host = std::make_unique<views::WindowHost>();
    // The action keeps this plain pointer. It stays good when the function returns, because moving
    // the unique_ptr hands over ownership and leaves the Hosted object at the same address.
    Hosted* raw = h.get();
    h->host->setEnvironment(views::Environment().setting(views::dismiss, views::DismissAction([raw] { ++raw->dismissed; })));
    h->host->resize(int(CustomizeSheet::width), int(CustomizeSheet::height));
    h->host->setView(views::View(sheet));
    h->host->show();
    // Callers read frames and pixels at once, so the first update is run here instead of waiting
    // for the event loop.
    h->host->updateNow();
    return h;
}

// Reads the pixel at the centre of the tagged frame. Frames are in logical units and the image in
// device pixels, so at a ratio of 2 the centre (100, 50) reads pixel (200, 100). A tag with no
// frame gives an invalid colour whose channels read 0, so a check for 0 alone would not notice a
// missing view.
QColor colourAt(views::WindowHost& host, const QString& tag)
{
    const auto frame = host.layout().frame(tag);
    if (!frame) return {};
    const QImage& image = host.live().image();
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(frame->center().x() * s), int(frame->center().y() * s));
}

using testsupport::flatten;

}  // namespace

TEST_F(SheetTest, ARowChangeShowsInThePreviewInTheSameRender)
{
    auto h = host(sheet(QStringLiteral("classic")));
    views::WindowHost& w = *h->host;
    // The preview is labelProbe, which draws blue for every label size but the large one. Blue
    // here shows that the click below has something to change.
    EXPECT_EQ(colourAt(w, QStringLiteral("deck-preview")).blue(), 255);
    const auto labelSize = w.layout().frame(QStringLiteral("label-size"));
    ASSERT_TRUE(labelSize);
    // The click goes to a place in the window, so a row scrolled out of view would leave it
    // landing on something else.
    ASSERT_LT(labelSize->bottom(), CustomizeSheet::height - 60) << "the row shows without scrolling";
    // "Large" is the last segment, at the trailing end of the row.
    hosttest::click(w, {labelSize->right() - 12, labelSize->center().y()});
    EXPECT_EQ(colourAt(w, QStringLiteral("deck-preview")).red(), 255);
    // Red at 255 would also fit white or magenta. With blue at 0 the large-label drawing has fully
    // taken the place of the first one.
    EXPECT_EQ(colourAt(w, QStringLiteral("deck-preview")).blue(), 0);
}

TEST_F(SheetTest, EveryRowIsReachedAndWorkedByTheKeyboard)
{
    const auto theme = turntableWithParts();
    ASSERT_TRUE(theme) << "the theme images are built";
    DeckCustomization custom;
    // Etching by name is set from the start, since the test later types into etch-text and reads
    // the result back as etchName.
    custom.all.etchContent = EtchContent::name;
    auto h = host(sheet(theme->id, custom));
    views::WindowHost& w = *h->host;

    // Tab runs through every enabled control once.
    std::set<std::size_t> reached;
    // The 120 presses are an upper bound, not a count of controls: once Tab wraps round, the set
    // swallows the repeats. A sheet with more tab stops than that would need a higher bound.
    for (int i = 0; i < 120; ++i) {
        hosttest::type(w, Qt::Key_Tab);
        if (const auto key = w.focusedKey()) reached.insert(*key);
    }
    // These are the rows that can be worked as the sheet opens. arm-position is left out because
    // it is disabled until arm-follows is switched off, which happens further down.
    std::vector<QString> rows{"apply-to",   "spin-speed", "spin-slider", "label-size", "finish",     "etching",  "etch",
                              "keep-serial", "arm-follows", "singles",    "arm-shape",  "track-text", "controls", "progress",
                              "deck-lights", "ring-wear",   "texture",    "soften",     "cancel",     "done"};
    for (const char* chip : {"deck", "own", "serif", "rounded", "grotesk", "condensed", "mono"}) rows.push_back(QStringLiteral("song-font-") + chip);
    for (DeckPart part : theme->parts()) rows.push_back(QStringLiteral("part-") + json::rawValue(part));
    for (const QString& tag : rows) {
        const auto frame = w.layout().frame(tag);
        ASSERT_TRUE(frame) << tag.toStdString();
        // A tag may name a whole row and not the control in it, so a row counts as reached when
        // the centre of some control lies inside its frame and Tab stopped at that control. One
        // such control is enough for a row of several.
        bool stops = false;
        for (const auto& [e, i] : w.interactiveIndex().inOrder)
            stops = stops || (frame->contains(i->interactionFrame().center()) && reached.contains(i->interactionKey()));
        EXPECT_TRUE(stops) << tag.toStdString() << " is not reached by Tab";
    }

    // Focus goes to the tab stop inside the row, as Tab would take it there.
    const auto press = [&](const QString& tag, int key, const QString& text = {}) {
        const auto frame = w.layout().frame(tag);
        // A failed ASSERT in this lambda returns from the lambda alone. The failure is recorded,
        // but the test goes on to its next press.
        ASSERT_TRUE(frame) << tag.toStdString();
        // The first matching control in tab order wins, so in a row with several stops the key
        // goes to the leading one.
        std::optional<std::size_t> stop;
        for (const auto& [e, i] : w.interactiveIndex().inOrder)
            if (!stop && frame->contains(i->interactionFrame().center()) && reached.contains(i->interactionKey())) stop = i->interactionKey();
        if (!stop) stop = w.keyOfTag(tag);  // a control enabled since Tab went round
        ASSERT_TRUE(stop) << tag.toStdString();
        w.setFocusedKey(stop);
        hosttest::type(w, key, Qt::NoModifier, text);
    };
    const auto chooseInMenu = [&](const QString& tag, const QString& item) {
        press(tag, Qt::Key_Space, QStringLiteral(" "));
        // The popup is asked for once, without waiting, so it has to be open by the time the Space
        // press returns.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << tag.toStdString();
        // The item is matched by its exact text. If none matches, nothing is triggered here and it
        // is the checks on the saved options that show it.
        for (QAction* a : menu->actions())
            if (a->text() == item) a->trigger();
        // Triggering an action from code does not close its menu. Left open, it would still be the
        // active popup when the next menu is looked for.
        menu->close();
        w.updateNow();
    };
    press(QStringLiteral("ring-wear"), Qt::Key_Space, QStringLiteral(" "));
    // One step to the right gives the title style; a second would give none, as the layout card
    // test uses.
    press(QStringLiteral("track-text"), Qt::Key_Right);
    press(QStringLiteral("label-size"), Qt::Key_Left);
    press(QStringLiteral("spin-slider"), Qt::Key_Right);
    press(QStringLiteral("song-font-mono"), Qt::Key_Space, QStringLiteral(" "));
    press(QStringLiteral("arm-follows"), Qt::Key_Space, QStringLiteral(" "));
    press(QStringLiteral("arm-position"), Qt::Key_Right);  // enabled once the arm no longer follows
    press(QStringLiteral("etching"), Qt::Key_Right);
    chooseInMenu(QStringLiteral("finish"), QStringLiteral("Clear"));
    // Chosen after the slider was moved, so the period read at the end is the one of "Lively", 6,
    // wherever the slider had left it.
    chooseInMenu(QStringLiteral("spin-speed"), QStringLiteral("Lively"));
    const DeckPart part = theme->parts().front();
    press(QStringLiteral("part-") + json::rawValue(part), Qt::Key_Space, QStringLiteral(" "));
    // Typing into the etch text goes through the line edit the host lays over the field.
    const auto field = w.keyOfTag(QStringLiteral("etch-text"));
    ASSERT_TRUE(field);
    w.setFocusedKey(field);
    w.updateNow();
    if (QLineEdit* edit = w.editor(*field)) {
        edit->setFocus();
        // Qt numbers its letter keys by the capital letter, so "n" is sent as the key code of "N"
        // with "n" as its text. The line edit inserts the text, which keeps the lower case.
        for (const QChar ch : QStringLiteral("Ann")) hosttest::key(edit, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    }
    w.updateNow();

    // Return is Done.
    hosttest::type(w, Qt::Key_Return);
    // The checks below read done.front(), which is undefined on an empty vector, so the test has
    // to stop here if Return handed nothing over.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(h->dismissed, 1);
    const Options o = done.front().all;
    EXPECT_FALSE(o.ringWear);
    EXPECT_EQ(o.trackText, TrackTextStyle::title);
    EXPECT_EQ(o.labelSize, LabelSize::small);
    EXPECT_EQ(o.songFont, SongFont::mono);
    // The value must be an explicit false: an unset option would mean that the user never decided.
    EXPECT_EQ(o.follows, std::optional<bool>(false));
    ASSERT_TRUE(o.armPosition);
    // The arm was never placed before, so one step to the right has to end beyond the default spot
    // that goes with these same options.
    EXPECT_GT(*o.armPosition, CustomizeRules::armDefaultSpot(o));
    EXPECT_EQ(o.etchStyle, EtchStyle::stamped);
    EXPECT_EQ(o.finish, RecordFinish::clear);
    EXPECT_EQ(o.spinPeriod, 6);
    // One press of Space flips the switch. Most parts start shown and so become hidden, but the
    // clamp starts off, and for it the same press sets showsClamp.
    EXPECT_TRUE(o.hiddenParts.contains(part) || (part == DeckPart::clamp && o.showsClamp));
    EXPECT_EQ(o.etchName, std::optional<QString>(QStringLiteral("Ann")));
    // The sheet was opened without a set for this theme, so isThemeOnly was false and each edit
    // belongs in the options shared by all themes.
    EXPECT_TRUE(done.front().themes.empty()) << "all themes' scope";
}

TEST_F(SheetTest, EscapeCancelsAndSavesNothing)
{
    DeckCustomization before = store.loadCustomization();
    auto h = host(sheet(QStringLiteral("classic")));
    views::WindowHost& w = *h->host;
    const auto lights = w.keyOfTag(QStringLiteral("deck-lights"));
    ASSERT_TRUE(lights);
    w.setFocusedKey(lights);
    // A change is made first, so that Escape has something to throw away; otherwise the
    // comparisons below would hold even if Cancel saved.
    hosttest::type(w, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    hosttest::type(w, Qt::Key_Escape);
    EXPECT_EQ(h->dismissed, 1);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(store.loadCustomization(), before);
    // The whole state is compared with the song as SetUp stored it, so an etching written to the
    // store would break the equality.
    EXPECT_EQ(store.load(), song()) << "no etching refresh on Cancel";
}

// Done hands the customisation over first and etches the stored song only once it is stored.
TEST_F(SheetTest, DoneEtchesTheSongOnlyAfterASuccessfulSave)
{
    DeckCustomization edited;
    edited.all.etchStyle = EtchStyle::gold;
    // Two different styles tell which options the etching was made from. The sheet is open on
    // "classic" in each case, yet with no theme saved the result is silver, so it is the deck in
    // use that counts and not the one being edited. "classic" has no set here and falls back to
    // the shared gold.
    edited.themes[QStringLiteral("walnutBare")].etchStyle = EtchStyle::silver;
    struct Case {
        const char* name;
        bool saves;
        std::optional<QString> themeInUse;
        std::optional<EtchStyle> etched;
    };
    const Case cases[] = {
        {"saved, no theme saved: the default deck's options", true, std::nullopt, EtchStyle::silver},
        {"saved, another deck in use", true, QStringLiteral("classic"), EtchStyle::gold},
        {"save failed", false, QStringLiteral("classic"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so each begins by putting back the unetched song, an empty
        // customisation and no saved theme. Without this the gold from the second case would still
        // be there in the third, which expects no etching.
        ASSERT_TRUE(store.save(song()));
        ASSERT_TRUE(store.saveCustomization(DeckCustomization()));
        QFile::remove(store.fileURL(QStringLiteral("theme.json")));
        if (c.themeInUse) {
            ASSERT_TRUE(store.saveThemeID(*c.themeInUse));
        }
        CustomizeSheet s = sheet(QStringLiteral("classic"));
        std::optional<EtchStyle> etchedWhenHandedOver;
        // This takes the place of the fixture's callback, so done stays empty through the loop and
        // holds exactly one entry after the sheet without a store. It looks at the stored song
        // before saving, which is what fixes the order of the two steps.
        s.onDone = [&](const DeckCustomization& custom) {
            etchedWhenHandedOver = store.load()->etchStyle;
            // A failed save is played by leaving the store as it was. The callback returns
            // nothing, so only the store can show the difference.
            if (c.saves) {
                ASSERT_TRUE(store.saveCustomization(custom));
            }
        };
        s.finish(edited);
        EXPECT_EQ(etchedWhenHandedOver, std::nullopt) << "not etched before the save";
        EXPECT_EQ(store.load()->etchStyle, c.etched);
        if (c.etched) {
            EXPECT_TRUE(store.load()->etching->startsWith(QStringLiteral("TN-")));
        }
    }

    // Without a store Done still hands the customisation over.
    CustomizeSheet bare = sheet(QStringLiteral("classic"), {}, false);
    bare.finish(edited);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done.front(), edited);
}

TEST_F(SheetTest, EachLookShowsItsSections)
{
    const auto theme = turntableWithParts();
    const auto cassette = cassetteTheme();
    // Both themes are searched for in the catalogue and may not be found; they are dereferenced
    // from here on.
    ASSERT_TRUE(theme && cassette);
    struct Case {
        QString id;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {QStringLiteral("player"), {"layout-centred", "layout-fullWidth", "layout-backdrop", "track-text"},
         {"spin-speed", "etching", "arm-follows", "deck-lights", "ring-wear", "run-out-zoom", "background"}},
        {QStringLiteral("sleeve"), {"background", "spin-speed", "etching", "arm-follows", "deck-lights", "ring-wear", "run-out-zoom"},
         {"layout-centred", "part-clamp"}},
        {QStringLiteral("classic"), {"deck-lights", "run-out-zoom"}, {"background", "layout-centred"}},
        {theme->id, {"deck-lights"}, {"background"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        auto h = host(sheet(c.id));
        // A frame means that the row is laid out, not that it is in view: the form scrolls, and
        // rows further down have frames too.
        for (const char* tag : c.present) EXPECT_TRUE(h->host->layout().frame(QString::fromUtf8(tag))) << tag;
        for (const char* tag : c.absent) EXPECT_FALSE(h->host->layout().frame(QString::fromUtf8(tag))) << tag;
    }
    // Every live part has a switch; all on but the clamp's.
    auto h = host(sheet(theme->id));
    // Only elements with a checked state are kept, by their label, which leaves out plain text and
    // buttons.
    std::map<QString, bool> switches;
    for (const auto& n : flatten(h->host->layout().accessibilityElements()))
        if (n.checked) switches[n.label] = *n.checked;
    for (DeckPart part : theme->parts()) {
        // Looking up a missing title with the square brackets would insert false, the very value
        // expected of the clamp, so presence is checked first.
        ASSERT_TRUE(switches.contains(title(part))) << title(part).toStdString();
        EXPECT_EQ(switches[title(part)], part != DeckPart::clamp);
    }
    // A cassette deck's slipmat row is for turntables only.
    auto tape = host(sheet(cassette->id));
    bool saysTurntablesOnly = false;
    for (const auto& n : flatten(tape->host->layout().accessibilityElements()))
        saysTurntablesOnly = saysTurntablesOnly || n.label == QStringLiteral("Turntables only");
    EXPECT_TRUE(saysTurntablesOnly);
}

// Each card draws its own layout of the previewed options; a change of those options redraws all three.
TEST_F(SheetTest, LayoutCardsFollowThePreviewedOptions)
{
    // A cover of one flat colour can be recognised by its pixels wherever a card draws it.
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(QColor(200, 60, 40));
    CustomizeSheet s = sheet(QStringLiteral("player"));
    s.artwork = cover;
    auto h = host(s);
    views::WindowHost& w = *h->host;
    const auto cards = [&] {
        // Each card is cut out of the live image as a copy of its own, so the pictures taken
        // before a change survive the redraw. Their order is that of the tags: 0 centred, 1 full
        // width, 2 backdrop.
        std::vector<QImage> out;
        const QImage& image = w.live().image();
        const double scale = image.devicePixelRatio();
        for (const char* tag : {"layout-centred", "layout-fullWidth", "layout-backdrop"}) {
            const QRectF f = *w.layout().frame(QString::fromUtf8(tag));
            out.push_back(image.copy(QRectF(f.topLeft() * scale, f.size() * scale).toRect()));
        }
        return out;
    };
    const std::vector<QImage> before = cards();
    EXPECT_NE(before[0], before[1]);
    EXPECT_NE(before[1], before[2]);
    // The third pair needs its own check: two cards can each differ from the middle one and still
    // be alike.
    EXPECT_NE(before[0], before[2]);
    // The cover's red shows in the card.
    int red = 0;
    // Every third pixel is read both ways, about one in nine, so more than 20 hits stand for some
    // 180 pixels of the card. The limits leave room for shading: the cover's (200, 60, 40) dimmed
    // to 70 percent is (140, 42, 28) and still counts.
    for (int y = 0; y < before[2].height(); y += 3)
        for (int x = 0; x < before[2].width(); x += 3)
            if (const QColor c = before[2].pixelColor(x, y); c.red() > 120 && c.green() < 90 && c.blue() < 90) ++red;
    EXPECT_GT(red, 20);

    // Track text "None", from the keyboard: the row lies below the visible part of the form.
    w.setFocusedKey(w.keyOfTag(QStringLiteral("track-text")));
    hosttest::type(w, Qt::Key_Right);
    hosttest::type(w, Qt::Key_Right);
    const std::vector<QImage> after = cards();
    for (int i = 0; i < 3; ++i) EXPECT_NE(before[i], after[i]) << i;

    // A click on a card picks its layout.
    hosttest::click(w, hosttest::centerOf(w, QStringLiteral("layout-backdrop")));
    hosttest::click(w, hosttest::centerOf(w, QStringLiteral("done")));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done.front().all.playerLayout, PlayerLayout::backdrop);
    // The track text was set before the card was clicked, so this also shows that picking a layout
    // keeps the other options.
    EXPECT_EQ(done.front().all.trackText, TrackTextStyle::none);
}

TEST(SectionHelpView, OpensInsideADisabledRowAndKeepsItsWidth)
{
    const QString text(635, QLatin1Char('w'));
    auto w = hosttest::shown(views::View(SectionHelp{QStringLiteral("Deck"), text}).disabled(true), QSize(80, 40));
    // Without this flag the loop would pass just as well when no element carries the label.
    bool found = false;
    for (const auto& n : flatten(w->layout().accessibilityElements())) {
        if (n.label != QStringLiteral("About Deck")) continue;
        found = true;
        EXPECT_TRUE(n.enabled);
    }
    EXPECT_TRUE(found);

    // Long help grows down, not across.
    std::vector<QString> words;
    for (int i = 0; i < 100; ++i) words.push_back(QStringLiteral("groove"));
    const views::View paragraph = SectionHelp{QStringLiteral("Deck"), QStringList(words.begin(), words.end()).join(QLatin1Char(' '))}.paragraph();
    // The paragraph is offered 1000 units of width, far more than it may use, so the limit has to
    // come from the paragraph itself. Its 100 words make 699 characters with the spaces, and the
    // height shows that they were wrapped.
    const views::ViewLayout layout = views::ViewLayout::make(paragraph.fixedSize(), QSizeF(1000, 1000));
    EXPECT_DOUBLE_EQ(layout.rootFrame().width(), SectionHelp::popoverWidth);
    EXPECT_GT(layout.rootFrame().height(), 150);
}

// The Slipmat row has a button only when an editor is given; once the editor has saved a photo the
// row reads its tone, shows its picture and offers to edit it, and the widgets are asked to redraw.
TEST_F(SheetTest, TheSlipmatRowFollowsWhatTheEditorSaved)
{
    EXPECT_FALSE(host(sheet(QStringLiteral("classic")))->host->layout().frame(QStringLiteral("slipmat-button")));

    // These are declared before the host, whose callbacks refer to them, so they are destroyed
    // after it. editorDone stays empty until the sheet asks for its editor, and that is how the
    // wait below knows that it has opened.
    std::function<void()> editorDone;
    int reloads = 0;
    CustomizeSheet s = sheet(QStringLiteral("classic"));
    s.slipmatEditor = [&](const std::optional<SharedStore>& given, std::function<void()> onDone) {
        EXPECT_TRUE(given);
        editorDone = std::move(onDone);
        return views::View(views::Text(QStringLiteral("Editor")));
    };
    s.reloadAllTimelines = [&] { ++reloads; };
    auto h = host(s);
    views::WindowHost& w = *h->host;
    const auto labels = [&] {
        QStringList out;
        for (const auto& n : flatten(w.layout().accessibilityElements())) out << n.label;
        return out;
    };
    EXPECT_TRUE(labels().contains(QStringLiteral("Theme’s mat")));
    EXPECT_TRUE(labels().contains(QStringLiteral("Choose Photo…")));
    EXPECT_FALSE(w.layout().frame(QStringLiteral("slipmat-thumbnail")));

    w.setFocusedKey(w.keyOfTag(QStringLiteral("slipmat-button")));
    hosttest::type(w, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(editorDone); }));

    SlipmatSettings sepia;
    sepia.tone = SlipmatTone::sepia;
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(180, 120, 60));
    // The test plays the editor's part: it stores the photo first and reports back second. The
    // other way round, the row would read the store before there was anything new in it.
    ASSERT_TRUE(store.saveSlipmat(sepia, photo, Slipmat::neutralDuotone()));
    editorDone();
    w.updateNow();
    EXPECT_TRUE(labels().contains(QStringLiteral("Photo · Sepia")));
    EXPECT_TRUE(labels().contains(QStringLiteral("Edit…")));
    EXPECT_TRUE(w.layout().frame(QStringLiteral("slipmat-thumbnail")));
    EXPECT_EQ(reloads, 1);
}

// The ring-wear footer tells how often the album was played, once it has been.
TEST_F(SheetTest, TheRingWearFooterTellsThePlaysOnHover)
{
    for (int plays : {0, 3}) {
        CustomizeSheet s = sheet(QStringLiteral("classic"));
        s.etchRecord.plays = plays;
        // The date is set in both rounds, so the number of plays alone decides whether there is a
        // tip.
        s.etchRecord.firstSpun = Date::fromTimeIntervalSinceReferenceDate(800'000'000.0);
        auto h = host(s);
        views::WindowHost& w = *h->host;
        const auto footer = w.layout().frame(QStringLiteral("ring-wear-footer"));
        ASSERT_TRUE(footer);
        QString tip;
        for (const auto& [e, i] : w.interactiveIndex().inOrder)
            if (footer->contains(i->interactionFrame().center()) && !i->tooltip().isEmpty()) tip = i->tooltip();
        if (plays == 0) {
            EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
        } else {
            // Only the beginning is compared, which leaves the wording of the date open.
            EXPECT_TRUE(tip.startsWith(QStringLiteral("Played 3 times since "))) << tip.toStdString();
        }
    }
}

// The etch text row fills its field from the stored text; showing it in the pick-only scope is no
// change, so the pick gets no set of its own until the text is edited.
TEST_F(SheetTest, ShowingTheEtchTextChangesNothing)
{
    DeckCustomization custom;
    custom.all.etchContent = EtchContent::name;
    custom.all.etchName = QStringLiteral("Ann");
    CustomizeSheet s = sheet(QStringLiteral("classic"), custom);
    // sheet() leaves this false, because the customisation has no set for "classic". It is forced
    // on so that an edit would be written to such a set.
    s.isThemeOnly = true;
    auto h = host(s);
    views::WindowHost& w = *h->host;
    w.updateNow();
    QString counter;
    for (const auto& n : flatten(w.layout().accessibilityElements()))
        if (n.label.endsWith(QStringLiteral("/24"))) counter = n.label;
    // "Ann" has three letters. The counter proves that the field really was filled from the stored
    // text, without which the unchanged result below would say little.
    EXPECT_EQ(counter, QStringLiteral("3/24"));
    hosttest::type(w, Qt::Key_Return);
    ASSERT_EQ(done.size(), 1u);
    // Equality covers the sets by theme as well, so even a set for "classic" that merely repeated
    // the shared options would fail here.
    EXPECT_EQ(done.front(), custom);
}
