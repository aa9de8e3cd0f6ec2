/*
 * Checks how an address splits into scheme and host, and which launch arguments are taken as
 * addresses.
 */
#include "AppAddress.h"
#include "ShellProgram.h"

#include <gtest/gtest.h>

TEST(AppAddress, SchemeAndHostAsWritten)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
    };
    // User, port, path, query and fragment are cut away, so "user@welcome:80/" leaves "welcome",
    // while letter case and percent escapes stay as written. Without "//" the scheme is kept and
    // the host is empty.
    const Case cases[] = {
        {"rudodor://gallery", "rudodor", "gallery"},
        {"rudodor://Gallery/x?y#z", "rudodor", "Gallery"},
        {"rudodor://user@welcome:80/", "rudodor", "welcome"},
        {"rudodor://", "rudodor", ""},
        {"rudodor:gallery", "rudodor", ""},
        {"rudodor://gall%65ry", "rudodor", "gall%65ry"},
        {"no scheme", "", ""},
    };
    for (const Case& c : cases) {
        const AppAddress a = AppAddress::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(a.scheme, QString::fromUtf8(c.scheme)) << c.text;
        EXPECT_EQ(a.host, QString::fromUtf8(c.host)) << c.text;
    }
    // "%65" is an escaped "e", but the host is compared undecoded, so this address is not the
    // gallery's.
    EXPECT_FALSE(AppAddress::parse(QStringLiteral("rudodor://gall%65ry")).is(QStringLiteral("gallery")));
}

TEST(ShellProgram, AddressesAmongTheArguments)
{
    EXPECT_EQ(ShellProgram::launchURLs({QStringLiteral("rudodor"), QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                        QStringLiteral("rudodor://gallery"), QStringLiteral("other://x")}),
              (QStringList{QStringLiteral("rudodor://gallery"), QStringLiteral("other://x")}));
    EXPECT_TRUE(ShellProgram::launchURLs({QStringLiteral("rudodor")}).isEmpty());
}
