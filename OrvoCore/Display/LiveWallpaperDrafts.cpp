/*
 * Decides which builder sections a look allows and keeps the undo history as two stacks of steps,
 * each with the whole draft before and after. A drag is held as pending by `begin` and becomes a
 * single step in `end`. Undo and redo move a step from one stack to the other and return the draft
 * for the caller to put in place.
 */
#include "Display/LiveWallpaperDrafts.h"

namespace LiveWallpaper {

QString rawValue(BuilderItem item) { return json::rawValue(item); }

std::optional<BuilderItem> builderItemFromRawValue(const QString& raw)
{
    if (raw == QLatin1StringView("turntable") || raw == QLatin1StringView("Arm") || raw == QLatin1StringView("arm"))
        return BuilderItem::turntable;
    return json::fromRawValue<BuilderItem>(raw);
}

const std::vector<BuilderItem>& allBuilderItems()
{
    static const std::vector<BuilderItem> items = json::allCases<BuilderItem>();
    return items;
}

std::optional<QString> unavailableReason(BuilderItem item, const QString& look, const Custom& custom)
{
    if (look.startsWith(QStringLiteral("lamplight-"))) {
        // Checking the setting alone is enough, as `ownParts` gives no look an ink-paper desk of
        // its own.
        if (custom.desk() != Custom::Desk::inkpaper) return std::nullopt;
        if (item == BuilderItem::mat) return QStringLiteral("The paper is the mat in Ink & Paper.");
        if (item == BuilderItem::lamp) return QStringLiteral("Ink & Paper has no lamp.");
        return std::nullopt;
    }
    if (item == BuilderItem::lamp && look.startsWith(QStringLiteral("picture-")))
        return QStringLiteral("Your Wallpaper has no lamp.");
    return std::nullopt;
}

std::optional<DraftHistory::Change> DraftHistory::undoName() const
{
    return past_.empty() ? std::nullopt : std::optional(past_.back().name);
}

std::optional<DraftHistory::Change> DraftHistory::redoName() const
{
    return future_.empty() ? std::nullopt : std::optional(future_.back().name);
}

void DraftHistory::begin(const Draft& draft, Change name)
{
    // A second `begin` during a drag is ignored, so the step still starts from the first draft.
    if (!pending_) pending_ = Pending{draft, name};
}

bool DraftHistory::record(const Draft& from, const Draft& to, Change name)
{
    if (pending_ || from == to) return false;
    past_.push_back({from, to, name});
    // The undone steps started from a state that this change has replaced, so they can't be
    // redone.
    future_.clear();
    return true;
}

bool DraftHistory::end(const Draft& draft)
{
    if (!pending_) return false;
    const Pending started = std::move(*pending_);
    // Must be cleared before `record`, which refuses while a change is pending.
    pending_.reset();
    return record(started.draft, draft, started.name);
}

std::optional<Draft> DraftHistory::undo()
{
    if (pending_ || past_.empty()) return std::nullopt;
    future_.push_back(std::move(past_.back()));
    past_.pop_back();
    return future_.back().before;
}

std::optional<Draft> DraftHistory::redo()
{
    if (pending_ || future_.empty()) return std::nullopt;
    past_.push_back(std::move(future_.back()));
    future_.pop_back();
    return past_.back().after;
}

}  // namespace LiveWallpaper
