/*
 * Follows the display a widget is on and loads that display's desktop picture. The reader tracks a
 * chain from host to top-level widget, native window and screen, and moves its connections
 * whenever a link changes; each change ends in reportScreen, which looks the screen up by name and
 * passes it on. The loader finds a display by id, then locates and decodes its picture on a worker
 * thread. A generation counter ties each result to its request, so only the latest one is
 * delivered.
 */
#include "BuilderDisplay.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// Replaces an empty function with the system's list, so both classes can call screens_ without
// testing it.
std::function<std::vector<DisplayScreen>()> orSystem(std::function<std::vector<DisplayScreen>()> screens)
{
    return screens ? std::move(screens) : std::function<std::vector<DisplayScreen>()>(&Screens::current);
}

}  // namespace

// ---- Display reader -------------------------------------------------------------------------------

BuilderDisplayReader::BuilderDisplayReader(Changed changed, std::function<std::vector<DisplayScreen>()> screens)
    : changed_(std::move(changed)), screens_(orSystem(std::move(screens)))
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { reportScreen(); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { reportScreen(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { reportScreen(); });
}

// The top-level widget is looked up only here, so the host must already be in its window. Passing
// null removes the filter and lets follow drop the window and screen connections.
void BuilderDisplayReader::attach(QWidget* host)
{
    if (host == host_) return;
    if (top_) top_->removeEventFilter(this);
    host_ = host;
    top_ = host ? host->window() : nullptr;
    if (top_) top_->installEventFilter(this);
    follow();
    reportScreen();
}

bool BuilderDisplayReader::eventFilter(QObject* watched, QEvent* event)
{
    // The native window exists only once the widget is shown; it may also be made anew.
    if (watched == top_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
        follow();
        reportScreen();
    }
    // The base class returns false, so the watched widget still gets its events.
    return QObject::eventFilter(watched, event);
}

void BuilderDisplayReader::follow()
{
    QWindow* window = top_ ? top_->windowHandle() : nullptr;
    if (window != window_) {
        disconnect(windowScreen_);
        window_ = window;
        if (window) {
            windowScreen_ = connect(window, &QWindow::screenChanged, this, [this](QScreen* s) {
                followScreen(s);
                reportScreen();
            });
        }
    }
    // Runs even when the window is the same one, since its screen may have changed in the
    // meantime.
    followScreen(window ? window->screen() : nullptr);
}

void BuilderDisplayReader::followScreen(QScreen* screen)
{
    if (screen == screen_) return;
    // The old screen's connections must go first, or changes on a display the window has left
    // would still cause reports.
    for (const auto& c : screenSignals_) disconnect(c);
    screenSignals_.clear();
    screen_ = screen;
    if (!screen) return;
    const auto report = [this] { reportScreen(); };
    screenSignals_.push_back(connect(screen, &QScreen::geometryChanged, this, report));
    screenSignals_.push_back(connect(screen, &QScreen::availableGeometryChanged, this, report));
    screenSignals_.push_back(connect(screen, &QScreen::logicalDotsPerInchChanged, this, report));
}

void BuilderDisplayReader::reportScreen()
{
    // Later: the builder's state changes outside whatever update is running now.
    QTimer::singleShot(0, this, [this] {
        if (!host_ || !window_ || !window_->screen()) return;
        const QString name = window_->screen()->name();
        const auto all = screens_();
        const auto it = std::find_if(all.begin(), all.end(), [&](const DisplayScreen& s) { return s.name == name; });
        if (it != all.end()) changed_(*it);
    });
}

// ---- Desktop picture ------------------------------------------------------------------------------

DesktopPictureLoader::DesktopPictureLoader(PathFor pathFor, std::function<std::vector<DisplayScreen>()> screens)
    : pathFor_(std::move(pathFor)), screens_(orSystem(std::move(screens)))
{
}

DesktopPictureLoader::~DesktopPictureLoader() { cancel(); }

// The worker is not stopped; its result no longer matches the counter when it finishes, and done
// is then not called at all.
void DesktopPictureLoader::cancel() { ++generation_; }

void DesktopPictureLoader::load(std::optional<quint32> displayID, std::function<void(std::optional<QImage>)> done)
{
    const quint64 generation = ++generation_;
    const auto all = screens_();
    const auto it = std::find_if(all.begin(), all.end(), [&](const DisplayScreen& s) { return s.displayID == displayID; });
    if (it == all.end() || !pathFor_) {
        done(std::nullopt);
        return;
    }
    const DisplayScreen screen = *it;
    const int place = int(it - all.begin());
    // The longer side in device pixels, rounded up: a 1440 by 900 frame at scale 2 gives 2880.
    const int maxPixels = int(std::ceil(std::max(screen.frame.width(), screen.frame.height()) * screen.backingScale));
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    // Connected before setFuture so that a quick worker's finished signal can't be missed. The
    // watcher is a child of the loader and goes with it, while the worker holds only copies and
    // never touches the loader.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, done = std::move(done)] {
        watcher->deleteLater();
        // A newer display, or the builder gone, drops what an older load found.
        if (generation != generation_) return;
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([pathFor = pathFor_, screen, place, maxPixels]() -> std::optional<QImage> {
        const auto path = pathFor(screen, place);
        if (!path) return std::nullopt;
        return decode(*path, maxPixels);
    }));
}

std::optional<QImage> DesktopPictureLoader::decode(const QString& path, int maxPixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return std::nullopt;
    QSize size = reader.size();
    // The orientation may turn the picture a quarter: its longer side is what counts either way.
    if (size.isValid() && maxPixels > 0 && std::max(size.width(), size.height()) > maxPixels) {
        // Scaling is set before reading, so a large picture need not be held at full size: 6000 by
        // 4000 with a limit of 2880 becomes 2880 by 1920. Smaller pictures are not enlarged.
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}
