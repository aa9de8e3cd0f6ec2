/*
 * Runs a callable on a reserved pool thread, or inline, and returns once it has finished.
 */
#include "PoolThread.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace layers {

void onReservedPoolThread(const std::function<void()>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    // startOnReservedThread uses up this reservation, so no releaseThread follows.
    pool->reserveThread();
    pool->startOnReservedThread([&] {
        work();
        done.release();
    });
    done.acquire();
}

}  // namespace layers
