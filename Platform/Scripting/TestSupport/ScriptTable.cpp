/*
 * Plays back prepared outcomes and records what was asked. compile finds the entry for a text and
 * hands out a script, whose execute comes back to the table through next to take an outcome;
 * permissionToAutomate draws on a second table in the same way. One mutex guards both tables and
 * the three records. A text must be given its answers before it is compiled, and the table must
 * outlive the scripts it hands out.
 */
#include "ScriptTable.h"

#include "AppleScriptText.h"

namespace {

// The separator keeps the two parts apart: "a" with "bc" and "ab" with "c" would otherwise share a
// key.
QString keyFor(const QString& bundleID, const QString& body) { return bundleID + QLatin1Char('\x1f') + body; }

QString keyForSource(const QString& source)
{
    if (const auto e = AppleScriptText::envelope(source)) return keyFor(e->bundleID, e->body);
    return source;
}

}  // namespace

class ScriptTableScript final : public CompiledScript {
public:
    // Holds the table by reference and no outcome of its own, so two scripts compiled from one
    // text draw on the same queue.
    ScriptTableScript(const ScriptTable& table, QString key, QString source)
        : table_(table), key_(std::move(key)), source_(std::move(source))
    {
    }
    std::expected<ScriptValue, ScriptError> execute() const override { return table_.next(key_, source_); }

private:
    const ScriptTable& table_;
    QString key_, source_;
};

ScriptTable& ScriptTable::answer(const QString& bundleID, const QString& body, std::vector<Outcome> outcomes)
{
    std::lock_guard lock(mutex_);
    // Answering a body again replaces its entry and starts at the first new outcome, however far
    // the old queue had run.
    entries_[keyFor(bundleID, body)] = Entry{std::move(outcomes), 0};
    return *this;
}

ScriptTable& ScriptTable::answerSource(const QString& source, std::vector<Outcome> outcomes)
{
    std::lock_guard lock(mutex_);
    entries_[keyForSource(source)] = Entry{std::move(outcomes), 0};
    return *this;
}

ScriptTable& ScriptTable::permission(const QString& bundleID, std::vector<int> statuses)
{
    std::vector<Outcome> outcomes;
    for (int s : statuses) outcomes.push_back(ScriptValue::integer(s));
    std::lock_guard lock(mutex_);
    permissions_[bundleID] = Entry{std::move(outcomes), 0};
    return *this;
}

QStringList ScriptTable::compiled() const
{
    std::lock_guard lock(mutex_);
    return compiled_;
}

QStringList ScriptTable::executed() const
{
    std::lock_guard lock(mutex_);
    return executed_;
}

QStringList ScriptTable::permissionQuestions() const
{
    std::lock_guard lock(mutex_);
    return permissionQuestions_;
}

int ScriptTable::runs(const QString& bundleID, const QString& body) const
{
    const QString key = keyFor(bundleID, body);
    std::lock_guard lock(mutex_);
    int n = 0;
    // The record holds whole texts, so each is reduced to its key again before it is compared.
    for (const QString& source : executed_)
        if (keyForSource(source) == key) ++n;
    return n;
}

void ScriptTable::clearRecords()
{
    // Only the records are emptied; answers stay, and their queues keep their place.
    std::lock_guard lock(mutex_);
    compiled_.clear();
    executed_.clear();
    permissionQuestions_.clear();
}

std::expected<std::shared_ptr<const CompiledScript>, ScriptError> ScriptTable::compile(const QString& source) const
{
    const QString key = keyForSource(source);
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, so a text that fails to compile is listed too.
    compiled_ << source;
    // A text nobody answers stands for a script that does not compile.
    if (!entries_.contains(key)) return std::unexpected(ScriptError{std::nullopt, QStringLiteral("no answer for this script")});
    return std::make_shared<ScriptTableScript>(*this, key, source);
}

ScriptTable::Outcome ScriptTable::next(const QString& key, const QString& source) const
{
    std::lock_guard lock(mutex_);
    executed_ << source;
    Entry& entry = entries_[key];
    // Also keeps size() - 1 below from wrapping around on an empty queue.
    if (entry.outcomes.empty()) return ScriptValue::missing();
    // With two outcomes, successive runs take index 0, 1, 1 and so on.
    const std::size_t index = std::min(entry.taken, entry.outcomes.size() - 1);
    ++entry.taken;
    return entry.outcomes[index];
}

int ScriptTable::permissionToAutomate(const QString& bundleID, bool askUserIfNeeded) const
{
    std::lock_guard lock(mutex_);
    permissionQuestions_ << (askUserIfNeeded ? bundleID + QLatin1Char('?') : bundleID);
    auto it = permissions_.find(bundleID);
    if (it == permissions_.end() || it->second.outcomes.empty()) return 0;
    Entry& entry = it->second;
    const std::size_t index = std::min(entry.taken, entry.outcomes.size() - 1);
    ++entry.taken;
    // Both dereferences hold because permission() stores nothing but integer values.
    return int(*entry.outcomes[index]->int32Value());
}
