#include "FreedMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <malloc.h>

namespace FreedMemory {

void giveBack() { malloc_trim(0); }

void giveBackSoon(int delayMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return giveBack();
    // One timer, restarted by each call: a burst of releases costs one trim.
    static QPointer<QTimer> later;
    if (!later) {
        later = new QTimer(app);
        later->setSingleShot(true);
        QObject::connect(later.data(), &QTimer::timeout, &giveBack);
    }
    later->start(delayMs);
}

}  // namespace FreedMemory
