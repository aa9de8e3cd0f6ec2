#pragma once
// The wallpaper builder's model: its sections and why one can't be used with a look, the draft being
// edited, and the undo history of drafts with the names of its steps.

#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperPresets.h"
#include "Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace LiveWallpaper {

enum class BuilderItem { looks, background, lamp, mat, record, turntable };

// The section's name.
QString rawValue(BuilderItem item);
// The six names exactly, and "turntable", "Arm" and "arm" for the turntable section.
std::optional<BuilderItem> builderItemFromRawValue(const QString& raw);
const std::vector<BuilderItem>& allBuilderItems();
// Why the section can't be used with this look and these settings; absent when it can.
std::optional<QString> unavailableReason(BuilderItem item, const QString& look, const Custom& custom);

struct Draft {
    QString look;
    Custom custom;
    std::optional<Preset> origin;  // the preset or saved design it started from

    bool operator==(const Draft&) const = default;
};

class DraftHistory {
public:
    enum class Change { background, mat, record, turntable, arm, lamp, look };

    struct Pending {
        Draft draft;
        Change name;
        bool operator==(const Pending&) const = default;
    };

    std::optional<Change> undoName() const;
    std::optional<Change> redoName() const;
    const std::optional<Pending>& pending() const { return pending_; }

    // A continuous change (a drag) starts; while it runs nothing else is recorded, undone or redone.
    void begin(const Draft& draft, Change name);
    // One finished change; false when a change is pending or nothing changed.
    bool record(const Draft& from, const Draft& to, Change name);
    // Ends the continuous change with the draft it produced; a drag that ends where it began records nothing.
    bool end(const Draft& draft);
    std::optional<Draft> undo();
    std::optional<Draft> redo();

    bool operator==(const DraftHistory&) const = default;

private:
    struct Step {
        Draft before;
        Draft after;
        Change name;
        bool operator==(const Step&) const = default;
    };

    std::vector<Step> past_;    // oldest first
    std::vector<Step> future_;  // the next to redo last
    std::optional<Pending> pending_;
};

}  // namespace LiveWallpaper

ORVO_JSON_ENUM(LiveWallpaper::BuilderItem, {LiveWallpaper::BuilderItem::looks, "Looks"},
               {LiveWallpaper::BuilderItem::background, "Background"}, {LiveWallpaper::BuilderItem::lamp, "Lamp"},
               {LiveWallpaper::BuilderItem::mat, "Mat"}, {LiveWallpaper::BuilderItem::record, "Record"},
               {LiveWallpaper::BuilderItem::turntable, "Turntable"});
ORVO_JSON_ENUM(LiveWallpaper::DraftHistory::Change, {LiveWallpaper::DraftHistory::Change::background, "Background"},
               {LiveWallpaper::DraftHistory::Change::mat, "Mat"},
               {LiveWallpaper::DraftHistory::Change::record, "Record"},
               {LiveWallpaper::DraftHistory::Change::turntable, "Turntable"},
               {LiveWallpaper::DraftHistory::Change::arm, "Arm"}, {LiveWallpaper::DraftHistory::Change::lamp, "Lamp"},
               {LiveWallpaper::DraftHistory::Change::look, "Look"});
