#pragma once
// Reports each setup step to the maker's server at most once: a GET without cookies, caches or
// credentials carrying only the step and the program's version. Never from a debug build.

#include "Net/HttpFetch.h"
#include "Setup/SetupCount.h"

#include <QString>

class UserDefaults;

class SetupCountSender {
public:
    SetupCountSender(UserDefaults& defaults, HttpFetch fetch, QString version, bool debugBuild);

    // Sends the step when it is due; the mark is set before the request and undone when it fails.
    void send(SetupCount step);

    // The main bundle's "CFBundleShortVersionString", "0" when missing.
    static QString bundleVersion();
    // A GET that accepts any status and keeps nothing.
    static HttpFetch liveFetch();
    static bool isDebugBuild();

private:
    UserDefaults& defaults_;
    HttpFetch fetch_;
    QString version_;
    bool debugBuild_;
};
