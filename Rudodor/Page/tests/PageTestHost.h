#pragma once
// The real turntable page from the resource folder inside the native host, rendering off screen, for
// the page's tests: what the page posted, evaluations that wait for their answer, and snapshots of the
// frame that shows the page's latest drawing. Every wait belongs to a step (opening the page, one
// scene) with a deadline of its own, which only bounds a hang: a missed one fails the test, naming the
// step and what it waited for. An error the page did not catch, or wrote to its console, fails the
// test with the page's message unless the test said it expects it.

#include "FullScreenWebView.h"
#include "TestSupport.h"
#include "WebPageView.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PageTestHost : public ::testing::Test {
protected:
    // A step's deadline. A loaded two-core machine draws a full-size scene at twice the scale in
    // software in a few seconds; this is far beyond that.
    static constexpr int stepDeadlineMs = 120000;

    // `configure` adds what a host sets up before the page runs (the wallpaper's flag).
    void open(const QSize& size = QSize(640, 400), const FullScreenWebView::Configure& configure = {})
    {
        step("opening the page");
        host = std::make_unique<FullScreenWebView>(
            configure, [this](const FullScreenWebView::Message& m) { messages.push_back(m); },
            FullScreenWebView::pageFile(), [this, size](const PageConfiguration& configuration) {
                auto view = std::make_unique<WebPageView>(configuration);
                listen(*view);
                view->renderOffScreen(size);
                web = view.get();
                return view;
            });
        ASSERT_TRUE(host->page().has_value()) << "the page is not in the resource folder";
        ASSERT_TRUE(waitFor("the page's ready message", [&] { return count<FullScreenWebView::Message::Ready>() > 0; }));
    }

    // The page's console errors count for this test.
    void listen(PageView& view)
    {
        QObject::connect(&view, &PageView::consoleMessage, &view, [this](const ConsoleLine& line) { heard(line); });
    }

    // An error written late still reaches the test: the console's lines come in order, so one written
    // now comes after them.
    void TearDown() override
    {
        if (!web || HasFatalFailure()) return;
        step("the end of the test");
        const qsizetype before = consoleLines_;
        evaluate(QStringLiteral("console.log('the end of the test')"));
        waitFor("the page's last console line", [&] { return consoleLines_ > before && lastLine_ == "the end of the test"; });
    }

    // Starts a step: the waits from here on share a new deadline, and a missed one names the step.
    void step(const std::string& name)
    {
        step_ = name;
        deadline_ = QDeadlineTimer(stepDeadlineMs);
    }

    // Runs the event loop until `done` holds. When the step's deadline passes first: false, and a fatal
    // failure naming the step and `what` (test bodies stop on `HasFatalFailure()`).
    bool waitFor(const std::string& what, const std::function<bool()>& done)
    {
        if (testsupport::waitUntil(done, int(std::max<qint64>(0, deadline_.remainingTime())))) return true;
        [&] { FAIL() << step_ << ": " << what << " did not come within " << stepDeadlineMs / 1000 << " s"; }();
        return false;
    }

    // An error the page may report during this test: one whose message contains `part`.
    void expectPageError(const QString& part) { expectedErrors_.push_back(part); }
    // The page's error lines so far, expected ones included.
    const std::vector<QString>& pageErrors() const { return pageErrors_; }

    template <class Kind>
    int count() const
    {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [](const FullScreenWebView::Message& m) { return std::holds_alternative<Kind>(m.value); }));
    }

    template <class Kind>
    const Kind* last() const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (auto* k = std::get_if<Kind>(&it->value)) return k;
        return nullptr;
    }

    ScriptAnswer evaluate(const QString& script)
    {
        // Held apart from this frame: an answer that comes after the deadline must find it still there.
        auto answer = std::make_shared<std::optional<ScriptAnswer>>();
        web->evaluate(script, [answer](const ScriptAnswer& a) { *answer = a; });
        waitFor("the answer to " + script.left(200).toStdString(), [&] { return answer->has_value(); });
        return answer->value_or(ScriptAnswer::failure("no answer in time"));
    }

    // What the view shows once the host has every change the page made before this call: the page
    // turns a dot in its top-left corner to the other of two colours, and a snapshot counts only once it
    // shows that colour. The two are near black and alike in luminance, so that comparing two
    // snapshots never counts the dot as a difference that stands out.
    QImage shownFrame()
    {
        const QColor mark = ++frames_ % 2 ? QColor(0, 0, 0) : QColor(0, 0, 64);
        evaluate(QStringLiteral("(() => { let m = document.getElementById('page-test-frame');"
                                " if (!m) { m = document.createElement('div'); m.id = 'page-test-frame';"
                                " m.style.cssText = 'position: fixed; left: 0; top: 0; width: 1px; height: 1px;"
                                " z-index: 2147483647; pointer-events: none';"
                                " document.documentElement.appendChild(m); }"
                                " m.style.background = '%1'; })()")
                     .arg(mark.name()));
        const bool shown = waitFor("a frame with the page's latest drawing", [&] {
            const QImage corner = web->snapshot(QRect(0, 0, 1, 1));
            if (corner.isNull()) return false;
            const QColor c = corner.pixelColor(0, 0);
            return c.alpha() == 255 && std::abs(c.blue() - mark.blue()) < 16 && c.red() < 16 && c.green() < 16;
        });
        return shown ? web->snapshot() : QImage();
    }

    // Writes a drawing to the sheets folder, lightly compressed: a full-size drawing at twice the scale
    // takes longer to compress by default than the page takes to draw it.
    static void saveSheet(const QImage& image, const QString& name) { image.save(testsupport::sheetPath(name), "PNG", 80); }

    std::unique_ptr<FullScreenWebView> host;
    WebPageView* web = nullptr;
    std::vector<FullScreenWebView::Message> messages;

private:
    void heard(const ConsoleLine& line)
    {
        ++consoleLines_;
        lastLine_ = line.message;
        if (line.level != ConsoleLine::Level::error) return;
        pageErrors_.push_back(line.message);
        const bool expected = std::any_of(expectedErrors_.begin(), expectedErrors_.end(),
                                          [&](const QString& part) { return line.message.contains(part); });
        if (!expected) {
            ADD_FAILURE() << "the page reported an error: " << line.message.toStdString() << " (" << line.source.toStdString()
                          << ":" << line.line << ")";
        }
    }

    std::string step_;
    QDeadlineTimer deadline_{stepDeadlineMs};
    std::vector<QString> expectedErrors_;
    std::vector<QString> pageErrors_;
    int frames_ = 0;
    qsizetype consoleLines_ = 0;
    QString lastLine_;
};
