#pragma once
// Where the saver draws, from its command line and environment. As a module of the X screen saver
// it draws into the window the screen saver names: "-window-id <id>" (its settings' preview), or with
// "-root" the window in XSCREENSAVER_WINDOW, else the root window. Without either it is a window of
// its own over the whole screen, for a look at it outside the screen saver.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>

struct SaverTarget {
    enum class Kind { window, fullScreen } kind = Kind::fullScreen;
    quint32 window = 0;

    bool operator==(const SaverTarget&) const = default;

    // `arguments` without the program's name; options the screen saver passes to every module and
    // that the saver has no use for are ignored. The error says what is wrong.
    static std::expected<SaverTarget, QString> from(const QStringList& arguments, const QByteArray& screenSaverWindow, quint32 root);
    // "0x2a00007" or "44040199"; nothing else.
    static std::optional<quint32> windowID(const QString& text);
};
