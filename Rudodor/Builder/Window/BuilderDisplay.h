#pragma once
// The builder's preview stands for the display its window is on: `BuilderDisplayReader` follows that
// display (the window moving to another screen, the screen's size or panels changing, screens coming
// and going) and reports it in a later turn of the event loop, never from inside a view update;
// `DesktopPictureLoader` finds that display's desktop picture and decodes it off the main thread.

#include "Screens.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>
#include <vector>

class BuilderDisplayReader final : public QObject {
public:
    using Changed = std::function<void(const std::optional<DisplayScreen>&)>;
    // `screens` lists the displays (the system's by default).
    explicit BuilderDisplayReader(Changed changed, std::function<std::vector<DisplayScreen>()> screens = {});

    // The widget that shows the builder: the reader follows its window's screen.
    void attach(QWidget* host);
    // Asks for a report in a later turn of the event loop.
    void reportScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void followScreen(QScreen* screen);

    Changed changed_;
    std::function<std::vector<DisplayScreen>()> screens_;
    QPointer<QWidget> host_;
    QPointer<QWidget> top_;
    QPointer<QWindow> window_;
    QPointer<QScreen> screen_;
    QMetaObject::Connection windowScreen_;
    std::vector<QMetaObject::Connection> screenSignals_;
};

class DesktopPictureLoader final : public QObject {
public:
    // The path of a display's desktop picture, given the display and its place among the screens (the
    // primary first); runs off the main thread (it may ask the desktop's tools).
    using PathFor = std::function<std::optional<QString>(const DisplayScreen&, int place)>;
    explicit DesktopPictureLoader(PathFor pathFor, std::function<std::vector<DisplayScreen>()> screens = {});
    ~DesktopPictureLoader() override;

    // The picture of the display with this id, decoded no larger than the display's pixels; a newer
    // load or `cancel` drops what an older one finds. `done` runs on the main thread.
    void load(std::optional<quint32> displayID, std::function<void(std::optional<QImage>)> done);
    void cancel();

    // The picture upright, its longer side at most `maxPixels`; nothing when it can't be read.
    static std::optional<QImage> decode(const QString& path, int maxPixels);

private:
    PathFor pathFor_;
    std::function<std::vector<DisplayScreen>()> screens_;
    quint64 generation_ = 0;
};
