#pragma once
// Small helpers the deck's sources share: frames, turns, and work done off the main thread.

#include "Layer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRectF>
#include <QThreadPool>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace deck {

// Places a layer so that, untransformed, it covers `frame` of its superlayer.
inline void setFrame(layers::Layer& layer, const QRectF& frame)
{
    layer.setBounds(QRectF(0, 0, frame.width(), frame.height()));
    const QPointF a = layer.anchorPoint();
    layer.setPosition({frame.x() + a.x() * frame.width(), frame.y() + a.y() * frame.height()});
}

inline QRectF frameOf(const layers::Layer& layer)
{
    const QRectF b = layer.bounds();
    const QPointF a = layer.anchorPoint();
    return {layer.position().x() - a.x() * b.width(), layer.position().y() - a.y() * b.height(), b.width(), b.height()};
}

inline QMatrix4x4 turn(double radians)
{
    QMatrix4x4 m;
    m.rotate(float(radians * 180 / M_PI), 0, 0, 1);
    return m;
}

// Tests only: runs on the worker once its work is done, just before the result is handed to the main
// thread, with the object the result is posted to.
inline std::function<void(QObject* receiver)>& beforeHandOver()
{
    static std::function<void(QObject*)> hook;
    return hook;
}

// Runs `work` on the pool and gives its result to `done` on the main thread while `owner` lives.
// The owner may be destroyed on the main thread at any moment while the work runs, so the worker never
// looks at it: the result goes to the application object, and the owner is asked for on the main
// thread, where it cannot go away between the question and `done`.
template <class R>
void offMain(QObject* owner, std::function<R()> work, std::function<void(R)> done)
{
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<R>(work());
        QObject* receiver = QCoreApplication::instance();
        if (!receiver) return;
        if (beforeHandOver()) beforeHandOver()(receiver);
        QMetaObject::invokeMethod(receiver, [guard, result, done = std::move(done)] {
            if (guard) done(std::move(*result));
        }, Qt::QueuedConnection);
    });
}

}  // namespace deck
