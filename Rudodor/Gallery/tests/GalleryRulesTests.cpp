// The gallery's lists, order and measures, the sidebar's rules, the feedback ask and the card loader.

#include "GalleryLayout.h"
#include "GalleryTestSupport.h"

#include "Display/FullScreenPayload.h"

#include <gtest/gtest.h>

using namespace gallerytest;

namespace {

// Keeps the order of the given themes, so the result can stand for the gallery order in
// comparisons. Without a category every theme is taken.
QStringList themeIDs(const std::vector<Theme>& themes, std::optional<Theme::Category> only = std::nullopt)
{
    QStringList out;
    for (const Theme& t : themes)
        if (!only || t.category == *only) out << t.id;
    return out;
}

// The order matters as much as the names: the tests compare whole lists. The count of nine appears
// again in the chip counts below.
const QStringList classics{"classic", "colourField", "sleeve", "pictureDisc", "player", "frost", "prism", "nightglow", "sorbet"};

}  // namespace

// The scale is the cell's width divided by its design width of 356. The gaps of 24 between the
// columns come off the grid first: one gap for two columns, two gaps for three. A third column
// appears once the window reaches 1280.
TEST(GalleryMeasures, CellScaleFollowsTheGridAndTheColumns)
{
    struct Case {
        double grid, window;
        int columns;
        double scale;
    };
    const std::vector<Case> cases{
        {952, 1000, 2, (952.0 - 24) / 2 / 356},   // ≈ 1.3034: cells 464 wide
        {1352, 1400, 3, (1352.0 - 48) / 3 / 356}, // ≈ 1.2210: cells 434.7 wide
        {0, 1000, 2, 1},                          // not measured yet: design size
        {1231, 1279, 2, (1231.0 - 24) / 2 / 356},
        {1232, 1280, 3, (1232.0 - 48) / 3 / 356},
    };
    for (const Case& c : cases) {
        // The rows for 1279 and 1280 sit on either side of the step from two columns to three.
        EXPECT_EQ(GalleryLayout::columns(c.window), c.columns) << c.window;
        EXPECT_NEAR(GalleryLayout::cellScale(c.grid, c.window), c.scale, 1e-12) << c.grid;
    }
    // Fixed numbers next to the formula used in the table, so a mistake made in both the formula
    // and the code would still show. For 952: (952 − 24) / 2 = 464, and 464 / 356 is about 1.3034.
    EXPECT_NEAR(GalleryLayout::cellScale(952, 1000), 1.3034, 1e-4);
    EXPECT_NEAR(GalleryLayout::cellScale(952, 1000) * 356, 464, 1e-9);
    EXPECT_NEAR(GalleryLayout::cellScale(952, 1000) * 170, 221.6, 0.05);
    EXPECT_NEAR(GalleryLayout::cellScale(1352, 1400), 1.2210, 1e-4);
    EXPECT_NEAR(GalleryLayout::cellScale(1352, 1400) * 356, 434.7, 0.05);
}

// The height is 356 times the screen's height over its width, rounded to a whole number. For 1512
// by 982 that is 231.2, so 231.
TEST(GalleryMeasures, SceneCardsTakeTheMainScreensShape)
{
    EXPECT_EQ(GalleryLayout::sceneCardHeight({1512, 982}), 231);
    // 356 × 900 / 1440 is exactly 222.5 and gives 223, so halves go up and the fraction is not
    // just cut off.
    EXPECT_EQ(GalleryLayout::sceneCardHeight({1440, 900}), 223);
    EXPECT_EQ(GalleryLayout::sceneCardHeight({}), 223) << "no main screen";
    EXPECT_EQ(GalleryLayout::sceneCardHeight({1920, 1080}), 200);  // 200.25
}

TEST(GalleryPicksOrder, FiltersListTheirPicks)
{
    const auto& themes = sampleThemes();
    // No category means everything: the classic looks first, then the themes in their own order.
    EXPECT_EQ(GalleryPicks::picks(std::nullopt, themes), classics + themeIDs(themes));
    EXPECT_EQ(GalleryPicks::picks(Theme::Category::albumColor, themes), classics);
    EXPECT_EQ(GalleryPicks::picks(Theme::Category::wood, themes), themeIDs(themes, Theme::Category::wood));
    EXPECT_TRUE(GalleryPicks::picks(Theme::Category::atelier, themes).isEmpty()) << "a category without themes is empty";
    // "resting" names a shelf and not a category. Shelf and category values share one setting, so
    // a lookup must be able to answer that it found no category.
    EXPECT_FALSE(GalleryPicks::category(QStringLiteral("resting")).has_value());
    EXPECT_EQ(GalleryPicks::category(QStringLiteral("retro")), Theme::Category::retro);
}

TEST(GalleryPicksOrder, TheRankingPutsTheSuitingThemesFirst)
{
    const auto& themes = sampleThemes();
    const QStringList all = GalleryPicks::picks(std::nullopt, themes);
    EXPECT_EQ(GalleryPicks::ordered(all, nullptr), all) << "gallery order without a ranking";

    std::vector<WallpaperMatch::Ranking> ranking;
    const QStringList ids = themeIDs(themes);
    // Filled from the last theme to the first with falling scores, best first. Position and score
    // agree, and both are the reverse of the gallery order, so an ignored ranking cannot pass.
    for (int i = int(ids.size()) - 1; i >= 0; --i) ranking.push_back({ids[i], 0.1 * i, false});
    QStringList reversed = ids;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(GalleryPicks::ordered(all, &ranking), reversed + classics) << "ranked themes, then the classic looks in table order";
    // None of these are in the ranking, so nothing moves and no ranked theme is added to the list.
    EXPECT_EQ(GalleryPicks::ordered(classics, &ranking), classics) << "album colours keep their order";
    const QStringList wood = themeIDs(themes, Theme::Category::wood);
    QStringList woodReversed = wood;
    std::reverse(woodReversed.begin(), woodReversed.end());
    // The ranking covers every theme, but only those in the given list come out, in ranked order.
    EXPECT_EQ(GalleryPicks::ordered(wood, &ranking), woodReversed);
}

TEST(GalleryPicksOrder, TitlesAndChips)
{
    const auto& themes = sampleThemes();
    EXPECT_EQ(GalleryPicks::title(themes.front().id, themes), themes.front().name);
    // The id keeps its own spelling, "colourField", while the shown title is "Color Field". One
    // cannot be derived from the other.
    EXPECT_EQ(GalleryPicks::title(QStringLiteral("colourField"), themes), QStringLiteral("Color Field"));
    EXPECT_EQ(GalleryPicks::title(QStringLiteral("pictureDisc"), themes), QStringLiteral("Picture Disc"));
    // An id found neither among the themes nor the classic looks still gets a title.
    EXPECT_EQ(GalleryPicks::title(QStringLiteral("no-such-deck"), themes), QStringLiteral("Classic"));

    const auto chips = GalleryPicks::chips(QStringLiteral("no-such-filter"), themes);
    // "All" plus ten categories. A category without themes keeps its chip, as Atelier does here.
    ASSERT_EQ(chips.size(), 11u);
    EXPECT_EQ(chips[0].title, QStringLiteral("All"));
    EXPECT_EQ(chips[0].count, 9 + int(themes.size()));
    EXPECT_TRUE(chips[0].selected) << "a value that is no category selects All";
    const std::vector<std::pair<QString, QString>> titles{
        {"albumColor", "Album Colors"}, {"modern", "Modern"}, {"wood", "Wood"}, {"retro", "Retro"},
        {"coloredDodaz", "Colored Dodaz"}, {"cassette", "Cassette"}, {"movement", "Design Movements"},
        {"future", "Space & Sci-Fi"}, {"glaze", "Lacquer & Glaze"}, {"atelier", "Atelier"},
    };
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Shifted by one because chip 0 is "All", which has no entry in titles.
        EXPECT_EQ(chips[i + 1].value, titles[i].first);
        EXPECT_EQ(chips[i + 1].title, titles[i].second);
        EXPECT_FALSE(chips[i + 1].selected);
    }
    EXPECT_EQ(chips[1].count, 9);
    EXPECT_EQ(chips[1].accessibilityLabel(), QStringLiteral("Album Colors, 9"));
    // Wood is the third category, so its chip is number 3. Selecting it must clear "All", since
    // one chip stands for the current filter.
    const auto wood = GalleryPicks::chips(QStringLiteral("wood"), themes);
    EXPECT_TRUE(wood[3].selected);
    EXPECT_FALSE(wood[0].selected);
    EXPECT_EQ(wood[3].count, 3);
}

// One stored value holds either a shelf or a category filter. A category belongs to the Turntables
// shelf and marks its row, and so does a value that means nothing.
TEST(GalleryModelShelves, ShelfValuesTitlesAndTheActiveRanking)
{
    Gallery g;
    struct Case {
        QString shelf;
        QString title;
        QString row;
        bool turntables;
    };
    const std::vector<Case> cases{
        {"all", "Turntables", "all", true},       {"retro", "Turntables", "all", true},
        {"resting", "When Idle", "resting", false}, {"fullscreen", "Full Screen", "fullscreen", false},
        {"wallpaper", "Wallpaper", "wallpaper", false}, {"gibberish", "Turntables", "all", true},
    };
    for (const Case& c : cases) {
        g.model->setShelf(c.shelf);
        EXPECT_EQ(g.model->shelfTitle(), c.title) << c.shelf.toStdString();
        EXPECT_EQ(g.model->shelfSelection(), c.row) << c.shelf.toStdString();
        EXPECT_EQ(g.model->showsTurntables(), c.turntables) << c.shelf.toStdString();
    }
    g.model->setShelf(QStringLiteral("retro"));
    // Chosen while the "retro" filter is on. The row already looks selected then, yet choosing it
    // must still store "all".
    g.model->chooseShelfRow(QStringLiteral("all"));
    EXPECT_EQ(g.defaults->stringForKey(GalleryModel::shelfKey()), QStringLiteral("all")) << "Turntables clears a filter";

    Wallpaper w;
    // Ranks just the last sample theme. Without the ranking it would be at the end of the list, so
    // finding it in front proves that the ranking is used.
    w.ranking = {{sampleThemes().back().id, 0.9, true}};
    EXPECT_EQ(g.model->activeRanking(), nullptr);
    g.model->toggleSuitsWallpaper();
    // Two things are needed, the switch and a wallpaper with a ranking. With only the switch on,
    // the decks keep the gallery order.
    EXPECT_EQ(g.model->activeRanking(), nullptr) << "no picture yet";
    g.model->setWallpaper(w);
    ASSERT_NE(g.model->activeRanking(), nullptr);
    EXPECT_EQ(g.model->deckIDs().front(), sampleThemes().back().id);
    // Switch and wallpaper are both still set, so the shelf alone makes the difference here.
    g.model->setShelf(QStringLiteral("resting"));
    EXPECT_EQ(g.model->activeRanking(), nullptr) << "only on the Turntables shelf";
}

TEST(GalleryModelShelves, IdleStylesAgainstTheDeckInUse)
{
    Gallery g;
    const Theme* cassette = nullptr;
    // Goes through all the samples, so the last cassette theme wins; which one it is does not
    // matter, and the ASSERT below makes sure that there is one.
    for (const Theme& t : sampleThemes())
        if (t.layout.isCassette()) cassette = &t;
    ASSERT_NE(cassette, nullptr);
    ASSERT_TRUE(g.store().saveThemeID(cassette->id));
    g.model->reload();
    EXPECT_EQ(g.model->restingDeck(), RestingDeck::cassette);
    int noted = 0;
    for (const auto& [style, raw] : json::EnumTable<RestingStyle>::cases) {
        const auto note = g.model->availabilityNote(style);
        if (note) {
            ++noted;
            EXPECT_EQ(*note, QStringLiteral("Turntables only"));
        }
        // The model shows a note only if the style is unavailable on a cassette deck and has a
        // note to show. A style that lacks either one gets none.
        EXPECT_EQ(note.has_value(), !isAvailable(style, RestingDeck::cassette) && availabilityNote(style).has_value()) << raw;
    }
    // Without this the loop could pass with no note shown for any style, and the text of the note
    // would never have been compared.
    EXPECT_GT(noted, 0);
    ASSERT_TRUE(g.store().saveThemeID(QStringLiteral("frost")));
    g.model->reload();
    EXPECT_EQ(g.model->restingDeck(), RestingDeck::classic);

    // A scene that is no preset: no cell in use, the own-scene note shows.
    RestingScene own = RestingScene(RestingStyle::moonlight);
    // Flipping one part is not certain to leave the presets, as the result might equal another
    // one. In that case the arm lock is flipped too, and the ASSERT makes sure before anything is
    // saved.
    own.hasDustCover = !own.hasDustCover;
    if (own.matchingPreset()) own.isArmLocked = !own.isArmLocked;
    ASSERT_FALSE(own.matchingPreset());
    g.model->saveRestingScene(own);
    EXPECT_TRUE(g.model->ownSceneInUse());
    for (const auto& [style, raw] : json::EnumTable<RestingStyle>::cases) EXPECT_FALSE(g.model->isInUse(style)) << raw;
}

TEST(GalleryModelShelves, TheSceneInUseAndTheCardsLoadOneAtATime)
{
    QStringList asked;
    // The callbacks are kept instead of being answered at once, so the test decides when a card
    // arrives and can see that no second request goes out before that.
    std::vector<std::function<void(std::optional<QImage>)>> answers;
    Gallery g(true, [&](GalleryServices& s) {
        s.sceneCard = [&](const QString& scene, int width, std::function<void(std::optional<QImage>)> done) {
            EXPECT_EQ(width, 356);
            asked << scene;
            answers.push_back(std::move(done));
        };
    });
    EXPECT_EQ(g.model->sceneInUse(), QStringLiteral("colorfield"));
    // Stored directly to get past the setter. A name that is no scene reads as the default one.
    g.defaults->set(QStringLiteral("nonsense"), GalleryModel::fullScreenSceneKey());
    EXPECT_EQ(g.model->sceneInUse(), QStringLiteral("colorfield"));
    g.model->setFullScreenScene(QStringLiteral("diagram"));
    EXPECT_EQ(g.model->sceneInUse(), QStringLiteral("diagram"));

    g.model->loadSceneCards();
    ASSERT_EQ(asked, QStringList{"diagram"}) << "the scene in use first, and one at a time";
    QImage card(356, 223, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::red);
    answers.back()(card);
    // An answer is what starts the next request. The scene in use has been served, so the loader
    // goes on with the others.
    EXPECT_EQ(asked, (QStringList{"diagram", "colorfield"}));
    // Answer every card; "window" comes back as nothing.
    while (asked.size() < int(FullScreenPayload::sceneNames().size())) answers.back()(asked.back() == "window" ? std::nullopt : std::optional(card));
    answers.back()(card);
    EXPECT_EQ(g.model->scenePreviews().size(), 9u);

    // A second run asks only for the window light, which follows the hour.
    asked.clear();
    // Entering the Full Screen shelf starts a run by itself, without a call to loadSceneCards().
    g.model->setShelf(QStringLiteral("fullscreen"));
    EXPECT_EQ(asked, QStringList{"window"});

    // A new run ends the one before: the old answer is dropped.
    auto stale = answers.back();
    g.model->loadSceneCards();
    // A late answer with no picture from the ended run. It must not touch the previews, so the
    // window card is still there.
    stale(std::nullopt);
    EXPECT_TRUE(g.model->scenePreviews().contains(QStringLiteral("window")));
}

// No card is loaded in this test, so what comes back can only be the kept one. "plinth" has one;
// for "groove" nothing is kept and the result is empty.
TEST(GalleryModelShelves, SceneCardsFallBackToTheKeptCardThenNothing)
{
    Gallery g(true, [](GalleryServices& s) {
        s.storedSceneCard = [](const QString& scene) -> std::optional<QImage> {
            if (scene != QLatin1StringView("plinth")) return std::nullopt;
            QImage kept(10, 10, QImage::Format_ARGB32_Premultiplied);
            kept.fill(Qt::blue);
            return kept;
        };
    });
    EXPECT_TRUE(g.model->sceneCard(QStringLiteral("plinth")));
    EXPECT_FALSE(g.model->sceneCard(QStringLiteral("groove")));
}

TEST(GallerySidebar, TheWidthRulesHideAndRestoreWithoutOverwritingTheChoice)
{
    Gallery g;
    g.model->setWindowWidth(1000);
    // The width is set before the window appears, so the first decision is already made for 1000
    // points.
    g.model->appeared();
    EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::all);
    // Below 900 points the sidebar hides by itself.
    g.model->setWindowWidth(880);
    EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::detailOnly);
    // Storing the automatic hide would make it look like a choice, and widening the window would
    // then leave the sidebar hidden.
    EXPECT_FALSE(g.defaults->contains(GalleryModel::sidebarShownKey())) << "the automatic hide is not remembered";
    g.model->setWindowWidth(1000);
    EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::all);

    // By hand at 1000 points: remembered; at 850: not.
    g.model->setColumnVisibility(ColumnVisibility::detailOnly);
    EXPECT_EQ(g.defaults->objectForKey(GalleryModel::sidebarShownKey()), QVariant(false));
    g.model->setWindowWidth(850);
    // Opening the sidebar in a narrow window holds for the moment only. The stored value stays
    // false, and that is what counts again at 900 points.
    g.model->setColumnVisibility(ColumnVisibility::all);
    EXPECT_EQ(g.defaults->objectForKey(GalleryModel::sidebarShownKey()), QVariant(false));
    g.model->setWindowWidth(900);
    EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::detailOnly) << "900 points is wide: the remembered state, hidden";
    g.defaults->set(true, GalleryModel::sidebarShownKey());
    // The stored value is read when the width passes 900 from below. The window is already at 900,
    // so it has to go down to 899 first.
    g.model->setWindowWidth(899);
    g.model->setWindowWidth(900);
    EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::all) << "widening restores the remembered state";
}

TEST(GallerySidebar, TheWallpaperShelfHasARuleOfItsOwn)
{
    {
        // First shown on the Wallpaper shelf with nothing remembered: hidden below 1500 points.
        Gallery g;
        g.defaults->set(QStringLiteral("wallpaper"), GalleryModel::shelfKey());
        // A second fixture, because the narrow and the wide model each need defaults of their own.
        // With shared ones, a value stored by the first would decide for the second.
        Gallery h;
        h.defaults->set(QStringLiteral("wallpaper"), GalleryModel::shelfKey());
        GalleryServices ns;
        ns.defaults = g.defaults.get();
        // Built by hand after the shelf is stored, since the first visibility is chosen in the
        // constructor; the fixture's own model existed before that. Only the defaults are filled
        // in, so this model has no store.
        GalleryModel narrow(ns);
        EXPECT_EQ(narrow.columnVisibility(), ColumnVisibility::detailOnly);
        narrow.setWindowWidth(1200);
        narrow.appeared();
        EXPECT_EQ(narrow.columnVisibility(), ColumnVisibility::detailOnly);
        GalleryServices ws;
        ws.defaults = h.defaults.get();
        GalleryModel wide(ws);
        // At exactly 1500 points the sidebar shows, so the limit itself counts as wide enough.
        wide.setWindowWidth(1500);
        wide.appeared();
        EXPECT_EQ(wide.columnVisibility(), ColumnVisibility::all);
    }
    {
        // Entering it at 1200 points with the sidebar shown hides it and remembers that.
        Gallery g;
        g.model->setWindowWidth(1200);
        g.model->appeared();
        ASSERT_EQ(g.model->columnVisibility(), ColumnVisibility::all);
        g.model->setShelf(QStringLiteral("wallpaper"));
        EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::detailOnly);
        // Unlike the hide in a narrow window, this one is stored, under a key that belongs to the
        // Wallpaper shelf.
        EXPECT_EQ(g.defaults->objectForKey(GalleryModel::wallpaperSidebarShownKey()), QVariant(false));
        g.model->setColumnVisibility(ColumnVisibility::all);
        EXPECT_EQ(g.defaults->objectForKey(GalleryModel::wallpaperSidebarShownKey()), QVariant(true));
        EXPECT_EQ(g.defaults->objectForKey(GalleryModel::sidebarShownKey()), QVariant()) << "the other shelves' choice is untouched";

        // Back to When Idle with the others' sidebar remembered hidden.
        g.defaults->set(false, GalleryModel::sidebarShownKey());
        // Leaving the Wallpaper shelf switches back to the other shelves' value, which is false,
        // although the sidebar was just shown.
        g.model->setShelf(QStringLiteral("resting"));
        EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::detailOnly);
        // The sidebar was opened by hand on this shelf, which stored true. That outweighs the
        // width: 1200 points would otherwise hide it.
        g.model->setShelf(QStringLiteral("wallpaper"));
        EXPECT_EQ(g.model->columnVisibility(), ColumnVisibility::all) << "now the remembered value decides, not the 1500-point rule";
    }
    {
        // Something other than a Boolean counts as absent.
        Gallery g;
        g.defaults->set(QStringLiteral("yes"), GalleryModel::sidebarShownKey());
        g.defaults->set(QStringLiteral("wallpaper"), GalleryModel::wallpaperSidebarShownKey());
        // No shelf is stored, so the general rule applies. The text "yes" is not taken for true;
        // it is ignored and the sidebar shows by default.
        EXPECT_EQ(g.model->initialVisibility(), ColumnVisibility::all);
    }
}

// The ask needs 14 full days since first use, a welcome already seen and no welcome waiting. Being
// offered is what uses it up, whatever the answer.
TEST(GalleryFeedback, TheAskIsOfferedOnceAfterTwoWeeks)
{
    struct Case {
        const char* name;
        double days;
        bool seenWelcome;
        bool welcomeRequested;
        bool offered;
    };
    const std::vector<Case> cases{
        {"13.9 days", 13.9, true, false, false},
        {"14 days", 14.0, true, false, true},
        {"welcome not seen yet", 20, false, false, false},
        {"a welcome waiting", 20, true, true, false},
    };
    for (const Case& c : cases) {
        Gallery g;
        g.welcomeRequested = c.welcomeRequested;
        // The first use is placed back from the fixture's own time, with 86400 s to a day. 13.9
        // days is 1,200,960 s and 14 days is 1,209,600 s, so the first two rows lie on either side
        // of the limit.
        g.defaults->set(g.now - c.days * 86400, GalleryModel::feedbackFirstUseKey());
        g.store().setHasSeenWelcome(c.seenWelcome);
        g.model->appeared();
        EXPECT_EQ(g.model->asksFeedback(), c.offered) << c.name;
        // Stored as soon as the ask is offered. In the other rows it stays false, so the ask can
        // still come later.
        EXPECT_EQ(g.defaults->boolForKey(GalleryModel::feedbackAskDoneKey()), c.offered) << c.name;
        // A welcome goes before the ask, so the two never appear together.
        if (!c.seenWelcome || c.welcomeRequested) {
            EXPECT_TRUE(g.model->showsWelcome()) << c.name;
        }
        if (c.offered) {
            // "Not Now" only closes it; the card and the next window ask nothing more.
            g.model->setAsksFeedback(false);
            EXPECT_FALSE(g.model->showsFeedbackCard());
            // A second model on the same services stands for the next window. It shares the
            // defaults, so it finds the ask done.
            GalleryModel again(g.services);
            again.appeared();
            EXPECT_FALSE(again.asksFeedback()) << c.name;
            EXPECT_EQ(g.model->feedbackMessage(), QStringLiteral("Tell us what you enjoy and what to improve. It opens a short form on feedback.example."));
        }
    }
}

TEST(GalleryFeedback, ShareFeedbackOpensTheFormAndNothingIsAskedWithoutOne)
{
    Gallery g;
    g.defaults->set(g.now - 15 * 86400, GalleryModel::feedbackFirstUseKey());
    g.store().setHasSeenWelcome(true);
    g.model->appeared();
    ASSERT_TRUE(g.model->asksFeedback());
    g.model->shareFeedback();
    EXPECT_EQ(g.formsOpened, 1);
    EXPECT_FALSE(g.model->asksFeedback());

    // With no way to open a form the ask is held back, although 15 days have passed and the
    // welcome has been seen.
    Gallery formless(true, [](GalleryServices& s) { s.openFeedbackForm = nullptr; });
    formless.defaults->set(formless.now - 15 * 86400, GalleryModel::feedbackFirstUseKey());
    formless.store().setHasSeenWelcome(true);
    formless.model->appeared();
    EXPECT_FALSE(formless.model->asksFeedback());
    EXPECT_FALSE(formless.defaults->boolForKey(GalleryModel::feedbackAskDoneKey())) << "kept for when there is a form";
}

// The card starts earlier than the ask, at 7 days against 14, and ends for good once the ask is
// done. It is worked out from the defaults on each call, so no reload or appeared() is needed
// between the steps.
TEST(GalleryFeedback, TheCardShowsFromTheSeventhDayUntilTheAskIsDone)
{
    Gallery g;
    g.defaults->set(g.now - 6.9 * 86400, GalleryModel::feedbackFirstUseKey());
    EXPECT_FALSE(g.model->showsFeedbackCard());
    g.defaults->set(g.now - 7 * 86400, GalleryModel::feedbackFirstUseKey());
    EXPECT_TRUE(g.model->showsFeedbackCard());
    g.defaults->set(true, GalleryModel::feedbackAskDoneKey());
    EXPECT_FALSE(g.model->showsFeedbackCard());
    // With no first use stored the count is 0 days, which is below both limits.
    g.defaults->removeObject(GalleryModel::feedbackFirstUseKey());
    EXPECT_EQ(g.model->feedbackDaysSinceFirstUse(), 0);
}

TEST(GalleryToolbar, TheWallpaperButtonFollowsItsSetting)
{
    bool controller = false;
    // The hook reads the local variable each time, so the controller can turn up halfway through
    // the test on the same model.
    Gallery g(true, [&](GalleryServices& s) { s.hasLiveWallpaper = [&] { return controller; }; });
    EXPECT_EQ(g.model->wallpaperButtonTitle(), QStringLiteral("Turn On Wallpaper"));
    g.model->toggleWallpaper();
    EXPECT_FALSE(g.model->wallpaperOn()) << "without a live-wallpaper controller the button does nothing";
    controller = true;
    g.defaults->set(true, GalleryModel::liveWallpaperOnKey());
    EXPECT_EQ(g.model->wallpaperButtonTitle(), QStringLiteral("Turn Off Wallpaper"));
    g.model->toggleWallpaper();
    // Turning off stores false instead of removing the key.
    EXPECT_EQ(g.defaults->objectForKey(GalleryModel::liveWallpaperOnKey()), QVariant(false));
    EXPECT_EQ(g.model->wallpaperButtonTitle(), QStringLiteral("Turn On Wallpaper"));
}

// Dismissing the welcome opens Customize for the deck in use, once this has been asked for.
TEST(GalleryWelcome, CustomizingAfterTheWelcomeOpensTheSavedDeck)
{
    Gallery g;
    ASSERT_TRUE(g.store().saveThemeID(QStringLiteral("prism")));
    g.model->showWelcomeRequested();
    g.model->setCustomizesAfterWelcome();
    g.model->welcomeDismissed();
    // The saved deck was never loaded by a reload, so its id must come from the store. The ASSERT
    // is there because the next line reads through the optional value.
    ASSERT_TRUE(g.model->customizing());
    EXPECT_EQ(g.model->customizing()->id, QStringLiteral("prism"));
    EXPECT_FALSE(g.model->showsWelcome());

    Gallery none(false);
    none.model->apply(QStringLiteral("sleeve"));
    none.model->setCustomizesAfterWelcome();
    none.model->welcomeDismissed();
    EXPECT_EQ(none.model->customizing()->id, QStringLiteral("sleeve")) << "without a store, the selection";
}
