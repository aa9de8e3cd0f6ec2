#pragma once
// The widget host on the session bus, where the main program's widget centre finds it
// ("com.brovik.rudodor.WidgetHost"): reload all timelines, a kind's timelines or the controls, list
// the placed widgets, drop and reload the registration, and show the gallery. Only callers of
// this user are obeyed.

#include "WidgetCenter.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include <functional>
#include <vector>

class WidgetHostService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brovik.rudodor.WidgetCenter")
public:
    struct Handlers {
        std::function<void()> reloadAllTimelines;
        std::function<void(const QString& kind)> reloadTimelines;
        std::function<void()> reloadAllControls;
        std::function<std::vector<WidgetInfo>()> currentConfigurations;
        std::function<void()> reloadRegistration;
        std::function<void()> showGallery;
    };

    WidgetHostService(QDBusConnection connection, Handlers handlers, QObject* parent = nullptr);
    ~WidgetHostService() override;

    // Exports the calls and takes the host's name; false when another host holds it.
    bool registerHost();

    // Asks a host that already runs to show its gallery; false when none answered.
    static bool askRunningHostToShowGallery(const QDBusConnection& connection);

public slots:
    Q_SCRIPTABLE void ReloadAllTimelines();
    Q_SCRIPTABLE void ReloadTimelines(const QString& kind);
    Q_SCRIPTABLE void ReloadAllControls();
    Q_SCRIPTABLE void CurrentConfigurations();
    Q_SCRIPTABLE void ReloadRegistration();
    Q_SCRIPTABLE void ShowGallery();

private:
    bool callerIsThisUser();

    QDBusConnection connection_;
    Handlers handlers_;
    bool registered_ = false;
};
