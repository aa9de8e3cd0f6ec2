#include "Record/DodazSpin.h"

#include "Player/Spin.h"
#include "PowerSource.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> spinEnabled{true};

// The daemons' answer, watched from the first question on for the rest of the process (never freed:
// the watch must not outlive the bus connection at exit).
bool systemLowPower()
{
    static const LowPowerQuery* const system = [] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return new LowPowerQuery([] { return false; });
        std::shared_ptr<PowerSource> source = PowerSource::system();
        auto* object = dynamic_cast<QObject*>(source.get());
        auto* query = new LowPowerQuery(lowPowerQuery(std::move(source)));
        // Widget hosts draw on a pool thread; the daemons' change signals must reach a thread with an event loop.
        if (object && object->thread() != app->thread()) object->moveToThread(app->thread());
        return query;
    }();
    return (*system)();
}

std::mutex lowPowerMutex;
LowPowerQuery& currentQuery()
{
    static LowPowerQuery query = systemLowPower;
    return query;
}

}  // namespace

bool isDodazSpinEnabled() { return spinEnabled.load(); }
void setDodazSpinEnabled(bool enabled) { spinEnabled.store(enabled); }

bool holdsStill(const SpinConditions& c)
{
    if (c.holdsRecordStill) return true;
    if (c.renderingMode == views::WidgetRenderingMode::vibrant) return true;
    return !Spin::shouldSpin(c.isPlaying, c.lowPowerMode && !c.spinsInLowPower, c.reduceMotion);
}

void setLowPowerQuery(LowPowerQuery query)
{
    std::lock_guard lock(lowPowerMutex);
    currentQuery() = std::move(query);
}

bool isLowPowerModeOn()
{
    LowPowerQuery query;
    {
        std::lock_guard lock(lowPowerMutex);
        query = currentQuery();
    }
    return query && query();
}

LowPowerQuery lowPowerQuery(std::shared_ptr<PowerSource> source)
{
    if (!source) return [] { return false; };
    auto on = std::make_shared<std::atomic<bool>>(source->isLowPowerModeEnabled());
    // The handler lives in the source, so the plain pointer is valid whenever it runs.
    source->setChangeHandler([on, raw = source.get()] { on->store(raw->isLowPowerModeEnabled()); });
    return [on, source] { return on->load(); };
}

QJsonObject clockHandDescription(double period, const QString& timeZoneID)
{
    return QJsonObject{{QStringLiteral("anchor"), QJsonArray{0.5, 0.5}},
                       {QStringLiteral("period"), period},
                       {QStringLiteral("timeZone"), QJsonObject{{QStringLiteral("identifier"), timeZoneID}}},
                       {QStringLiteral("honorIdealizedDate"), false}};
}

QByteArray clockHandJSON(double period, const QString& timeZoneID)
{
    return QJsonDocument(clockHandDescription(period, timeZoneID)).toJson(QJsonDocument::Compact);
}

SpinPlan spinPlan(const PlayerState& state, double period, bool still, bool enabled, bool clockAvailable)
{
    const double base = state.spinPeriod.value_or(Spin::period);
    SpinPlan plan;
    plan.turns = Spin::turns(period, base);
    if (!enabled) return plan;
    if (!still && clockAvailable) {
        plan.clockPeriod = base / plan.turns;
        plan.angle = -state.spinStartAngle * plan.turns;
        return plan;
    }
    plan.angle = state.angle(state.updatedAt) * plan.turns;
    return plan;
}

std::optional<views::ClockHandRotation> clockHandEffect(double period)
{
    return views::ClockHandRotation::decode(clockHandJSON(period, QString::fromUtf8(QTimeZone::systemTimeZoneId())));
}

views::View dodazSpin(const views::View& content, const PlayerState& state, double period)
{
    using namespace views;
    return EnvironmentReader([content, state, period](const Environment& env) {
        SpinConditions conditions;
        conditions.holdsRecordStill = env[holdsRecordStill];
        conditions.renderingMode = env[widgetRenderingMode];
        conditions.isPlaying = state.isPlaying;
        conditions.reduceMotion = env[accessibilityReduceMotion];
        conditions.spinsInLowPower = env[spinsInLowPower];
        // Low Power Mode is asked last and only when the earlier rules let the record turn.
        const bool stillBefore = holdsStill(conditions);
        conditions.lowPowerMode = !stillBefore && !conditions.spinsInLowPower && isLowPowerModeOn();
        const bool still = holdsStill(conditions);
        const bool enabled = isDodazSpinEnabled();

        std::optional<ClockHandRotation> effect;
        if (const SpinPlan wanted = spinPlan(state, period, still, enabled, true); wanted.clockPeriod) {
            effect = clockHandEffect(*wanted.clockPeriod);
        }
        const SpinPlan plan = spinPlan(state, period, still, enabled, effect.has_value());
        const View turning = effect ? content.clockHandRotationEffect(effect) : content;
        // Starting or stopping never animates: the record does not swing to its new angle.
        return turning.rotationEffect(Angle::degrees(plan.angle), UnitPoint::center())
            .animation(std::nullopt, AnimationValue(!effect.has_value()));
    });
}
