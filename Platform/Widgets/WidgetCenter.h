#pragma once
// The main program's side of the desktop widgets: asks the widget host to reload timelines and
// controls, and which widgets the user has placed. The host answers on the session bus under a
// well-known name; without a host every request quietly does nothing.

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One placed widget as the host reports it.
struct WidgetInfo {
    QString kind;    // "OrvoWidget", "OrvoLargeWidget", ...
    QString family;  // "systemSmall", "systemMedium", "systemLarge", ...

    bool operator==(const WidgetInfo&) const = default;
};

using WidgetConfigurations = std::expected<std::vector<WidgetInfo>, QString>;

class WidgetCenter {
public:
    using ConfigurationsCompletion = std::function<void(WidgetConfigurations)>;

    virtual ~WidgetCenter() = default;

    virtual void reloadAllTimelines() = 0;
    virtual void reloadTimelines(const QString& ofKind) = 0;
    virtual void reloadAllControls() = 0;
    // The placed widgets; `done` runs later on the main thread. No host: an empty list, not an error.
    virtual void currentConfigurations(ConfigurationsCompletion done) = 0;

    // Where the widget host listens.
    static QString hostBusName();    // "com.brovik.rudodor.WidgetHost"
    static QString objectPath();     // "/com/brovik/rudodor/WidgetCenter"
    static QString interfaceName();  // "com.brovik.rudodor.WidgetCenter"

    // The centre on the session bus, made on first use.
    static WidgetCenter& shared();
};

// Talks to the widget host over a session-bus connection.
class SessionBusWidgetCenter final : public WidgetCenter {
public:
    explicit SessionBusWidgetCenter(QDBusConnection connection = QDBusConnection::sessionBus());
    ~SessionBusWidgetCenter() override;

    void reloadAllTimelines() override;
    void reloadTimelines(const QString& ofKind) override;
    void reloadAllControls() override;
    void currentConfigurations(ConfigurationsCompletion done) override;

    // The widget host's process, when it runs and the bus tells. Asked every few seconds while
    // nothing else happens, so the bus is asked only after the host's name changed hands.
    std::optional<qint64> hostProcessID() const;

private:
    void send(const QString& method, const QVariantList& arguments);
    bool hostIsPresent() const;
    // Follows who owns the host's name from the bus's own notices, once asked.
    void watchHost() const;

    QDBusConnection connection_;
    // Belongs to the application, which outlives every use and goes before this process-wide centre.
    mutable QPointer<QDBusServiceWatcher> hostWatch_;
    // The host name's owner as last told ("" for none), and its process once asked for.
    mutable std::optional<QString> hostOwner_;
    mutable std::optional<qint64> hostPid_;
};

// Records every request and answers configurations from a table, for tests.
class TestWidgetCenter final : public WidgetCenter {
public:
    int allTimelineReloads = 0;
    int controlReloads = 0;
    std::vector<QString> kindReloads;
    int configurationQueries = 0;
    WidgetConfigurations configurations = std::vector<WidgetInfo>{};
    // When false, answers wait in `pendingAnswers` until answerPending() runs them.
    bool answersAtOnce = true;
    std::vector<ConfigurationsCompletion> pendingAnswers;

    void reloadAllTimelines() override { ++allTimelineReloads; }
    void reloadTimelines(const QString& ofKind) override { kindReloads.push_back(ofKind); }
    void reloadAllControls() override { ++controlReloads; }
    void currentConfigurations(ConfigurationsCompletion done) override;
    void answerPending();
};
