#pragma once
// The now-playing helper's three files: the script the interpreter runs, the folder holding the
// reader, and the program that checks whether the session bus can be read. The names are the
// helper's own; the application carries the files among its resources and runs only copies of them.

#include <QString>
#include <QStringList>

struct NowPlayingParts {
    QString script;
    QString framework;
    QString testClient;

    // The script's name is its base name and this extension.
    static QString scriptBaseName() { return QStringLiteral("nowplaying-helper"); }
    static QString scriptExtension() { return QStringLiteral("pl"); }
    static QString frameworkName() { return QStringLiteral("NowPlayingReader.framework"); }
    static QString testClientName() { return QStringLiteral("nowplaying-test"); }
    // Where the framework and the test program lie among the resources.
    static QString frameworksFolder() { return QStringLiteral("Frameworks"); }
    static QString helpersFolder() { return QStringLiteral("Helpers"); }

    // The last path component of an address given as text ("/a/b/" names "b").
    static QString lastPathComponent(const QString& path);
    // A name appended to a folder's address, as a clean path.
    static QString appending(const QString& folder, const QString& name);

    // The same files directly in `folder`, each under its own last path component.
    NowPlayingParts in(const QString& folder) const;
    // The helper's own files directly in `folder`, named as the helper names them.
    static NowPlayingParts named(const QString& folder);

    // What the watchdog hands the interpreter: the three paths, then the command with its options.
    QStringList arguments(const QStringList& command) const { return QStringList{script, framework, testClient} + command; }

    bool operator==(const NowPlayingParts&) const = default;
};
