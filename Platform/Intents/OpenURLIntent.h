/*
 * Keeps the address as text in a typed parameter, so the intent can pass through a descriptor and
 * be rebuilt by the registry.
 */
#pragma once
// The platform's URL-opening intent: opens its address through the process's URL opener.

#include "AppIntent.h"

#include <QUrl>

struct OpenURLIntent final : Intent<OpenURLIntent> {
    static QString identifier() { return QStringLiteral("OpenURLIntent"); }
    static QString title() { return QStringLiteral("Open URL"); }
    static bool isDiscoverable() { return false; }

    IntentParameter<QString> target{QStringLiteral("target"), QStringLiteral("Target")};

    OpenURLIntent() = default;
    // Fully encoded, so that the strict parse in perform() accepts the text again.
    explicit OpenURLIntent(const QUrl& url) { target.set(url.toString(QUrl::FullyEncoded)); }
    OpenURLIntent(const OpenURLIntent& other) : Intent<OpenURLIntent>(other), target(other.target) {}

    std::vector<IntentParameterBase*> parameterList() override { return {&target}; }
    std::expected<void, QString> perform() override;
};
