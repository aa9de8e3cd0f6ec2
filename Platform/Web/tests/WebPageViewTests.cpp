/*
 * Runs a real page in a WebPageView and checks what the host sees of it: script answers, posted
 * messages, console lines, navigation, pictures, hiding and the end of its process. The fixture
 * loads the test page anew for each of its tests and collects what it posts. The engine answers
 * asynchronously, so the tests wait on a condition with a time limit before they check. The log
 * rules test needs no page, but changes settings of the whole process and sets the filter rules
 * back afterwards.
 */
#include "TestSupport.h"
#include "WebPageView.h"
#include "WebProfile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPalette>
#include <QWebEnginePage>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <memory>
#include <optional>

namespace {

// The canonical path is what the readable folder is compared by; canonicalPath gives an empty
// string when the folder doesn't exist.
QString webFolder() { return QDir(QStringLiteral(ORVO_TEST_DATA_DIR "/web")).canonicalPath(); }
QUrl testPage() { return QUrl::fromLocalFile(webFolder() + "/index.html"); }

// One loaded test page with everything it posts.
class LoadedPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to be set before the page loads, since the page is itself a file that
        // must lie inside it.
        WebProfile::setReadableFolder(webFolder());
        view = std::make_unique<WebPageView>(PageConfiguration{});
        // A body that is no object would turn into an empty one here and still be counted, so the
        // tests that check the number of messages notice it.
        QObject::connect(view.get(), &PageView::messageReceived, [this](const QJsonValue& body) { messages.push_back(body.toObject()); });
        // A failed load leaves this false, so SetUp then waits out its time limit and fails.
        QObject::connect(view.get(), &PageView::loadFinished, [this](bool ok) { loaded = ok; });
        view->renderOffScreen(QSize(120, 80));
        view->load(testPage());
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // on a page that didn't load.
        ASSERT_TRUE(testsupport::waitUntil([&] { return loaded; }, 60000));
    }

    // Turns the callback into a return value by waiting until it has filled the answer. When none
    // comes in time, the test is marked as failed with the script's text and goes on with an error
    // answer, so callers can read the result without checking for its presence.
    ScriptAnswer evaluate(const QString& script)
    {
        std::optional<ScriptAnswer> answer;
        view->evaluate(script, [&](const ScriptAnswer& a) { answer = a; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 60000)) << script.toStdString();
        return answer.value_or(ScriptAnswer::failure("no answer in time"));
    }

    std::vector<QString> typesPosted() const
    {
        std::vector<QString> types;
        for (const auto& m : messages) types.push_back(m.value("type").toString());
        return types;
    }

    std::unique_ptr<WebPageView> view;
    // Kept in order of arrival. The page posts ten messages of its own at the start, so what a
    // test posts begins at index 10 unless it clears the list.
    std::vector<QJsonObject> messages;
    bool loaded = false;
};

}  // namespace

TEST_F(LoadedPage, EvaluationsTellValuesUndefinedAndThrowsApart)
{
    EXPECT_TRUE(evaluate("values.t").isTrue());
    // isTrue() is false for undefined and errors too, so the kind and the value are checked to
    // prove that a real false came back.
    const ScriptAnswer no = evaluate("values.f");
    EXPECT_EQ(no.kind, ScriptAnswer::Kind::value);
    EXPECT_EQ(no.value, QVariant(false));
    EXPECT_EQ(evaluate("values.s").text(), std::optional<QString>("text"));
    EXPECT_EQ(evaluate("values.missing").kind, ScriptAnswer::Kind::undefined);
    EXPECT_EQ(evaluate("void 0").kind, ScriptAnswer::Kind::undefined);
    const ScriptAnswer null = evaluate("null");
    EXPECT_EQ(null.kind, ScriptAnswer::Kind::value);
    EXPECT_FALSE(null.value.isValid());
    const ScriptAnswer thrown = evaluate("undefinedFunction()");
    ASSERT_TRUE(thrown.isError());
    EXPECT_TRUE(thrown.error.startsWith("ReferenceError: ")) << thrown.error.toStdString();
    EXPECT_TRUE(evaluate("throw 'plain'").isError());
    // A text that doesn't parse is answered like a thrown error, instead of leaving the caller
    // without an answer.
    EXPECT_TRUE(evaluate("this is not a script").error.startsWith("SyntaxError"));
    // A call text with quotes, line breaks and statements of its own runs as written, in the page's scope.
    EXPECT_EQ(evaluate("var made = \"a'b\";\nmade + '\\n'").text(), std::optional<QString>("a'b\n"));
    // The variable made by the evaluation before is still there: evaluations share the page's
    // global scope.
    EXPECT_EQ(evaluate("typeof made").text(), std::optional<QString>("string"));
}

TEST_F(LoadedPage, MessagesArriveInTheOrderPosted)
{
    // The end of loading doesn't promise that the early messages have all arrived, so they are
    // waited for on their own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return messages.size() >= 10; }, 60000));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(messages[i].value("type").toString(), "early");
        EXPECT_EQ(messages[i].value("n").toInt(-1), i);
    }
    evaluate("for (var i = 0; i < 50; i++) webkit.messageHandlers.rudodor.postMessage({ type: 'burst', n: i })");
    ASSERT_TRUE(testsupport::waitUntil([&] { return messages.size() >= 60; }, 60000));
    // The burst fills indexes 10 to 59, so index 10 + i must carry n equal to i; a lost, doubled
    // or swapped message shifts the rest.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(messages[10 + i].value("n").toInt(-1), i);
}

TEST_F(LoadedPage, OnlyPlainObjectsOfTheMainFrameArePosted)
{
    // With the early ten in first, the total checked below can be exact.
    ASSERT_TRUE(testsupport::waitUntil([&] { return messages.size() >= 10; }, 60000));
    evaluate("postFromBlankFrame()");
    // The last message marks the end: messages keep their order, so once it is here, one that had
    // got through from the four bodies before it would be in the list too.
    evaluate("['text', 4, [1, 2], null].forEach(function (b) { webkit.messageHandlers.rudodor.postMessage(b); });"
             "webkit.messageHandlers.rudodor.postMessage({ type: 'last' })");
    ASSERT_TRUE(testsupport::waitUntil([&] { return typesPosted().back() == "last"; }, 60000));
    const auto types = typesPosted();
    EXPECT_EQ(std::count(types.begin(), types.end(), QString("frame")), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), QString("after-frame")), 1);
    EXPECT_EQ(messages.size(), 12u);  // the ten early ones, after-frame and last: nothing else got through
    // The frame whose document would post never loaded, and the handler cannot be replaced.
    EXPECT_EQ(evaluate("document.getElementById('framed').contentDocument.body.innerHTML").text(), std::optional<QString>(""));
    // The assignment may throw or be ignored; both are fine as long as the handler is still a
    // function afterwards.
    evaluate("try { window.webkit = { messageHandlers: {} }; } catch (e) {}");
    EXPECT_TRUE(evaluate("typeof webkit.messageHandlers.rudodor.postMessage === 'function'").isTrue());
    // The page must not find the engine's channel class among its globals.
    EXPECT_EQ(evaluate("typeof QWebChannel").text(), std::optional<QString>("undefined"));
}

TEST_F(LoadedPage, ABodyIsSentAsTheDataItHeldWhenPostedAndNoCodeOfItsRuns)
{
    ASSERT_TRUE(testsupport::waitUntil([&] { return messages.size() >= 10; }, 60000));
    // Without the early messages the list of types can be compared whole, and the indexes below
    // start at 0.
    messages.clear();
    // Each getter, toJSON and proxy trap raises the counter if it runs. The counter is the
    // script's last expression and so its answer, read after all the posts were made.
    const ScriptAnswer ran = evaluate(R"(
        var h = webkit.messageHandlers.rudodor, calls = 0;
        var withGetter = { type: 'getter' };
        Object.defineProperty(withGetter, 'later', { enumerable: true, get: function () { calls++; return 'ran'; } });
        h.postMessage(withGetter);
        h.postMessage({ type: 'tojson', toJSON: function () { calls++; return { type: 'swapped' }; } });
        h.postMessage(new Proxy({ type: 'proxy', n: 1 }, { get: function (t, k) { calls++; return k === 'type' ? 'lied' : t[k]; } }));
        h.postMessage({ type: 'nested', inner: { list: [1, 'two', { three: 3 }, function () {}], skip: undefined } });
        h.postMessage({ type: 'last' });
        calls)");
    // The list was just cleared, and back() on an empty vector is undefined behaviour, so
    // emptiness is tested first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !messages.empty() && typesPosted().back() == "last"; }, 60000));
    ASSERT_EQ(ran.kind, ScriptAnswer::Kind::value);
    EXPECT_EQ(ran.value.toInt(), 0) << "a getter, toJSON or trap of the body ran";
    EXPECT_EQ(typesPosted(), (std::vector<QString>{"getter", "tojson", "proxy", "nested", "last"}));
    // A property with a getter is dropped, since its value could only be had by running the
    // getter. The proxy's n arrives as 1, taken without its get trap.
    EXPECT_FALSE(messages.at(0).contains("later"));
    EXPECT_EQ(messages.at(2).value("n").toInt(), 1);
    // The function in the list becomes null so that the list keeps its length, while the undefined
    // member is left out, as JSON.stringify does it.
    EXPECT_EQ(QJsonDocument(messages.at(3).value("inner").toObject()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"list":[1,"two",{"three":3},null]})"));
}

TEST_F(LoadedPage, ConsoleLinesAndUncaughtErrorsReachTheHost)
{
    std::vector<ConsoleLine> lines;
    QObject::connect(view.get(), &PageView::consoleMessage, [&](const ConsoleLine& line) { lines.push_back(line); });
    // The error is thrown from a timer, after the evaluation has ended, so it counts as uncaught
    // in the page and not as the evaluation's answer.
    evaluate("console.log('said'); console.warn('careful'); setTimeout(() => { throw new TypeError('thrown by the test'); }, 0)");
    ASSERT_TRUE(testsupport::waitUntil([&] { return lines.size() >= 3; }, 60000));
    EXPECT_EQ(lines[0].level, ConsoleLine::Level::info);
    EXPECT_EQ(lines[0].message, "said");
    EXPECT_EQ(lines[1].level, ConsoleLine::Level::warning);
    EXPECT_EQ(lines[1].message, "careful");
    EXPECT_EQ(lines[2].level, ConsoleLine::Level::error);
    EXPECT_EQ(lines[2].message, "Uncaught TypeError: thrown by the test");

    // What an evaluation throws is its answer, not an error of the page.
    EXPECT_TRUE(evaluate("null.x").isError());
    evaluate("console.log('after')");
    ASSERT_TRUE(testsupport::waitUntil([&] { return lines.back().message == "after"; }, 60000));
    // Three lines from before plus the closing one: had the failed evaluation been logged as well,
    // there would be five.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(LoadedPage, FilesOutsideTheWebFolderCannotBeRead)
{
    EXPECT_EQ(evaluate("readText('inside.txt')").text(), std::optional<QString>("read:inside the web folder"));
    // The file lies one folder above the page's own, so this path tries to climb out by "..",
    // while the next one names an absolute address.
    EXPECT_EQ(evaluate("readText('../outside.txt')").text(), std::optional<QString>("blocked"));
    EXPECT_EQ(evaluate("readText('file:///etc/hostname')").text(), std::optional<QString>("blocked"));
}

TEST_F(LoadedPage, NavigationFollowsThePolicy)
{
    // Stays true once set, so a later allowed request can't hide the refusal.
    bool refused = false;
    view->setNavigationPolicy([&](const QUrl& url) {
        const bool allowed = url.fileName() == "index.html";
        refused = refused || !allowed;
        return allowed;
    });
    // This file lies inside the readable folder, so only the navigation policy stands in the way.
    evaluate("location.href = 'inside.txt'");

    ASSERT_TRUE(testsupport::waitUntil([&] { return refused; }, 60000)) << "the policy was never asked";
    EXPECT_EQ(view->url().fileName(), "index.html");
    // Moving to a fragment stays within the document, and fileName() leaves the fragment out, so
    // the policy would allow this address as well.
    evaluate("location.hash = 'moved'");
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->url().fragment() == "moved"; }, 60000));
}

TEST_F(LoadedPage, OffScreenSnapshotShowsThePageOverNothing)
{
    QImage image;
    // The first frames may still be empty, so snapshots are taken until the red square shows; the
    // picture that passed is the one checked below.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        image = view->snapshot();
        return !image.isNull() && qRed(image.pixel(10, 10)) > 200 && qGreen(image.pixel(10, 10)) < 20;
    }, 60000));
    // Pictures are measured in device pixels: at a ratio of 2, a view of 120 by 80 gives 240 by
    // 160.
    EXPECT_EQ(image.size(), QSize(120, 80) * image.devicePixelRatio());
    const QRgb square = image.pixel(10, 10);
    EXPECT_EQ(qAlpha(square), 255);
    EXPECT_LT(qGreen(square), 20);
    // The page's transparent body leaves the view transparent around the square.
    EXPECT_EQ(qAlpha(image.pixel(100, 70)), 0);
    // This part spans the square's lower right corner. At a ratio of 1 its pixel (2, 2) is the
    // page's (42, 42), still inside the square, and (18, 18) is (58, 58), already outside.
    const QImage part = view->snapshot(QRect(40, 40, 20, 20));
    EXPECT_EQ(part.size(), QSize(20, 20) * part.devicePixelRatio());
    EXPECT_EQ(qAlpha(part.pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(part.pixel(part.width() - 2, part.height() - 2)), 0);

    // Drawn for grabs only, it never reaches the screen: no window of its shows or is mapped.
    for (const QWindow* window : QGuiApplication::allWindows()) {
        EXPECT_FALSE(window->isVisible() || window->isExposed()) << "a window of the off-screen page is shown: " << window->objectName().toStdString();
    }
}

TEST_F(LoadedPage, TransparentPageShowsTheWidgetBeneath)
{
    QWidget window;
    // The window counts as shown and can be painted, but never appears on the desktop.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(120, 80);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    window.setPalette(palette);
    // The window fills itself with the palette's blue, so blue at a point outside the square
    // proves that the page let it through.
    window.setAutoFillBackground(true);
    view->widget()->setParent(&window);
    view->widget()->setGeometry(0, 0, 120, 80);
    window.show();
    view->widget()->show();
    QImage image;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        image = window.grab().toImage();
        return qRed(image.pixel(10, 10)) > 200 && qGreen(image.pixel(10, 10)) < 20;
    }, 60000));
    EXPECT_GT(qBlue(image.pixel(100, 70)), 200);
    EXPECT_LT(qRed(image.pixel(100, 70)), 20);
    // A widget deletes its children when it is destroyed. The page's widget must leave before the
    // window goes out of scope, because the view still uses it.
    view->widget()->setParent(nullptr);
}

TEST_F(LoadedPage, HiddenPagesAreFrozenAndComeBack)
{
    view->setHidden(true);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->widget()->isVisible());
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen);
    view->setHidden(false);
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    // An answer proves that the page runs scripts again, beyond its state being reported as
    // active.
    EXPECT_TRUE(evaluate("values.t").isTrue());
}

TEST_F(LoadedPage, AnEndedProcessIsReported)
{
    bool ended = false;
    QObject::connect(view.get(), &PageView::processEnded, [&] { ended = true; });
    const qint64 pid = view->renderProcessId();
    // Must stop the test here: kill() with 0 or a negative number signals whole groups of
    // processes, the test's own among them.
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ended; }, 60000));
}

TEST(EngineStartup, ItsGraphicsReportIsLeftOutUnlessTheUserGivesLogRules)
{
    const QByteArray saved = qgetenv("QT_LOGGING_RULES");
    const QLoggingCategory engine("qt.webenginecontext");
    // Filter rules hold for the whole process, so the test starts from none, and the next line
    // makes sure that there is something to silence.
    QLoggingCategory::setFilterRules({});
    ASSERT_TRUE(engine.isInfoEnabled());

    qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=true");
    WebProfile::quietEngineStartup();
    // The category object was made before the call and is still right to ask: Qt updates existing
    // categories when the rules change.
    EXPECT_TRUE(engine.isInfoEnabled()) << "the user's rules decide";

    qunsetenv("QT_LOGGING_RULES");
    WebProfile::quietEngineStartup();
    EXPECT_FALSE(engine.isInfoEnabled());
    EXPECT_TRUE(QLoggingCategory("qt.webengine.libraryinfo").isWarningEnabled()) << "only the start-up report goes";

    QLoggingCategory::setFilterRules({});
    qputenv("QT_LOGGING_RULES", saved);
}

// The page changes and at once the host grabs it, as the deck does after a show: each grab has the
// colour just set, however quickly the changes follow one another.
TEST_F(LoadedPage, GrabAfterAChangeShowsThePageChanged)
{
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QImage image = view->snapshot();
        return !image.isNull() && qRed(image.pixel(10, 10)) > 200;
    }, 5000));
    // The edges fall between pixels on purpose, so the picture's size must follow the rounding of
    // devicePixels and not a plain cut.
    const QRectF square(10.25, 10.25, 20.5, 20.5);
    // Each colour differs from the one before, and the first from the page's red, so a picture of
    // an outdated frame can't pass.
    for (const QColor colour : {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)}) {
        SCOPED_TRACE(colour.name().toStdString());
        std::optional<QImage> grabbed;
        // The grab is asked for inside the answer, when the style is already changed but need not
        // be painted yet; this is the gap that snapshotNextFrame has to bridge.
        view->evaluate(QStringLiteral("document.getElementById('square').style.background = '%1'").arg(colour.name()),
                       [&](const ScriptAnswer&) { view->snapshotNextFrame(square, [&](QImage image) { grabbed = image; }); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return grabbed.has_value(); }, 10000));
        ASSERT_FALSE(grabbed->isNull());
        const qreal scale = grabbed->devicePixelRatio();
        EXPECT_EQ(grabbed->size(), PageView::devicePixels(square, scale).size());
        // The centre lies clear of the edges, where the colour may be mixed with what surrounds
        // the square.
        EXPECT_EQ(grabbed->pixelColor(grabbed->width() / 2, grabbed->height() / 2), colour);
    }
}

// A hidden page draws nothing: a grab that waits for its next frame gives up with nothing.
TEST_F(LoadedPage, GrabOfAHiddenPageGivesNothing)
{
    view->setHidden(true);
    std::optional<QImage> grabbed;
    // The callback must come even without a frame, with a null image, or a caller would wait for
    // ever.
    view->snapshotNextFrame(QRectF(0, 0, 20, 20), [&](QImage image) { grabbed = image; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return grabbed.has_value(); }, 60000));
    EXPECT_TRUE(grabbed->isNull());
}
