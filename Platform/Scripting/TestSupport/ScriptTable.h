#pragma once
// A script engine that answers from tables, for tests of every script user without players or a bus.
// Enveloped scripts are looked up by the application and body, any other text by the whole text.
// Each entry holds a queue of outcomes: every run takes the next, the last one repeats.

#include "ScriptEngine.h"

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <vector>

class ScriptTable final : public ScriptEngine {
public:
    using Outcome = std::expected<ScriptValue, ScriptError>;

    // Answers for a body sent to an application (any time-out).
    ScriptTable& answer(const QString& bundleID, const QString& body, std::vector<Outcome> outcomes);
    ScriptTable& answer(const QString& bundleID, const QString& body, Outcome outcome)
    {
        return answer(bundleID, body, std::vector<Outcome>{std::move(outcome)});
    }
    // Answers for a whole script text.
    ScriptTable& answerSource(const QString& source, std::vector<Outcome> outcomes);
    // The permission test's answers for an application; 0 (granted) when none were given.
    ScriptTable& permission(const QString& bundleID, std::vector<int> statuses);

    // Every text compiled and every text run, in order; and the permission questions as
    // "bundleID" or "bundleID?" when the user could be asked.
    QStringList compiled() const;
    QStringList executed() const;
    QStringList permissionQuestions() const;
    // How often a body was run for an application.
    int runs(const QString& bundleID, const QString& body) const;
    void clearRecords();

    std::expected<std::shared_ptr<const CompiledScript>, ScriptError> compile(const QString& source) const override;
    int permissionToAutomate(const QString& bundleID, bool askUserIfNeeded) const override;

    static Outcome text(const QString& value) { return ScriptValue::text(value); }
    static Outcome list(ScriptValue::List items) { return ScriptValue::list(std::move(items)); }
    static Outcome error(int number) { return std::unexpected(ScriptError{number, std::nullopt}); }

private:
    friend class ScriptTableScript;
    Outcome next(const QString& key, const QString& source) const;

    struct Entry {
        std::vector<Outcome> outcomes;
        std::size_t taken = 0;
    };
    mutable std::mutex mutex_;
    mutable std::map<QString, Entry> entries_;
    mutable std::map<QString, Entry> permissions_;
    mutable QStringList compiled_, executed_, permissionQuestions_;
};
