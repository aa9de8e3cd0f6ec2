#pragma once
// Keeps "fullscreen-scene.txt" in the shared folder equal to the main program's "fullScreenScene"
// setting, so the screen saver shows the scene the user chose.

#include "Store/SharedStore.h"

#include <QString>

#include <optional>

class UserDefaults;

class SceneMirror {
public:
    SceneMirror(SharedStore store, UserDefaults& defaults);

    static QString sceneKey();      // "fullScreenScene"
    static QString defaultScene();  // "colorfield"

    // One pass: writes the file only when the setting changed since the last pass and the file differs.
    void sync();
    // A pass now and one after every change of the settings.
    void start();

private:
    SharedStore store_;
    UserDefaults& defaults_;
    std::optional<QString> lastMirroredScene_;
};
