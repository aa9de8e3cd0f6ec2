#include "Setup/SetupCount.h"

#include "Net/Endpoints.h"
#include "UserDefaults.h"

#include <QStringList>
#include <QVariantList>

#include <set>

namespace {

constexpr TimeInterval week = 7 * 24 * 60 * 60;

EndpointSetting& setupEndpoint()
{
    static EndpointSetting setting(QUrl(QStringLiteral("https://brovik.com")));
    return setting;
}

std::set<QString> sentSteps(const UserDefaults& defaults)
{
    std::set<QString> sent;
    for (const QVariant& v : defaults.arrayForKey(SetupCounts::sentKey()).value_or(QVariantList()))
        if (v.typeId() == QMetaType::QString) sent.insert(v.toString());
    return sent;
}

void storeSent(const std::set<QString>& sent, UserDefaults& defaults)
{
    // A failed write keeps the value in memory for this launch; the next trigger asks again.
    (void)defaults.set(QStringList(sent.begin(), sent.end()), SetupCounts::sentKey());
}

}  // namespace

namespace SetupCounts {

QString enabledKey() { return QStringLiteral("sharesSetupCounts"); }
QString firstOpenedKey() { return QStringLiteral("setupCountsFirstOpened"); }
QString sentKey() { return QStringLiteral("setupCountsSent"); }

void begin(UserDefaults& defaults, bool pastWelcome, Date now)
{
    if (defaults.contains(firstOpenedKey())) return;
    (void)defaults.set(now, firstOpenedKey());
    if (pastWelcome) {
        std::set<QString> all;
        for (SetupCount step : json::allCases<SetupCount>()) all.insert(json::rawValue(step));
        storeSent(all, defaults);
    }
}

QUrl endpoint() { return setupEndpoint().value(); }

bool setEndpoint(const QUrl& endpoint) { return setupEndpoint().set(endpoint); }

}  // namespace SetupCounts

bool isDue(SetupCount step, const UserDefaults& defaults, bool debugBuild, Date now)
{
    if (debugBuild) return false;
    const QVariant consent = defaults.objectForKey(SetupCounts::enabledKey());
    if (consent.typeId() == QMetaType::Bool && !consent.toBool()) return false;
    const std::optional<Date> firstOpened = defaults.dateForKey(SetupCounts::firstOpenedKey());
    if (!firstOpened) return false;
    if (sentSteps(defaults).contains(json::rawValue(step))) return false;
    if (step == SetupCount::week) return now.timeIntervalSince(*firstOpened) >= week;
    return true;
}

void markSent(SetupCount step, bool sent, UserDefaults& defaults)
{
    std::set<QString> steps = sentSteps(defaults);
    if (sent) steps.insert(json::rawValue(step));
    else steps.erase(json::rawValue(step));
    storeSent(steps, defaults);
}

QUrl url(SetupCount step, const QString& version)
{
    const QUrl server = SetupCounts::endpoint();
    QUrl address;
    address.setScheme(server.scheme());
    address.setHost(server.host());
    address.setPort(server.port());
    address.setPath(QStringLiteral("/api/step"));
    const QString query = QStringLiteral("s=") + QString::fromLatin1(QUrl::toPercentEncoding(json::rawValue(step))) +
                          QStringLiteral("&v=") + QString::fromLatin1(QUrl::toPercentEncoding(version));
    address.setQuery(query, QUrl::StrictMode);
    return address;
}
