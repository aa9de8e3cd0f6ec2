/*
 * Checks how page messages are decoded and how the web view loads, listens and reloads, with a
 * scripted page view standing in for the browser engine. The fixture makes a page file in a
 * temporary folder, builds the view over it and records the configuration, the loads and the
 * delivered messages. The reload limit runs on a clock that the tests set by hand, while liveness
 * checks run on real timers shortened to 40 and 80 ms. Where something must happen the tests wait
 * for it with a generous limit; where nothing may happen they wait a short fixed time.
 */
#include "FullScreenWebView.h"
#include "Logger.h"
#include "ScriptedPageView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using Message = FullScreenWebView::Message;

// The text is wrapped in an array because a JSON document needs an object or array at its top
// level; this way bare values such as "ready" or 4 can be tested too. Text that does not parse
// comes back as an undefined value, not as a test failure.
QJsonValue bodyOf(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().at(0);
}

// A page file on disk and a view over a scripted page, with what reached the host.
class ScriptedHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(folder.path()).mkpath("Web");
        pagePath = folder.filePath("Web/index.html");
        // Opening for writing creates the file, and the temporary object closes it at the end of
        // the statement. It stays empty because the tests use only its path.
        QFile(pagePath).open(QIODevice::WriteOnly);
    }

    // May be called again within a test to start over with a new view and page; the collected
    // messages are not cleared. The clock and delays are set after construction, which is early
    // enough because the first load uses neither.
    void make(std::optional<QString> page, FullScreenWebView::Configure configure = {})
    {
        view = std::make_unique<FullScreenWebView>(
            configure, [this](const Message& m) { messages.push_back(m); }, page,
            [this](const PageConfiguration& configuration) {
                made = configuration;
                auto fake = std::make_unique<ScriptedPageView>();
                // The view owns the scripted page. This pointer is for driving it from the test
                // and is valid only as long as that view lives.
                page_ = fake.get();
                return fake;
            });
        // The field is read at each call, so a test moves the view's time just by assigning to
        // now.
        view->setClock([this] { return now; });
        view->setCheckDelays(40, 80);
    }

    QUrl pageUrl(const QString& fragment = {}) const
    {
        QUrl url = QUrl::fromLocalFile(pagePath);
        if (!fragment.isEmpty()) url.setFragment(fragment);
        return url;
    }

    // Declared before the view, so the view is destroyed before the folder is deleted.
    QTemporaryDir folder;
    QString pagePath;
    std::unique_ptr<FullScreenWebView> view;
    ScriptedPageView* page_ = nullptr;
    PageConfiguration made;
    std::vector<Message> messages;
    double now = 1000;
};

}  // namespace

// The expected numbers are positions in the variant of Message, so reordering its alternatives
// means renumbering this table.
TEST(PageMessages, DecodingFollowsTheTypeTable)
{
    struct Case {
        const char* body;
        int index;  // the variant's alternative, -1 when dropped
    };
    // Extra keys do no harm, as the exit case shows, but a required field of the wrong type drops
    // the message: gen passes as 4, not as "4" or 4.5. An error body expects -1 although it is
    // well formed, because it is logged and not passed on.
    const Case cases[] = {
        {R"({"type":"ready"})", 5},
        {R"({"type":"exit","extra":1})", 6},
        {R"({"type":"command","command":"playPause"})", 0},
        {R"({"type":"command","command":"next"})", 0},
        {R"({"type":"command","command":"previous"})", 0},
        {R"({"type":"command","command":"toggleShuffle"})", -1},
        {R"({"type":"command"})", -1},
        {R"({"type":"command","command":3})", -1},
        {R"({"type":"scene","id":"plinth"})", 1},
        {R"({"type":"scene"})", -1},
        {R"({"type":"scene","id":4})", -1},
        {R"({"type":"layers","gen":4})", 2},
        {R"({"type":"layers","gen":"4"})", -1},
        {R"({"type":"layers","gen":4.5})", -1},
        {R"({"type":"layers"})", -1},
        {R"({"type":"relight","gen":2,"images":{"base":"data:x"}})", 3},
        {R"({"type":"relight","gen":2,"images":{"base":3}})", -1},
        {R"({"type":"relight","gen":2})", -1},
        {R"({"type":"relight","images":{}})", -1},
        {R"({"type":"parts","layout":{"width":10,"height":10,"regions":[]}})", 4},
        {R"({"type":"parts","layout":{"width":0,"height":10,"regions":[]}})", -1},
        {R"({"type":"controls","shown":false})", 7},
        {R"({"type":"controls","shown":true})", 7},
        {R"({"type":"controls","shown":"false"})", -1},
        {R"({"type":"controls"})", -1},
        {R"({"type":"error","kind":"TypeError","message":"x"})", -1},
        {R"({"type":"unknown"})", -1},
        {R"({"type":7})", -1},
        {R"({})", -1},
        {R"("ready")", -1},
        {R"(4)", -1},
        {R"(["ready"])", -1},
    };
    for (const auto& c : cases) {
        const auto message = Message::decode(bodyOf(c.body));
        EXPECT_EQ(message ? int(message->value.index()) : -1, c.index) << c.body;
    }
}

TEST(PageMessages, ValuesAreCarriedOver)
{
    const auto layers = Message::decode(bodyOf(R"({"type":"layers","gen":4,"manifest":"[]","id":"cover-1"})"));
    ASSERT_TRUE(layers);
    const auto& l = std::get<Message::Layers>(layers->value);
    EXPECT_EQ(l.gen, 4);
    EXPECT_EQ(l.manifest, std::optional<QString>("[]"));
    EXPECT_EQ(l.id, std::optional<QString>("cover-1"));
    // The manifest is optional, so a number in its place leaves it empty and the message survives,
    // unlike a wrong gen.
    const auto bare = std::get<Message::Layers>(Message::decode(bodyOf(R"({"type":"layers","gen":4,"manifest":5})"))->value);
    EXPECT_FALSE(bare.manifest);
    EXPECT_FALSE(bare.id);

    const auto command = std::get<Message::Command>(Message::decode(bodyOf(R"({"type":"command","command":"previous"})"))->value);
    EXPECT_EQ(command.command, PlaybackCommand::previous());
    const auto relight = std::get<Message::Relight>(Message::decode(bodyOf(R"({"type":"relight","gen":7,"images":{"base":"data:a"}})"))->value);
    EXPECT_EQ(relight.gen, 7);
    EXPECT_EQ(relight.images.value("base"), "data:a");
    for (const bool shown : {true, false})
        EXPECT_EQ(std::get<Message::Controls>(Message::decode(bodyOf(shown ? R"({"type":"controls","shown":true})" : R"({"type":"controls","shown":false})"))->value).shown,
                  shown);
}

// An unknown kind must come out as plain "Error", and the message text must be masked. The second
// body has no message at all and must still be logged.
TEST(PageMessages, ErrorsAreLoggedWithAKnownKindOnly)
{
    Message::decode(bodyOf(R"({"type":"error","kind":"made up; rm -rf","message":"secret text"})"));
    Message::decode(bodyOf(R"({"type":"error","kind":"TypeError"})"));
    const QStringList lines = Logger::recentLines(10);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Full-screen page: Error: <private>")) << all.toStdString();
    EXPECT_TRUE(all.contains("Full-screen page: TypeError: <private>")) << all.toStdString();
    EXPECT_FALSE(all.contains("made up"));
    EXPECT_FALSE(all.contains("secret text"));
}

// Configure runs after the native flag has been added, so the host's own script has to come
// second. The single load shows that construction alone starts the page.
TEST_F(ScriptedHost, LoadsThePageWithTheNativeFlagFirst)
{
    make(pagePath, [](PageConfiguration& c) { c.scripts.push_back({"window.RudodorWallpaper = true", UserScript::At::documentCreation, true}); });
    ASSERT_EQ(made.scripts.size(), 2u);
    EXPECT_EQ(made.scripts[0].source, "window.RudodorNative = true");
    EXPECT_EQ(made.scripts[0].at, UserScript::At::documentCreation);
    EXPECT_TRUE(made.scripts[0].mainFrameOnly);
    EXPECT_EQ(made.scripts[1].source, "window.RudodorWallpaper = true");
    ASSERT_EQ(page_->loads().size(), 1u);
    EXPECT_EQ(page_->loads()[0], pageUrl());
}

TEST_F(ScriptedHost, OnlyThePageFileIsEverShown)
{
    make(pagePath);
    EXPECT_TRUE(page_->tryNavigation(pageUrl()));
    EXPECT_TRUE(page_->tryNavigation(pageUrl("demo&w=10")));
    EXPECT_TRUE(page_->tryNavigation(QUrl::fromLocalFile(folder.filePath("Web/./index.html"))));
    // The refused addresses fail at different steps: the other file has a different path, the web
    // address and the blank page are not local files, and the empty address is not valid.
    EXPECT_FALSE(page_->tryNavigation(QUrl::fromLocalFile(folder.filePath("Web/other.html"))));
    EXPECT_FALSE(page_->tryNavigation(QUrl("https://example.com/index.html")));
    EXPECT_FALSE(page_->tryNavigation(QUrl("about:blank")));
    EXPECT_FALSE(page_->tryNavigation(QUrl()));
}

TEST_F(ScriptedHost, MessagesFromThePageReachTheHostLaterAndInOrder)
{
    make(pagePath);
    // Posting from an address with a fragment shows that it still counts as the page.
    page_->load(pageUrl("demo"));
    page_->post(bodyOf(R"({"type":"ready"})"));
    page_->post(bodyOf(R"({"type":"scene","id":"plinth"})"));
    page_->post(bodyOf(R"({"type":"command","command":"toggleShuffle"})"));
    page_->post(bodyOf(R"({"type":"exit"})"));
    EXPECT_TRUE(messages.empty());  // not while the page is still posting
    // Four bodies were posted but three are awaited, since the decoder drops toggleShuffle.
    ASSERT_TRUE(testsupport::waitUntil([&] { return messages.size() == 3; }, 60000));
    EXPECT_TRUE(std::holds_alternative<Message::Ready>(messages[0].value));
    EXPECT_EQ(std::get<Message::Scene>(messages[1].value).id, "plinth");
    EXPECT_TRUE(std::holds_alternative<Message::Exit>(messages[2].value));

    // A document that is not the page is not heard.
    page_->load(QUrl::fromLocalFile(folder.filePath("Web/other.html")));
    page_->post(bodyOf(R"({"type":"ready"})"));
    // The condition never holds, so this simply runs the event loop for 50 ms; a message queued by
    // mistake would arrive before the count is checked.
    testsupport::waitUntil([] { return false; }, 50);
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(ScriptedHost, AMissingPageLoadsNothingAndHearsNothing)
{
    // The log may already hold this line from an earlier test, so the test looks at how much the
    // count grows.
    const qsizetype before = Logger::recentLines(1000).filter("Full-screen page missing from the app bundle").size();
    make(std::nullopt);
    EXPECT_TRUE(page_->loads().empty());
    EXPECT_EQ(Logger::recentLines(1000).filter("Full-screen page missing from the app bundle").size(), before + 1);
    // A direct reload and an ended process must both come to nothing, because the view has no page
    // to load.
    view->reload("screens woke");
    page_->endProcess();
    EXPECT_TRUE(page_->loads().empty());
    // The file exists on disk, but this view was made without a page, so even that address is
    // refused.
    EXPECT_FALSE(page_->tryNavigation(pageUrl()));
    page_->post(bodyOf(R"({"type":"ready"})"));
    testsupport::waitUntil([] { return false; }, 50);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(FullScreenWebView::pageFile(Bundle(folder.filePath("nowhere"), {})));
    EXPECT_EQ(FullScreenWebView::pageFile(Bundle(folder.path(), {})), std::optional<QString>(pagePath));
}

TEST_F(ScriptedHost, AtMostThreeReloadsInAnyMinute)
{
    make(pagePath);
    const qsizetype refusedBefore = Logger::recentLines(1000).filter("not reloaded").size();
    for (double t : {0.0, 10.0, 20.0, 30.0}) {
        now = 1000 + t;
        page_->endProcess();
    }
    // The process ended at 0, 10, 20 and 30 s. The first three ends each reload and the fourth is
    // refused with one log line; the 1 is the load made at construction, which does not use up the
    // allowance.
    EXPECT_EQ(page_->loads().size(), 1u + 3u);
    EXPECT_EQ(Logger::recentLines(1000).filter("not reloaded").size(), refusedBefore + 1);
    now = 1061;  // the reload at 0 s has left the minute; those at 10 and 20 s are still in it
    page_->endProcess();
    EXPECT_EQ(page_->loads().size(), 1u + 4u);
    EXPECT_EQ(page_->loads().back(), pageUrl());
}

TEST_F(ScriptedHost, LivenessCheckReloadsOnlyAWrongOrMissingAnswer)
{
    make(pagePath);
    const QString probe = "!!window.Rudodor && !!document.querySelector('.stage')";
    // The check is over once the page's answer has reached it, or, with no answer, once it reloaded.
    auto reloadsAfterCheck = [&](std::optional<ScriptAnswer> answer) {
        // A fresh view for each answer starts with empty records and a full allowance. The clock
        // stands still here and four of the five cases reload, so a single view would run into the
        // limit of three.
        make(pagePath);
        // The answer is scripted before the check starts; without one the page stays silent and
        // the check has to time out.
        if (answer) page_->answer(probe, *answer);
        const size_t before = page_->loads().size();
        view->checkAlive("screens woke");
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer ? page_->answersGiven() > 0 : page_->loads().size() > before; }, 60000));
        EXPECT_EQ(page_->evaluations(), QStringList{probe});
        return page_->loads().size() - before;
    };
    EXPECT_EQ(reloadsAfterCheck(ScriptAnswer::of(true)), 0u);
    EXPECT_EQ(reloadsAfterCheck(ScriptAnswer::of(false)), 1u);
    // Only the boolean true keeps the page: the text "true" and a script error both count as wrong
    // answers.
    EXPECT_EQ(reloadsAfterCheck(ScriptAnswer::of(QString("true"))), 1u);
    EXPECT_EQ(reloadsAfterCheck(ScriptAnswer::failure("ReferenceError: Rudodor")), 1u);
    // The reason is masked in the log, so the earlier cases wrote the very same line; only the
    // growth by one belongs to the silent page.
    const qsizetype noAnswerBefore = Logger::recentLines(1000).filter("Full-screen page reloaded: <private>").size();
    EXPECT_EQ(reloadsAfterCheck(std::nullopt), 1u);
    EXPECT_EQ(Logger::recentLines(1000).filter("Full-screen page reloaded: <private>").size(), noAnswerBefore + 1);
}

TEST_F(ScriptedHost, ANewerCheckReplacesTheOlder)
{
    make(pagePath);
    // Neither probe is answered: only the second check may reload, once.
    view->checkAlive("display changed");
    view->checkAlive("screen unlocked");
    ASSERT_TRUE(testsupport::waitUntil([&] { return page_->loads().size() > 1; }, 60000));
    // This is longer than the 40 + 80 ms a check takes, so anything left over from the older check
    // would show by now.
    testsupport::waitUntil([] { return false; }, 200);  // nothing more may come
    // The first check was replaced before its 40 ms delay ran out, so its probe was never sent.
    // The two loads are the one at construction and one reload.
    EXPECT_EQ(page_->evaluations().size(), 1);
    EXPECT_EQ(page_->loads().size(), 2u);
}

TEST_F(ScriptedHost, AnAnswerAfterTheWaitChangesNothing)
{
    make(pagePath);
    page_->answer("!!window.Rudodor && !!document.querySelector('.stage')", ScriptAnswer::of(false));
    // Counted from the check, the probe goes out at 40 ms and the wait ends at 120 ms with a
    // reload. The false answer comes well after that and finds no check waiting; if it still
    // counted, there would be a third load.
    page_->setAnswerDelay(300);  // after the 80 ms the check waits for it
    view->checkAlive("screens woke");
    ASSERT_TRUE(testsupport::waitUntil([&] { return page_->loads().size() == 2; }, 60000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page_->answersGiven() > 0; }, 60000)) << "the late answer never came";
    EXPECT_EQ(page_->loads().size(), 2u);  // only the reload for no answer
}
