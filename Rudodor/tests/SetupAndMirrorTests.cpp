// The setup-count sender and the screen-saver scene mirror.

#include "SceneMirror.h"
#include "SetupCountSender.h"

#include "Store/SharedStore.h"
#include "UserDefaults.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Stands in for the network. The function from fetch() records each address and parks its
// completion, and answer() later runs the oldest parked one, so a test decides when a request
// ends. Only waiting shrinks again; asked keeps the full history for counting.
struct Requests {
    std::vector<QUrl> asked;
    std::vector<HttpFetchCompletion> waiting;

    HttpFetch fetch()
    {
        // The function captures this, so the Requests object has to outlive the sender that holds
        // it; the tests declare it first.
        return [this](const QUrl& url, HttpFetchCompletion done) {
            asked.push_back(url);
            waiting.push_back(std::move(done));
        };
    }
    void answer(HttpFetchResult result)
    {
        // Needs a parked request, as front() on an empty vector is undefined. The completion
        // leaves the list before it runs, so it may start another request without disturbing the
        // vector it came from.
        auto done = std::move(waiting.front());
        waiting.erase(waiting.begin());
        done(std::move(result));
    }
};

HttpFetchFailure status(int code) { return HttpFetchFailure{HttpFetchFailure::Reason::status, code, {}}; }

}  // namespace

TEST(SetupCountSender, SuccessKeepsTheMarkAndFailuresUndoIt)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("s.json")));
    SetupCounts::begin(defaults, false, Date::now());
    Requests requests;
    SetupCountSender sender(defaults, requests.fetch(), QStringLiteral("1.4"), false);

    sender.send(SetupCount::playing);
    sender.send(SetupCount::playing);
    ASSERT_EQ(requests.asked.size(), 1u) << "marked before the request: no second request meanwhile";
    EXPECT_TRUE(requests.asked[0].toString().contains(QStringLiteral("v=1.4")));
    requests.answer(std::unexpected(status(404)));
    sender.send(SetupCount::playing);
    ASSERT_EQ(requests.asked.size(), 2u) << "a failed report is due again";
    requests.answer(QByteArray());  // a status within 200...299
    sender.send(SetupCount::playing);
    EXPECT_EQ(requests.asked.size(), 2u);
}

TEST(SetupCountSender, RefusalOrDebugBuildSendsNothing)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("s.json")));
    SetupCounts::begin(defaults, false, Date::now());
    Requests requests;
    // The last argument alone differs from the sender below: here it is true and nothing is sent
    // even though no refusal is stored yet.
    SetupCountSender debug(defaults, requests.fetch(), QStringLiteral("1"), true);
    debug.send(SetupCount::widget);
    EXPECT_TRUE(requests.asked.empty());

    ASSERT_TRUE(defaults.set(false, SetupCounts::enabledKey()));
    SetupCountSender release(defaults, requests.fetch(), QStringLiteral("1"), false);
    release.send(SetupCount::widget);
    EXPECT_TRUE(requests.asked.empty());
    EXPECT_FALSE(isDue(SetupCount::widget, defaults, false, Date::now()));
}

TEST(SceneMirror, WritesTheChosenSceneOnlyWhenItChanges)
{
    QTemporaryDir folder;
    const SharedStore store(folder.path());
    UserDefaults defaults(folder.filePath(QStringLiteral("s.json")));
    SceneMirror mirror(store, defaults);

    mirror.sync();
    EXPECT_EQ(store.loadFullScreenScene(), QStringLiteral("colorfield"));

    const QString file = store.fileURL(QStringLiteral("fullscreen-scene.txt"));
    ASSERT_TRUE(defaults.set(QStringLiteral("x"), QStringLiteral("otherSetting")));
    // With the file gone, a needless write would show up as a new file.
    QFile::remove(file);
    mirror.sync();
    EXPECT_FALSE(QFileInfo::exists(file)) << "another setting costs no file access";

    ASSERT_TRUE(defaults.set(QStringLiteral("groove"), SceneMirror::sceneKey()));
    mirror.sync();
    EXPECT_EQ(store.loadFullScreenScene(), QStringLiteral("groove"));
}

TEST(SceneMirror, LeavesAnUpToDateFileUntouched)
{
    QTemporaryDir folder;
    const SharedStore store(folder.path());
    UserDefaults defaults(folder.filePath(QStringLiteral("s.json")));
    ASSERT_TRUE(defaults.set(QStringLiteral("plinth"), SceneMirror::sceneKey()));
    // Saved with a line end that the setting lacks: the two must still count as the same scene.
    ASSERT_TRUE(store.saveFullScreenScene(QStringLiteral("plinth\n")));
    const QString file = store.fileURL(QStringLiteral("fullscreen-scene.txt"));
    // Every write replaces the file, so an untouched file keeps its inode.
    struct stat before {};
    // Has to succeed: two failed calls would leave both inode numbers at 0 and the comparison
    // would pass without proving a thing.
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    // A new mirror has no earlier sync to compare with, so the file's own text has to spare the
    // write.
    SceneMirror(store, defaults).sync();
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}
