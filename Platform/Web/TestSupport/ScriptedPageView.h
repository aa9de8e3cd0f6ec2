#pragma once
// A page for tests: answers evaluations from a script of answers, records every call, and posts
// messages or ends its process when the test says so. Answers arrive later on the event loop, like a
// real page's.

#include "PageView.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>

class ScriptedPageView final : public PageView {
    Q_OBJECT
public:
    explicit ScriptedPageView(QObject* parent = nullptr) : PageView(parent) {}

    // The answer to an exact script text; later answers for the same text queue after earlier ones,
    // and the last one stays. A script without an answer gets none at all (it never completes).
    void answer(const QString& script, ScriptAnswer answer);
    // The answer to any script the exact table does not know; unset: no answer.
    void answerOthers(std::function<std::optional<ScriptAnswer>(const QString&)> answer) { others_ = std::move(answer); }

    // What the page received, in order.
    const QStringList& evaluations() const { return evaluations_; }
    const std::vector<QUrl>& loads() const { return loads_; }
    int reloads() const { return reloads_; }
    // How many answers have reached their caller: a test waits on this for a late answer.
    int answersGiven() const { return answersGiven_; }

    // The page posts a message / its process ends / a navigation is tried.
    void post(const QJsonValue& body) { emit messageReceived(body); }
    void endProcess() { emit processEnded(); }
    bool tryNavigation(const QUrl& url) const { return !policy_ || policy_(url); }

    // What the page shows now (its device pixel ratio says at what scale).
    void setSnapshotImage(QImage image) { snapshot_ = std::move(image); }
    // What the page shows once it composites its next frame; until then a grab shows the one before.
    void setNextFrame(QImage image) { nextFrame_ = std::move(image); }
    // Answers come this much later (a slow page).
    void setAnswerDelay(int ms) { answerDelayMs_ = ms; }

    void load(const QUrl& url) override;
    void reload() override { ++reloads_; }
    QUrl url() const override { return url_; }
    void setNavigationPolicy(NavigationPolicy policy) override { policy_ = std::move(policy); }
    void evaluate(const QString& script, Answer answer = {}) override;
    QImage snapshot(const QRect& rect = {}) override;
    void snapshotNextFrame(const QRectF& rect, ImageDone done) override;
    void setAlpha(double alpha) override { alpha_ = alpha; }
    double alpha() const override { return alpha_; }
    void setHidden(bool hidden) override { hidden_ = hidden; }
    bool isHidden() const override { return hidden_; }
    void setDrawn(bool drawn) override { drawn_ = drawn; }
    bool isDrawn() const override { return drawn_; }
    QWidget* widget() override { return nullptr; }

private:
    std::map<QString, std::deque<ScriptAnswer>> answers_;
    std::function<std::optional<ScriptAnswer>(const QString&)> others_;
    QStringList evaluations_;
    std::vector<QUrl> loads_;
    int reloads_ = 0;
    QUrl url_;
    NavigationPolicy policy_;
    QImage snapshot_;
    std::optional<QImage> nextFrame_;
    int answerDelayMs_ = 0;
    int answersGiven_ = 0;
    double alpha_ = 1;
    bool hidden_ = false;
    bool drawn_ = true;
};
