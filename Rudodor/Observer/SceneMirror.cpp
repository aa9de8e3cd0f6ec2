/*
 * Copies one setting into the shared store: sync() compares and writes, and start() runs it once,
 * then again whenever the settings folder changes.
 */
#include "SceneMirror.h"

#include "UserDefaults.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

SceneMirror::SceneMirror(SharedStore store, UserDefaults& defaults) : store_(std::move(store)), defaults_(defaults) {}

QString SceneMirror::sceneKey() { return QStringLiteral("fullScreenScene"); }
QString SceneMirror::defaultScene() { return QStringLiteral("colorfield"); }

void SceneMirror::sync()
{
    const QString scene = defaults_.stringForKey(sceneKey()).value_or(defaultScene());
    // The folder also reports changes to other settings; this returns before the store is read for
    // those.
    if (lastMirroredScene_ == scene) return;
    const auto current = store_.loadFullScreenScene();
    if (!current || *current != scene) (void)store_.saveFullScreenScene(scene);
    lastMirroredScene_ = scene;
}

void SceneMirror::start()
{
    // Runs first, since the watcher only reports later changes.
    sync();
    // The settings file is replaced whole on every change, so its folder is watched.
    auto* watcher = new QFileSystemWatcher;
    const QFileInfo file(defaults_.filePath());
    watcher->addPath(file.absolutePath());
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, [this] { sync(); });
}
