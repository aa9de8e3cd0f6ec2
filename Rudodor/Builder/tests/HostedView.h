#pragma once
// A view shown in a window host under the offscreen platform, with clicks and keys sent as the
// window system would send them.

#include <View.h>
#include <WindowHost.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace buildertest {

struct HostedView {
    std::unique_ptr<views::WindowHost> host = std::make_unique<views::WindowHost>();

    HostedView(const views::View& view, QSize size)
    {
        host->resize(size);
        host->setView(view);
        host->show();
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i) host->updateNow();
    }
    void click(QPointF at)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(host.get(), &e);
        }
        settle();
    }
    // Whether the host took the key.
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(host.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(host.get(), &release);
        settle();
        return press.isAccepted();
    }
};

}  // namespace buildertest
