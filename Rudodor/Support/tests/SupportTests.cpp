// The support items on fakes: the mail to support, the copied diagnostics from a fixture of players,
// widgets, log lines and crash reports (privacy kept), the confirmation and its mail, About.

#include "SupportActions.h"
#include "SupportItems.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include "Store/SharedStore.h"
#include "Support/DiagnosticsSources.h"
#include "Support/SupportConfig.h"
#include "TestSupport.h"
#include "WidgetCenter.h"

#include <Accessibility.h>
#include <Render.h>
#include <State/LiveView.h>
#include <State/WindowEnvironment.h>

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace {

// Static because `SupportServices` keeps only a pointer to the bundle, which must still be valid
// when a late stage of the copy reads the version.
const Bundle& versioned()
{
    static const Bundle b(std::nullopt, {{"CFBundleShortVersionString", "1.4"}, {"CFBundleVersion", "88"}});
    return b;
}

// A desktop made of plain fields: tests set the inputs before acting and read the recorded effects
// afterwards. The functions from `services()` capture `this`, so the object must outlive each copy
// in progress, and a field changed after `services()` was called is still seen.
struct FakeSupportDesktop {
    TestWidgetCenter widgets;
    std::set<MusicPlayer> refused;
    std::set<MusicPlayer> installed{MusicPlayer::spotify};
    std::set<MusicPlayer> running;
    int loginStatus = 1;
    QStringList logLines;
    QStringList crashes;
    bool storeAsked = false;
    QStringList clipboard;
    std::vector<std::pair<QString, QString>> alerts;
    bool choosesEmail = false;
    std::vector<QUrl> opened;
    int activations = 0;
    std::vector<std::pair<QString, QString>> about;

    SupportServices services(const Bundle& bundle = versioned())
    {
        SupportServices s;
        s.bundle = &bundle;
        // Only notes that it was asked. The empty result is enough, as the fake `refusedPlayers`
        // ignores its argument and answers from `refused`.
        s.store = [this] {
            storeAsked = true;
            return std::optional<SharedStore>();
        };
        s.refusedPlayers = [this](const std::optional<SharedStore>&) { return refused; };
        s.isInstalled = [this](MusicPlayer p) { return installed.contains(p); };
        s.isRunning = [this](MusicPlayer p) { return running.contains(p); };
        s.widgets = &widgets;
        s.loginItemStatus = [this] { return loginStatus; };
        s.systemVersion = [] { return QStringLiteral("6.1.0"); };
        s.logLines = [this] { return logLines; };
        s.crashReports = [this] { return crashes; };
        // Appends where the real clipboard replaces, so a test can count the copies.
        s.copyText = [this](const QString& text) { clipboard << text; };
        s.activate = [this] { ++activations; };
        // Returns at once with the preset choice, standing for "Email Support" when true and "OK"
        // when false.
        s.runCopiedAlert = [this](const QString& message, const QString& informative) {
            alerts.emplace_back(message, informative);
            return choosesEmail;
        };
        s.openURL = [this](const QUrl& url) { opened.push_back(url); };
        s.showAbout = [this](const QString& title, const QString& text) { about.emplace_back(title, text); };
        return s;
    }

    // Copies and waits for the log task to come back.
    QString copy()
    {
        // Captured by reference, which holds because the wait below keeps this frame alive until
        // the callback has run or the wait gives up.
        bool done = false;
        SupportActions::copyDiagnostics(services(), [&] { done = true; });
        // The log lines come back through the event loop, so the text isn't there when
        // `copyDiagnostics` returns.
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }));
        return clipboard.isEmpty() ? QString() : clipboard.last();
    }
};

// The query is split into items first and decoded afterwards, so an encoded "&" inside a value
// shows up as text and not as a separator.
QString decoded(const QUrl& url, const QString& key) { return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded); }

}  // namespace

TEST(SupportMail, AddressSubjectAndBody)
{
    const QUrl url = supportMailURL(versioned());
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), SupportConfig::email());
    EXPECT_TRUE(url.host().isEmpty());
    // Exactly two items, subject first: a further one would mean that a value had leaked into the
    // query's structure.
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 2);
    EXPECT_EQ(QUrlQuery(url).queryItems().first().first, "subject");
    EXPECT_EQ(decoded(url, "subject"), "Rudodor 1.4 support");
    EXPECT_EQ(decoded(url, "body"), "\n\n---\nRudodor 1.4 (88)\nLinux " + DiagnosticsSources::macOSVersionText() + "\n");
    // Checks the raw form too: line breaks as %0A, spaces as %20 rather than "+", hyphens left as
    // they are.
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).contains("body=%0A%0A---%0ARudodor%201.4%20"));

    // Missing keys read "?"; a version that holds query characters stays inside its own item.
    EXPECT_EQ(decoded(supportMailURL(Bundle(std::nullopt, {})), "subject"), "Rudodor ? support");
    // The version tries to start a second body and a fragment, and the build is a number, which
    // must read "?" because only text is accepted.
    const Bundle odd(std::nullopt, {{"CFBundleShortVersionString", "2&body=x#y"}, {"CFBundleVersion", 7}});
    const QUrl oddURL = supportMailURL(odd);
    EXPECT_EQ(QUrlQuery(oddURL).queryItems().size(), 2);
    EXPECT_EQ(decoded(oddURL, "subject"), "Rudodor 2&body=x#y support");
    EXPECT_TRUE(decoded(oddURL, "body").contains("Rudodor 2&body=x#y (?)"));
}

TEST(SupportDiagnostics, LoginItemWords)
{
    // The four known states, then one past the end and the -1 that `copyDiagnostics` uses when
    // there is no status function.
    const std::pair<int, const char*> cases[] = {{0, "off"}, {1, "on"}, {2, "needs approval"}, {3, "not found"}, {4, "unknown"}, {-1, "unknown"}};
    for (const auto& [status, word] : cases) EXPECT_EQ(loginItemStatusWord(status), word) << status;
}

TEST(SupportDiagnostics, CopiedTextFromAFixture)
{
    FakeSupportDesktop d;
    // The three players differ on purpose: Spotify is installed but not running, Apple Music is
    // refused and absent, and YouTube Music is installed and running, so a mixed-up flag changes
    // the text.
    d.installed = {MusicPlayer::spotify, MusicPlayer::youTubeMusic};
    d.running = {MusicPlayer::youTubeMusic};
    d.refused = {MusicPlayer::appleMusic};
    d.loginStatus = 2;
    d.widgets.configurations = std::vector<WidgetInfo>{{"OrvoWidget", "systemMedium"}, {"OrvoLargeWidget", "systemLarge"}};
    // The second line holds a UUID, which must be redacted. The third holds 19 hex digits, which
    // must stay, so shortening the redaction's reach or widening it both show up here.
    d.logLines = {"9:14:03 AM latency: press answered in 80 ms", "9:14:05 AM observer: Track 3F2504E0-4F89-11D3-9A0C-0305E82C3301 of <private>",
                  "9:14:06 AM observer: id 0123456789abcdef012 kept"};
    // The first name carries a run of 32 hex digits between its dots; only that run is replaced
    // and the rest of the name stays readable.
    d.crashes = {"core.rudodor-widgets.1000.0123456789abcdef0123456789abcdef.7.1.zst", "rudodor.1000.crash"};

    const QString text = d.copy();
    EXPECT_TRUE(d.storeAsked);
    // Compared as a whole, so the order of lines, the separators and the absence of a final line
    // break are all fixed by this test.
    EXPECT_EQ(text.toStdString(),
              "Rudodor 1.4 (88)\n"
              "Linux 6.1.0\n"
              "Open at Login: needs approval\n"
              "Spotify: installed, not running, allowed\n" + displayName(MusicPlayer::appleMusic).toStdString() + ": not installed, not running, denied\n"
              "YouTube Music: installed, running, allowed\n"
              "Widgets placed: OrvoWidget (systemMedium), OrvoLargeWidget (systemLarge)\n"
              "Crash reports: core.rudodor-widgets.1000.‹redacted›.7.1.zst, rudodor.1000.crash\n"
              "Log, last 30 minutes:\n"
              "9:14:03 AM latency: press answered in 80 ms\n"
              "9:14:05 AM observer: Track ‹redacted› of <private>\n"
              "9:14:06 AM observer: id 0123456789abcdef012 kept");

    // Confirmed once, the application brought forward; "OK" opens nothing.
    ASSERT_EQ(d.alerts.size(), 1u);
    EXPECT_EQ(d.alerts[0].first, "Diagnostics Copied");
    EXPECT_TRUE(d.alerts[0].second.startsWith("Paste them into an email to " + SupportConfig::email() + ". "));
    EXPECT_EQ(d.activations, 1);
    EXPECT_TRUE(d.opened.empty());
}

TEST(SupportDiagnostics, NothingToReportStillGivesEveryLine)
{
    FakeSupportDesktop d;
    // The widget query fails here, which must not stop the copy: the line reads "none", just as
    // for an empty list.
    d.widgets.configurations = std::unexpected(QStringLiteral("no host"));
    d.loginStatus = 0;
    const QStringList lines = d.copy().split('\n');
    // One line each for version, system and login item, three for the players, then widgets, crash
    // reports and the log heading: 3 + 3 + 3 = 9. An empty log adds nothing after its heading.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[2], "Open at Login: off");
    EXPECT_EQ(lines[6], "Widgets placed: none");
    EXPECT_EQ(lines[7], "Crash reports: none");
    EXPECT_EQ(lines[8], "Log, last 30 minutes:");
}

TEST(SupportDiagnostics, EmailSupportOpensTheSameMailAsContactSupport)
{
    // The first address is opened by the confirmation and the second by the direct action, so
    // equal entries show that both use the same mail.
    FakeSupportDesktop d;
    d.choosesEmail = true;
    d.copy();
    SupportActions::contactSupport(d.services());
    ASSERT_EQ(d.opened.size(), 2u);
    EXPECT_EQ(d.opened[0], d.opened[1]);
    EXPECT_EQ(d.opened[0], supportMailURL(versioned()));
}

TEST(SupportDiagnostics, TwoQuickCopiesGatherTwice)
{
    FakeSupportDesktop d;
    // Holds the widget answers back, so that both gatherings are under way at the same time.
    d.widgets.answersAtOnce = false;
    int done = 0;
    SupportActions::copyDiagnostics(d.services(), [&] { ++done; });
    d.widgets.configurations = std::vector<WidgetInfo>{{"OrvoWidget", "systemSmall"}};
    SupportActions::copyDiagnostics(d.services(), [&] { ++done; });
    // The second press asked again instead of joining the first one's pending query.
    EXPECT_EQ(d.widgets.configurationQueries, 2);
    d.widgets.answerPending();
    // Both callbacks capture `done` by reference, so the test has to wait for the two of them
    // before the frame ends.
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 2; }));
    EXPECT_EQ(d.clipboard.size(), 2);
    EXPECT_EQ(d.alerts.size(), 2u);
}

TEST(SupportItemsView, FourButtonsInOrderThatAct)
{
    FakeSupportDesktop d;
    const auto services = std::make_shared<const SupportServices>(d.services());
    // Addresses go through the window's opener.
    std::vector<QUrl> windowOpened;
    // The opener set in the environment must win over the one in the services; `d.opened` staying
    // empty below proves it.
    const views::View items = views::View(SupportItems{services})
                                  .environment(views::openURL, views::OpenURLAction([&](const QUrl& url) { windowOpened.push_back(url); }));
    auto host = hosttest::shown(items, {300, 200});
    QStringList labels;
    std::vector<QPointF> centres;
    // A `std::function` because the walk calls itself for the children, which an `auto` lambda
    // can't do by its own name.
    std::function<void(const std::vector<views::AccessibilityNode>&)> walk = [&](const auto& nodes) {
        for (const auto& n : nodes) {
            // Nodes without a role are passed over, but their children are still visited, so
            // buttons nested in containers are found.
            if (n.role) {
                labels << n.label;
                EXPECT_TRUE(n.enabled) << n.label.toStdString();
                centres.push_back(n.frame.center());
            }
            walk(n.children);
        }
    };
    walk(host->layout().accessibilityElements());
    EXPECT_EQ(labels, SupportActions::titles());
    ASSERT_EQ(centres.size(), 4u);
    // Index 2, Copy Diagnostics, isn't pressed: its work ends later through the event loop, and
    // the tests above cover it.
    hosttest::click(*host, centres[0]);
    hosttest::click(*host, centres[1]);
    hosttest::click(*host, centres[3]);
    EXPECT_TRUE(d.opened.empty());
    ASSERT_EQ(windowOpened.size(), 2u);
    EXPECT_EQ(windowOpened[0], SupportConfig::helpURL());
    EXPECT_EQ(windowOpened[1], supportMailURL(versioned()));
    ASSERT_EQ(d.about.size(), 1u);
    EXPECT_EQ(d.about[0].first, "About Rudodor");
    EXPECT_TRUE(d.about[0].second.startsWith("Rudodor 1.4 (88)"));
    // The single activation comes from About; opening an address doesn't activate.
    EXPECT_EQ(d.activations, 1);
}

TEST(SupportItemsView, TheMenuRowsAreTheSameFour)
{
    FakeSupportDesktop d;
    const std::vector<MenuRow> rows = SupportActions::menuRows(std::make_shared<const SupportServices>(d.services()));
    ASSERT_EQ(rows.size(), 4u);
    // The menu form doubles the ampersand, so the first title differs from `titles()` and the loop
    // below starts at 1.
    EXPECT_EQ(rows[0].title, "Help && FAQ\u2026");
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].title, SupportActions::titles()[int(i)]);
    rows[1].action(false);
    // With no window environment involved, the row uses the opener from the services.
    ASSERT_EQ(d.opened.size(), 1u);
    EXPECT_EQ(d.opened[0], supportMailURL(versioned()));
}
