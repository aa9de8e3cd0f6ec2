#include "Record/DodazSpin.h"

#include "Player/Spin.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> spinEnabled{true};

std::mutex lowPowerMutex;
LowPowerQuery& lowPowerQuery()
{
    // The kernel's platform profile is what the power-profiles daemon switches for its power saver.
    static LowPowerQuery query = [] {
        QFile profile(QStringLiteral("/sys/firmware/acpi/platform_profile"));
        if (!profile.open(QIODevice::ReadOnly)) return false;
        return profile.read(64).trimmed() == "low-power";
    };
    return query;
}

}  // namespace

bool isDodazSpinEnabled() { return spinEnabled.load(); }
void setDodazSpinEnabled(bool enabled) { spinEnabled.store(enabled); }

bool holdsStill(const SpinConditions& c)
{
    if (c.holdsRecordStill) return true;
    if (c.renderingMode == views::WidgetRenderingMode::vibrant) return true;
    if (!c.isPlaying) return true;
    if (c.reduceMotion) return true;
    return c.lowPowerMode && !c.spinsInLowPower;
}

void setLowPowerQuery(LowPowerQuery query)
{
    std::lock_guard lock(lowPowerMutex);
    lowPowerQuery() = std::move(query);
}

bool isLowPowerModeOn()
{
    LowPowerQuery query;
    {
        std::lock_guard lock(lowPowerMutex);
        query = lowPowerQuery();
    }
    return query && query();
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
