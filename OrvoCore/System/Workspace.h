#pragma once
// Which applications run and where they are installed, asked by their macOS-style bundle identifier.
// On Linux an application runs when its media-player bus name has an owner on the session bus or one
// of its processes belongs to this user, and is installed when its desktop entry exists.

#include <QString>

#include <map>
#include <optional>
#include <set>

class Workspace {
public:
    virtual ~Workspace() = default;

    // Whether at least one copy of the application runs for this user. Never starts it.
    virtual bool isRunning(const QString& bundleIdentifier) const = 0;

    // The file that installs the application (its desktop entry), or nothing when it is not installed.
    virtual std::optional<QString> urlForApplication(const QString& bundleIdentifier) const = 0;

    // Whether the application is installed; by default, whether it has an installing file.
    virtual bool isInstalled(const QString& bundleIdentifier) const { return urlForApplication(bundleIdentifier).has_value(); }

    // The workspace of this desktop session.
    static const Workspace& shared();
};

// A workspace that answers from tables, for tests and previews.
class TableWorkspace : public Workspace {
public:
    std::set<QString> running;
    std::map<QString, QString> locations;

    TableWorkspace& run(const QString& bundleIdentifier)
    {
        running.insert(bundleIdentifier);
        return *this;
    }
    TableWorkspace& install(const QString& bundleIdentifier, const QString& location = QStringLiteral("/installed"))
    {
        locations[bundleIdentifier] = location;
        return *this;
    }

    bool isRunning(const QString& bundleIdentifier) const override { return running.contains(bundleIdentifier); }
    std::optional<QString> urlForApplication(const QString& bundleIdentifier) const override
    {
        const auto it = locations.find(bundleIdentifier);
        if (it == locations.end()) return std::nullopt;
        return it->second;
    }
};
