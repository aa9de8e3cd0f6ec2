/*
 * Checks the browser rule with made-up sessions, so no bus is needed, and the process lookup
 * against the running test itself. The table test covers which browser is chosen; the counting
 * test covers when the owner's process is asked, which a correct answer alone would not show. The
 * last two pin down the helpers the rule is fed from.
 */
#include "BrowserSessions.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char* const chrome = "com.google.Chrome";
const char* const brave = "com.brave.Browser";
const char* const edge = "com.microsoft.edgemac";

TEST(BrowserSessions, EachSessionGoesToOneBrowserOrToNone)
{
    const struct {
        const char* busName;
        const char* desktopEntry;
        // Several rows name a process that contradicts the expected result, so a rule that looked
        // at the process too early would fail them.
        QStringList processes;  // of the session's owner
        const char* browser;    // nullptr: no browser's
    } cases[] = {
        // The desktop entry decides alone.
        {"org.mpris.MediaPlayer2.chromium.instance42", "google-chrome", {"chrome"}, chrome},
        {"org.mpris.MediaPlayer2.chromium.instance42", "chromium.desktop", {}, chrome},
        {"org.mpris.MediaPlayer2.chromium.instance42", "/usr/share/applications/Brave-Browser.desktop", {"chrome"}, brave},
        {"org.mpris.MediaPlayer2.chromium.instance42", "com.microsoft.Edge", {}, edge},
        {"org.mpris.MediaPlayer2.chromium.instance42", "some-electron-app", {"chrome"}, nullptr},
        {"org.mpris.MediaPlayer2.brave", "spotify", {}, nullptr},
        // A browser's own name.
        {"org.mpris.MediaPlayer2.brave.instance7", "", {}, brave},
        {"org.mpris.MediaPlayer2.chrome", "", {}, chrome},
        {"org.mpris.MediaPlayer2.msedge.instance3", "", {}, edge},
        {"org.mpris.MediaPlayer2.Edge", "", {}, edge},
        // Chromium's shared name: the owner's executable.
        {"org.mpris.MediaPlayer2.chromium.instance1", "", {"brave", "brave"}, brave},
        {"org.mpris.MediaPlayer2.chromium.instance1", "", {"MainThread", "chromium"}, chrome},
        {"org.mpris.MediaPlayer2.chromium.instance1", "", {"electron"}, nullptr},
        {"org.mpris.MediaPlayer2.chromium.instance1", "", {}, nullptr},
        // Other players, and names that only look alike.
        {"org.mpris.MediaPlayer2.spotify", "", {"chrome"}, nullptr},
        {"org.mpris.MediaPlayer2.bravest", "", {}, nullptr},
        {"org.mpris.MediaPlayer2.vlc", "vlc", {}, nullptr},
        {"com.example.chrome", "", {"chrome"}, nullptr},
    };
    for (const auto& c : cases) {
        // The callback captures the row by reference, which holds because the session lives no
        // longer than this pass of the loop.
        const BrowserSessions::Session session{QString::fromLatin1(c.busName), QString::fromLatin1(c.desktopEntry),
                                               [&] { return c.processes; }};
        const auto expected = c.browser ? std::optional(QString::fromLatin1(c.browser)) : std::nullopt;
        EXPECT_EQ(BrowserSessions::browserOf(session), expected) << c.busName << " " << c.desktopEntry;
    }
}

TEST(BrowserSessions, TheOwnersProcessIsAskedOnlyForTheSharedName)
{
    // Counts the calls of the callback across all three sessions below, so the order of the checks
    // matters.
    int asked = 0;
    const auto processes = [&] {
        ++asked;
        return QStringList{"brave"};
    };
    EXPECT_EQ(BrowserSessions::browserOf({"org.mpris.MediaPlayer2.chromium.instance1", "google-chrome", processes}), chrome);
    // An unknown player name must end the search without a look at the process, just as a known
    // desktop entry does.
    EXPECT_EQ(BrowserSessions::browserOf({"org.mpris.MediaPlayer2.vlc", "", processes}), std::nullopt);
    EXPECT_EQ(asked, 0);
    // The shared name without an entry is the one case that reaches the process, and one call must
    // do for the whole table.
    EXPECT_EQ(BrowserSessions::browserOf({"org.mpris.MediaPlayer2.chromium.instance1", "", processes}), brave);
    EXPECT_EQ(asked, 1);
}

TEST(BrowserSessions, ApplicationNameIsTheFirstPartAfterThePrefix)
{
    EXPECT_EQ(BrowserSessions::applicationName("org.mpris.MediaPlayer2.chromium.instance4242"), "chromium");
    // The capital letter shows that the name is lowered.
    EXPECT_EQ(BrowserSessions::applicationName("org.mpris.MediaPlayer2.Spotify"), "spotify");
    EXPECT_EQ(BrowserSessions::applicationName("org.example.Player"), "");
}

TEST(BrowserSessions, ProcessNamesOfThisProcess)
{
    const QStringList names = BrowserSessions::processNames(quint32(::getpid()));
    // Two names mean that both comm and the exe link were read for a process of the same user.
    ASSERT_EQ(names.size(), 2);
    // The second spelling is the first cut to 15 characters, the longest name the kernel keeps in
    // comm.
    EXPECT_TRUE(names.contains("PlatformBrowserSessionsTests") || names.contains("PlatformBrowser")) << names.join(",").toStdString();
    // No process has a directory /proc/0, so both reads fail and nothing is added.
    EXPECT_TRUE(BrowserSessions::processNames(0).isEmpty());
}

}  // namespace
