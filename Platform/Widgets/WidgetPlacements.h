#pragma once
// The desktop widgets the user has placed: kind, family, where and on which screen. The widget host
// keeps them in "$XDG_CONFIG_HOME/rudodor/widgets.json"; the main program reads the file to know
// whether the host must run.

#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

struct PlacedWidget {
    QString id;        // stays the same across runs, so a move or a removal finds its widget
    QString kind;      // "OrvoWidget", "OrvoPlayPause", ...
    QString family;    // "systemSmall", "systemMedium", "systemLarge", "systemExtraLarge", or "control"
    QPointF position;  // the window's top-left corner, in points from the top-left of its screen
    QString screen;    // the screen's name as the window system gives it; empty for the primary screen

    QJsonObject toJson() const;
    // Nothing when a required key is missing or has the wrong type.
    static std::optional<PlacedWidget> fromJson(const QJsonObject& object);

    bool operator==(const PlacedWidget&) const = default;
};

namespace WidgetPlacements {

// The family recorded for a control (a small round button rather than a widget).
inline QString controlFamily() { return QStringLiteral("control"); }

// "$XDG_CONFIG_HOME/rudodor/widgets.json"
QString defaultPath();

struct Loaded {
    std::vector<PlacedWidget> widgets;
    // Where a damaged file was moved, so that nothing overwrites what the user had placed.
    std::optional<QString> keptAside;
};

// Never fails: a missing file is no widgets; a damaged one is no widgets too, and is renamed aside
// ("widgets.json.damaged-<time>") where a person can still recover it. Single entries that cannot be
// read are skipped.
Loaded load(const QString& path);

// Replaces the file whole (mode 0600), creating its private folder when needed.
std::expected<void, QString> save(const QString& path, const std::vector<PlacedWidget>& widgets);

// Whether the file holds at least one readable placement; never moves anything.
bool anyPlaced(const QString& path);

}  // namespace WidgetPlacements
