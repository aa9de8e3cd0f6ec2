#include "SetupCountSender.h"

#include "Bundle.h"
#include "UserDefaults.h"

SetupCountSender::SetupCountSender(UserDefaults& defaults, HttpFetch fetch, QString version, bool debugBuild)
    : defaults_(defaults), fetch_(std::move(fetch)), version_(std::move(version)), debugBuild_(debugBuild)
{
}

void SetupCountSender::send(SetupCount step)
{
    if (!isDue(step, defaults_, debugBuild_, Date::now())) return;
    // Marked before the request, so a second trigger meanwhile finds the step not due.
    markSent(step, true, defaults_);
    const QUrl address = url(step, version_);
    UserDefaults* defaults = &defaults_;
    fetch_(address, [defaults, step](HttpFetchResult result) {
        if (!result) markSent(step, false, *defaults);
    });
}

QString SetupCountSender::bundleVersion()
{
    const QVariant version = Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"));
    if (version.typeId() != QMetaType::QString || version.toString().isEmpty()) return QStringLiteral("0");
    return version.toString();
}

HttpFetch SetupCountSender::liveFetch()
{
    // Nothing of the answer is read; only a status from 200 to 299 counts as sent.
    HttpFetchPolicy policy;
    policy.maxBodyBytes = 64 * 1024;
    policy.timeoutMs = 30'000;
    policy.maxRedirects = 0;
    return networkFetch(policy);
}

bool SetupCountSender::isDebugBuild()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}
