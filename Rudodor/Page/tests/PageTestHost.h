#pragma once
// The real turntable page from the resource folder inside the native host, rendering off screen, for
// the page's tests: what the page posted, and evaluations that wait for their answer.

#include "FullScreenWebView.h"
#include "TestSupport.h"
#include "WebPageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class PageTestHost : public ::testing::Test {
protected:
    void open(const QSize& size = QSize(640, 400))
    {
        host = std::make_unique<FullScreenWebView>(
            FullScreenWebView::Configure{}, [this](const FullScreenWebView::Message& m) { messages.push_back(m); },
            FullScreenWebView::pageFile(), [this, size](const PageConfiguration& configuration) {
                auto view = std::make_unique<WebPageView>(configuration);
                view->renderOffScreen(size);
                web = view.get();
                return view;
            });
        ASSERT_TRUE(host->page().has_value()) << "the page is not in the resource folder";
        ASSERT_TRUE(testsupport::waitUntil([&] { return count<FullScreenWebView::Message::Ready>() > 0; }, 15000));
    }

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
        std::optional<ScriptAnswer> answer;
        web->evaluate(script, [&](const ScriptAnswer& a) { answer = a; });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 10000)) << script.left(200).toStdString();
        return answer.value_or(ScriptAnswer::failure("no answer in time"));
    }

    std::unique_ptr<FullScreenWebView> host;
    WebPageView* web = nullptr;
    std::vector<FullScreenWebView::Message> messages;
};
