/*
 * Replies are picked when a script is evaluated but handed over by a timer, so even with a delay
 * of 0 no callback runs inside the call that asked. Plain snapshots return at once.
 */
#include "ScriptedPageView.h"

#include <QPointer>
#include <QTimer>

void ScriptedPageView::answer(const QString& script, ScriptAnswer answer) { answers_[script].push_back(std::move(answer)); }

void ScriptedPageView::load(const QUrl& url)
{
    loads_.push_back(url);
    url_ = url;
}

void ScriptedPageView::evaluate(const QString& script, Answer answer)
{
    evaluations_.append(script);
    std::optional<ScriptAnswer> reply;
    if (auto it = answers_.find(script); it != answers_.end() && !it->second.empty()) {
        reply = it->second.front();
        // The front goes only while another waits behind it: with A and B queued, three calls get
        // A, B, B.
        if (it->second.size() > 1) it->second.pop_front();
    } else if (others_) {
        reply = others_(script);
    }
    // A call without a callback has still used up its queued answer by here.
    if (!reply || !answer) return;
    QPointer<ScriptedPageView> self(this);
    QTimer::singleShot(answerDelayMs_, this, [self, answer, value = *reply] {
        if (!self) return;
        ++self->answersGiven_;
        answer(value);
    });
}

QImage ScriptedPageView::snapshot(const QRect& rect)
{
    if (rect.isNull() || snapshot_.isNull()) return snapshot_;
    return snapshot_.copy(rect);
}

void ScriptedPageView::snapshotNextFrame(const QRectF& rect, ImageDone done)
{
    QPointer<ScriptedPageView> self(this);
    QTimer::singleShot(answerDelayMs_, this, [self, rect, done] {
        if (!self) return;
        // Swapped in when the timer fires, so a plain snapshot taken before then still shows the
        // old frame.
        if (self->nextFrame_) self->snapshot_ = *std::exchange(self->nextFrame_, std::nullopt);
        const QImage& frame = self->snapshot_;
        if (frame.isNull() || rect.isNull()) return done(frame);
        // At ratio 2, x from 0.25 to 10.25 becomes 0.5 to 20.5 and is widened to pixels 0 to 21.
        QImage part = frame.copy(devicePixels(rect, frame.devicePixelRatio()));
        part.setDevicePixelRatio(frame.devicePixelRatio());
        done(part);
    });
}
