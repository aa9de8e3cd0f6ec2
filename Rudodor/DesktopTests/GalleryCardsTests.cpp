// The gallery's scene cards over the gallery's life: kept in memory while a gallery shows them, let
// go once the last gallery has closed, and read back from their files, not drawn again, when the
// gallery opens anew.

#include "BuilderOnScreen.h"
#include "DesktopTestSupport.h"

#include "Bundle.h"
#include "Display/FullScreenPayload.h"
#include "ScenePreviews.h"
#include "Store/SharedStore.h"

#include <QDateTime>
#include <QFileInfo>

using namespace desktoptest;

namespace {

// The first scene, in the gallery's order, whose card is in memory.
std::optional<QString> cardInMemory()
{
    const auto& cache = ScenePreviews::shared().cache();
    for (const auto& [id, name] : FullScreenPayload::sceneNames())
        if (cache.count(ScenePreviews::shared().cardKey(id))) return ScenePreviews::shared().cardKey(id);
    return std::nullopt;
}

}  // namespace

TEST(GalleryCards, AClosedGalleryGoesWithItsCardsInMemoryAndTheNextOneReadsThemFromTheirFiles)
{
    Program program;
    if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
    QPointer<QWidget> gallery = program.open(ShellNames::galleryID());
    ASSERT_TRUE(activeOnScreen(gallery));
    // The preview process draws the first card; on a loaded machine that takes a while.
    std::optional<QString> key;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(key = cardInMemory()); }, 5 * deadline)) << "no card came";
    ScenePreviews::finishSaving();
    const auto file = ScenePreviews::shared().cardFile(*key);
    ASSERT_TRUE(file && QFileInfo::exists(*file)) << key->toStdString() << " has no file";
    const QDateTime written = QFileInfo(*file).lastModified();

    pressKey(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return gallery.isNull(); }, deadline)) << "the closed gallery was kept";
    // A card still being drawn as the gallery closed comes back after it, and is not kept either.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ScenePreviews::shared().cache().empty(); }, deadline))
        << ScenePreviews::shared().cache().size() << " cards stay in memory with no gallery";

    gallery = program.open(ShellNames::galleryID());
    ASSERT_TRUE(activeOnScreen(gallery));
    EXPECT_TRUE(testsupport::waitUntil([&] { return ScenePreviews::shared().cache().count(*key) > 0; }, deadline))
        << "the reopened gallery did not take its card";
    ScenePreviews::finishSaving();
    EXPECT_EQ(QFileInfo(*file).lastModified(), written) << "the card was drawn again";
}

TEST(GalleryCards, AGalleryClosedOnItsWallpaperBuilderGoesWithItsCardsInMemory)
{
    BuilderOnScreen builder;
    ASSERT_TRUE(builder.host) << "the builder shows its preview";
    QPointer<QWidget> gallery = builder.host->window();
    // The builder's look cards come in beside the gallery's scene cards; theirs carry the display's
    // insets in their keys, and the builder takes each one as it comes.
    QImage lookCard;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto& [key, card] : ScenePreviews::shared().cache())
            if (key.contains(QLatin1Char(','))) lookCard = card;
        return !lookCard.isNull();
    }, 5 * deadline)) << "no look card came";

    pressKey(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return gallery.isNull(); }, deadline)) << "the closed gallery was kept";
    EXPECT_TRUE(testsupport::waitUntil([&] { return ScenePreviews::shared().cache().empty(); }, deadline))
        << ScenePreviews::shared().cache().size() << " cards stay in memory with no gallery";
    // Only this test's copy of the card's pixels is left once the builder has gone with its window.
    EXPECT_TRUE(testsupport::waitUntil([&] { return lookCard.isDetached(); }, deadline)) << "the closed builder still holds its look cards";
}
