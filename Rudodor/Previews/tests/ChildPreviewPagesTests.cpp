// The previews' page work in the program's own preview process: the built program started with its
// switch, asked over its pipes as the program asks it.

#include "CardFiles.h"
#include "ChildPreviewPages.h"
#include "LocalPreviewPages.h"
#include "PreviewPictures.h"
#include "ScenePreviews.h"
#include "TestSupport.h"
#include "WebEngineTestSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using Request = PreviewPages::Request;

Request cardOf(const QString& scene) { return {scene, LiveWallpaper::Custom(), std::nullopt, {1440, 900}, 1, 356}; }

class PreviewProcess : public ::testing::Test {
protected:
    static ChildPreviewPages::Services program()
    {
        ChildPreviewPages::Services s;
        s.program = QStringLiteral(RUDODOR_PROGRAM);
        s.arguments = {QStringLiteral("--preview-pages")};
        return s;
    }

    // Waits for the answer; a render on a loaded machine takes seconds, a hang is cut off.
    template <class T>
    static std::optional<T> await(const std::function<void(std::function<void(std::optional<T>)>)>& ask)
    {
        std::optional<std::optional<T>> answer;
        ask([&](std::optional<T> value) { answer = std::move(value); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 120'000)) << "no answer at all";
        return answer ? *answer : std::nullopt;
    }
    std::optional<PreviewPages::Card> card(PreviewPages& pages, const Request& request)
    {
        return await<PreviewPages::Card>([&](auto done) { pages.card(request, done); });
    }

    // How a child ended, once it has.
    struct End {
        int code = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
    };
    struct EndWatch {
        explicit EndWatch(QProcess* process)
        {
            QObject::connect(process, &QProcess::finished, &context, [this](int code, QProcess::ExitStatus status) { end = End{code, status}; });
        }
        bool wait(int timeoutMs) { return testsupport::waitUntil([&] { return end.has_value(); }, timeoutMs); }
        QObject context;  // the watch is heard only while it lives
        std::optional<End> end;
    };
    static bool ended(QPointer<QProcess> process)
    {
        return testsupport::waitUntil([&] { return !process || process->state() == QProcess::NotRunning; }, 60'000);
    }
    static bool runs(QProcess* process)
    {
        return testsupport::waitUntil([&] { return process && process->state() == QProcess::Running; }, 60'000);
    }

    ChildPreviewPages pages{program()};
};

}  // namespace

TEST_F(PreviewProcess, ACardComesBackAsThePictureThisProcessDrawsWithItsFileEncoded)
{
    const Request request = cardOf(QStringLiteral("lamplight-walnut"));
    const auto fromChild = card(pages, request);
    ASSERT_TRUE(fromChild) << "the preview process drew no card";
    EXPECT_FALSE(ScenePreviews::isBlank(fromChild->image));

    // The same card from a page in this process, which is how the program drew it before.
    std::optional<PreviewPages::Card> here;
    for (int attempt = 0; attempt < 3 && !here; ++attempt) {
        LocalPreviewPages local(LocalPreviewPages::Services::live());
        here = card(local, request);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(here) << "three pages in this process drew no card";
    EXPECT_EQ(fromChild->image.size(), here->image.size());
    EXPECT_EQ(fromChild->image.devicePixelRatio(), here->image.devicePixelRatio());
    EXPECT_LT(previewstest::meanDifference(fromChild->image, here->image), 1.0) << "the preview process draws another picture";

    // The child encoded the card file: written as it comes, it reads back as the picture.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lamplight-walnut.heic"));
    ASSERT_EQ(CardFiles::write(fromChild->file, path), CardFiles::Written::written);
    const auto back = CardFiles::read(path);
    ASSERT_TRUE(back) << "the card's file does not decode";
    EXPECT_EQ(back->size(), fromChild->image.size());
    EXPECT_LT(previewstest::meanDifference(*back, fromChild->image), 6.0) << "the file holds another picture";
}

TEST_F(PreviewProcess, ADrawingComesBackWithTheRegionsOfItsParts)
{
    const Request request{QStringLiteral("lamplight-walnut"), LiveWallpaper::Custom(), LiveWallpaper::Insets{32, 0, 0, 0}, {1440, 900}, 1, 720};
    // Parts that come later than the page is waited for give no drawing, and the builder asks again.
    std::optional<BuilderDrawing> drawing;
    for (int attempt = 0; attempt < 3 && !drawing; ++attempt)
        drawing = await<BuilderDrawing>([&](auto done) { pages.drawing(request, done); });
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->image.width(), std::lround(720 * drawing->image.devicePixelRatio()));
    EXPECT_FALSE(ScenePreviews::isBlank(drawing->image));
    EXPECT_EQ(drawing->parts.width, 1440);
    EXPECT_EQ(drawing->parts.height, 900);
    const auto record = std::find_if(drawing->parts.regions.begin(), drawing->parts.regions.end(),
                                     [](const auto& r) { return r.part == WallpaperParts::Part::record; });
    ASSERT_NE(record, drawing->parts.regions.end());
    EXPECT_TRUE(QRectF(0, 0, 1440, 900).contains(*record->center));
}

TEST_F(PreviewProcess, AChildThatDiesOrHangsAnswersNothingAndTheNextRequestStartsAFreshOne)
{
    struct Case {
        const char* what;
        int signal;
        int deadlineMs;
    };
    const std::vector<Case> cases = {
        {"killed", SIGKILL, 180'000},
        // Stopped, it never answers: the deadline ends it.
        {"hung", SIGSTOP, 2'000},
    };
    for (const Case& c : cases) {
        auto s = program();
        s.answerDeadlineMs = c.deadlineMs;
        ChildPreviewPages failing(s);
        std::optional<std::optional<PreviewPages::Card>> answer;
        failing.card(cardOf(QStringLiteral("plinth")), [&](std::optional<PreviewPages::Card> card) { answer = std::move(card); });
        QPointer<QProcess> first = failing.process();
        ASSERT_TRUE(runs(first)) << c.what;
        const qint64 pid = first->processId();
        ::kill(pid_t(pid), c.signal);
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 120'000)) << c.what << ": never answered";
        EXPECT_FALSE(*answer) << c.what;

        failing.setAnswerDeadline(180'000);
        const auto next = card(failing, cardOf(QStringLiteral("plinth")));
        EXPECT_TRUE(next) << c.what << ": the next request drew no card";
        ASSERT_TRUE(failing.process());
        EXPECT_NE(failing.process()->processId(), pid) << c.what;
        EXPECT_TRUE(ended(first)) << c.what << ": the old child is still there";
    }
}

TEST_F(PreviewProcess, TheChildEndsOnceItHoldsNoPageAndANewOneServesTheNextRequest)
{
    ASSERT_TRUE(card(pages, cardOf(QStringLiteral("plinth"))));
    QPointer<QProcess> first = pages.process();
    ASSERT_TRUE(first);
    EndWatch finished(first);
    ASSERT_TRUE(finished.wait(60'000)) << "the preview process stays after its card's page went";
    EXPECT_EQ(finished.end->status, QProcess::NormalExit);
    EXPECT_EQ(finished.end->code, 0);

    EXPECT_TRUE(card(pages, cardOf(QStringLiteral("liner"))));
}

TEST_F(PreviewProcess, AChildHoldingADrawingPageEndsAtOnceWhenItsInputClosesOrTheDrawingsAreForgotten)
{
    // A drawing page is kept for half a minute after its drawing; neither of these waits for that.
    struct Case {
        const char* what;
        std::function<void(ChildPreviewPages&)> act;
    };
    const std::vector<Case> cases = {
        {"the program closes its input", [](ChildPreviewPages& p) { p.process()->closeWriteChannel(); }},
        {"the builder goes", [](ChildPreviewPages& p) { p.forgetDrawing(); }},
    };
    const Request request{QStringLiteral("lamplight-walnut"), LiveWallpaper::Custom(), LiveWallpaper::Insets{}, {1440, 900}, 1, 720};
    for (const Case& c : cases) {
        await<BuilderDrawing>([&](auto done) { pages.drawing(request, done); });
        QPointer<QProcess> child = pages.process();
        ASSERT_TRUE(child) << c.what;
        EndWatch finished(child);
        c.act(pages);
        ASSERT_TRUE(finished.wait(25'000)) << c.what << ": the child kept its drawing page";
        EXPECT_EQ(finished.end->code, 0) << c.what;
    }
}

TEST_F(PreviewProcess, ARequestSentAsTheChildEndsOfItselfIsDrawnByAFreshOne)
{
    // A child ending after its idle delay may already have the next request in its input, unread.
    // Its input closing makes it end the same way, with the request unread.
    std::optional<std::optional<PreviewPages::Card>> answer;
    pages.card(cardOf(QStringLiteral("plinth")), [&](std::optional<PreviewPages::Card> card) { answer = std::move(card); });
    QPointer<QProcess> first = pages.process();
    ASSERT_TRUE(first);
    first->closeWriteChannel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 120'000)) << "never answered";
    EXPECT_TRUE(*answer) << "the request went with the child";
    EXPECT_TRUE(ended(first));
}

TEST_F(PreviewProcess, WhatNoPageCouldDrawIsAnsweredWithoutStartingAChild)
{
    LiveWallpaper::Insets broken{std::numeric_limits<double>::infinity(), 0, 0, 0};
    const std::vector<Request> requests = {
        cardOf(QStringLiteral("plinth&custom={}")),
        cardOf(QStringLiteral("")),
        {QStringLiteral("lamplight-walnut"), LiveWallpaper::Custom(), broken, {1440, 900}, 1, 356},
    };
    for (const Request& r : requests) {
        std::optional<std::optional<PreviewPages::Card>> answer;
        pages.card(r, [&](std::optional<PreviewPages::Card> card) { answer = std::move(card); });
        ASSERT_TRUE(answer) << r.scene.toStdString() << ": answered later";
        EXPECT_FALSE(*answer);
    }
    EXPECT_EQ(pages.process(), nullptr);
}

// The previews going (the last gallery closed) close the child's input and go on at once: a child
// that does not end of itself is killed a few seconds later, never waited for.
TEST_F(PreviewProcess, GoingAwayNeverWaitsForTheChildToEnd)
{
    auto s = program();
    // A child that ignores its input and would run on for a long while.
    s.program = QStringLiteral("/bin/sleep");
    s.arguments = {QStringLiteral("600")};
    auto deaf = std::make_unique<ChildPreviewPages>(s);
    deaf->card(cardOf(QStringLiteral("plinth")), [](std::optional<PreviewPages::Card>) {});
    QPointer<QProcess> child = deaf->process();
    ASSERT_TRUE(runs(child));
    EndWatch finished(child);

    QElapsedTimer clock;
    clock.start();
    deaf.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "the child is not waited for (it was given five seconds)";
    ASSERT_TRUE(finished.wait(60'000)) << "the child was left running";
    EXPECT_EQ(finished.end->status, QProcess::CrashExit) << "killed";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !child; })) << "reaped";
}
