#pragma once
// GNOME's settings tool as the program finds it: a "gsettings" of the test's own first on PATH, with
// the session named GNOME, keeping each key's printed value in a file. It can hold every call until
// the test lets it go, as a tool that takes its time does.

#include "../Foundation/tests/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class FakeGsettings {
public:
    FakeGsettings()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("bin"));
        QDir(dir_.path()).mkpath(QStringLiteral("keys"));
        const QString tool = dir_.filePath(QStringLiteral("bin/gsettings"));
        QFile file(tool);
        file.open(QIODevice::WriteOnly);
        file.write(R"(#!/bin/sh
root="$(dirname "$0")/.."
if [ -e "$root/hold" ]; then
    while [ ! -e "$root/go" ]; do sleep 0.02; done
fi
case "$1" in
get) [ -e "$root/keys/$2 $3" ] || { echo "No such key “$3”" >&2; exit 1; }
     cat "$root/keys/$2 $3" ;;
set) printf '%s\n' "$4" > "$root/keys/$2 $3" ;;
*) exit 1 ;;
esac
echo "$*" >> "$root/answered"
)");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_.set("PATH", (dir_.filePath(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH")).toUtf8());
        environment_.set("XDG_CURRENT_DESKTOP", QByteArray("GNOME"));
        set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), QStringLiteral("'default'"));
    }

    // The key's value as gsettings prints it ("'file:///a.jpg'", "'zoom'").
    void set(const QString& schema, const QString& key, const QString& printed)
    {
        QFile file(keyFile(schema, key));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(printed.toUtf8() + '\n');
    }
    QString get(const QString& schema, const QString& key) const
    {
        QFile file(keyFile(schema, key));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    void background(const QString& key, const QString& printed) { set(QStringLiteral("org.gnome.desktop.background"), key, printed); }
    QString background(const QString& key) const { return get(QStringLiteral("org.gnome.desktop.background"), key); }

    // Every call waits from now until `release`.
    void hold() { touch(QStringLiteral("hold")); }
    void release() { touch(QStringLiteral("go")); }
    // The calls that were answered, in order ("get <schema> <key>", "set …").
    QStringList answered() const
    {
        QFile file(dir_.filePath(QStringLiteral("answered")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString keyFile(const QString& schema, const QString& key) const { return dir_.filePath(QStringLiteral("keys/") + schema + u' ' + key); }
    void touch(const QString& name)
    {
        QFile file(dir_.filePath(name));
        file.open(QIODevice::WriteOnly);
    }

    QTemporaryDir dir_;
    ScopedEnvironment environment_;
};
