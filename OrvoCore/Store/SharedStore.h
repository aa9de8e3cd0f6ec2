#pragma once
// The handle on the app-group folder through which the three programs exchange their data.
// A plain value: every operation builds a file path from `directory` and touches the file system.

#include "Date.h"

#include <QString>

#include <expected>
#include <optional>

class SharedStore {
public:
    SharedStore() = default;
    explicit SharedStore(QString directory) : directory(std::move(directory)) {}

    QString directory;

    // The path of a file (or folder) directly in the container.
    QString fileURL(const QString& name) const { return directory + QLatin1Char('/') + name; }

    // ---- Player state, theme and cover (store core) ----

    // ---- Deck customisation ----

    // ---- Listening log, play tracking, etching, album notes, singles ----

    // ---- Resting choices, last-played options, setup counts, host markers ----

    // ---- Cover art, colours, recent covers, glow, platter, slipmat ----

    // ---- Command token, automation refusals, helper copies ----

    // The main program's per-launch command token in "command-token": a new one from the secure random
    // source (the write error otherwise), the one a launch listens with, and the one a widget sends with.
    std::expected<QString, QString> newCommandToken() const;
    std::optional<QString> launchCommandToken() const;
    std::optional<QString> loadCommandToken() const;
};
