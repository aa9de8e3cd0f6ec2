/*
 * Checks how desktop pictures are read, covered by a still and restored on Xfce, GNOME and Plasma,
 * without touching a real desktop. The backend tests give `Backend::make` fake tools and then
 * compare both the stored values and the commands or scripts that ran. Xfce and GNOME writes land
 * in the same table that reads come from, so setting, restoring and reading again is a full round
 * trip. The last test goes through `userPicture` with a fake gsettings and the standard user
 * defaults, and so removes the originals it saved there.
 */
#include "DesktopPictures.h"

#include "Display/LiveWallpaperLooks.h"
#include "FakeGsettings.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <map>

using DesktopPictures::Backend;
using DesktopPictures::Desktop;
using Spot = DesktopPictures::Display;
using LiveWallpaper::Picture;

namespace {

// xfconf-query and gsettings as far as the backends use them, over one table of values, with
// every argument vector kept.
struct FakeSettings {
    // Keyed by the property path for xfconf-query and by "schema key", joined with one space, for
    // gsettings. Values are kept as the tools print them, so GNOME strings include their single
    // quotes.
    std::map<QString, QString> values;
    std::vector<QStringList> calls;
    std::vector<QString> scripts;
    // Handed back for every script, whatever it says; a test that reads through Plasma sets it
    // first.
    QString scriptAnswer = QStringLiteral("null");
    int workspace = 0;

    // The functions capture `this`, so the settings object must stay in place and outlive the
    // backend made from them. Changing `workspace` or `scriptAnswer` afterwards still takes
    // effect, as both are read at each call.
    DesktopPictures::Tools tools()
    {
        DesktopPictures::Tools t;
        t.run = [this](const QString& program, const QStringList& arguments) { return run(program, arguments); };
        t.plasma = [this](const QString& script) -> std::optional<QString> {
            scripts.push_back(script);
            return scriptAnswer;
        };
        t.workspace = [this] { return workspace; };
        return t;
    }

    std::optional<QString> run(const QString& program, const QStringList& a)
    {
        calls.push_back(QStringList{program} + a);
        if (program == QLatin1StringView("xfconf-query")) {
            // Listing prints one property path per line, in the sorted order of the map.
            if (a.contains(QStringLiteral("-l"))) {
                QStringList names;
                for (const auto& [k, v] : values) names << k;
                return names.join(u'\n');
            }
            const QString property = a.at(a.indexOf(QStringLiteral("-p")) + 1);
            QStringList set;
            // One "-s" stands before each value, so an array arrives as several pairs. Flags such
            // as "-n" and "-t" are skipped here and only show in `calls`.
            for (qsizetype i = 0; i < a.size(); ++i)
                if (a[i] == QLatin1StringView("-s")) set << a[i + 1];
            // With no value given the call is a read, and an unknown property fails instead of
            // answering with an empty text.
            if (set.isEmpty()) {
                const auto found = values.find(property);
                return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
            }
            // Several values are stored in the layout a read of an array has to return: a count
            // line, an empty line, then one value per line. Four colour parts thus become "Value
            // is an array with 4 items:", a blank line and four numbers, which lets a restored
            // colour be read back.
            values[property] = set.size() == 1 ? set.front()
                                               : QStringLiteral("Value is an array with %1 items:\n\n").arg(set.size()) + set.join(u'\n');
            return QString();
        }
        if (program == QLatin1StringView("gsettings")) {
            const QString key = a.at(1) + u' ' + a.at(2);
            if (a.at(0) == QLatin1StringView("set")) {
                values[key] = a.at(3);
                return QString();
            }
            const auto found = values.find(key);
            // A key that was never set reads as the quoted empty string, not as a failed call.
            return found == values.end() ? QStringLiteral("''") : found->second;
        }
        return std::nullopt;
    }
};

// For "DP-2", 1 and "last-image" this gives "/backdrop/screen0/monitorDP-2/workspace1/last-image".
QString xfce(const QString& monitor, int workspace, const QString& leaf)
{
    return QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/%3").arg(monitor).arg(workspace).arg(leaf);
}

}  // namespace

// The neighbours differ from the wanted entry in one part each: HDMI-1 has the same workspace but
// another monitor, and DP-2 on workspace 0 the same monitor but another workspace. Picking either
// would show up as a wrong picture, and writing to either would fail the checks after `setStill`.
TEST(DesktopPictureBackends, XfceReadsAndWritesTheMonitorsShownWorkspace)
{
    FakeSettings settings;
    settings.workspace = 1;
    settings.values[xfce(QStringLiteral("HDMI-1"), 1, QStringLiteral("last-image"))] = QStringLiteral("/home/u/other.png");
    settings.values[xfce(QStringLiteral("DP-2"), 0, QStringLiteral("last-image"))] = QStringLiteral("/home/u/first-space.png");
    settings.values[xfce(QStringLiteral("DP-2"), 1, QStringLiteral("last-image"))] = QStringLiteral("/home/u/sea.jpg");
    settings.values[xfce(QStringLiteral("DP-2"), 1, QStringLiteral("image-style"))] = QStringLiteral("3");
    settings.values[xfce(QStringLiteral("DP-2"), 1, QStringLiteral("rgba1"))] =
        QStringLiteral("Value is an array with 4 items:\n\n0.250000\n0.500000\n0.750000\n1.000000");
    const auto backend = Backend::make(Desktop::xfce, settings.tools());
    const Spot dp{QStringLiteral("DP-2"), 1};

    const auto user = backend->current(dp);
    ASSERT_TRUE(user);
    EXPECT_EQ(*user, (Picture{QUrl::fromLocalFile(QStringLiteral("/home/u/sea.jpg")), 3, std::nullopt,
                              std::vector<double>{0.25, 0.5, 0.75, 1.0}}));

    // Drops the commands of the read above, so that the list compared below holds those of
    // `setStill` alone.
    settings.calls.clear();
    ASSERT_TRUE(backend->setStill(QStringLiteral("/data/Wallpaper/A-1f.jpg"), dp));
    const QString image = xfce(QStringLiteral("DP-2"), 1, QStringLiteral("last-image"));
    const QString style = xfce(QStringLiteral("DP-2"), 1, QStringLiteral("image-style"));
    // The whole sequence is compared, order included: one listing, then the image, then its style.
    // Each write carries "-n" and a type, which xfconf-query needs to create a property that does
    // not exist yet.
    const std::vector<QStringList> expected{
        {"xfconf-query", "-c", "xfce4-desktop", "-l"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", image, "-n", "-t", "string", "-s", "/data/Wallpaper/A-1f.jpg"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", style, "-n", "-t", "int", "-s", "5"},
    };
    EXPECT_EQ(settings.calls, expected);
    EXPECT_EQ(settings.values[xfce(QStringLiteral("DP-2"), 0, QStringLiteral("last-image"))], QStringLiteral("/home/u/first-space.png"));
    EXPECT_EQ(settings.values[xfce(QStringLiteral("HDMI-1"), 1, QStringLiteral("last-image"))], QStringLiteral("/home/u/other.png"));

    // The picture read at the start must survive the trip through the tools with its style and all
    // four colour parts, as the comparison is on the whole `Picture`.
    ASSERT_TRUE(backend->restore(*user, dp));
    EXPECT_EQ(backend->current(dp), user);
}

// The display has index 0 while the shown workspace is 2, so the path written proves that the
// number comes from the workspace function and not from the display. With an empty table there is
// no picture to read, yet setting one still succeeds.
TEST(DesktopPictureBackends, XfceMakesTheMonitorsPropertiesWhenItHasNone)
{
    FakeSettings settings;
    settings.workspace = 2;
    const auto backend = Backend::make(Desktop::xfce, settings.tools());
    EXPECT_FALSE(backend->current({QStringLiteral("eDP-1"), 0}));
    ASSERT_TRUE(backend->setStill(QStringLiteral("/s/x.jpg"), {QStringLiteral("eDP-1"), 0}));
    EXPECT_EQ(settings.values[xfce(QStringLiteral("eDP-1"), 2, QStringLiteral("last-image"))], QStringLiteral("/s/x.jpg"));
}

// The colour scheme is "prefer-dark", which makes "picture-uri-dark" the key in use; the light key
// holds another picture, so that reading or writing the wrong one is noticed.
TEST(DesktopPictureBackends, GnomeWritesOnlyThroughThePrimaryDisplayAndTheKeyInUse)
{
    FakeSettings settings;
    const QString schema = QStringLiteral("org.gnome.desktop.background ");
    settings.values[QStringLiteral("org.gnome.desktop.interface color-scheme")] = QStringLiteral("'prefer-dark'");
    settings.values[schema + QStringLiteral("picture-uri")] = QStringLiteral("'file:///usr/share/backgrounds/light.png'");
    settings.values[schema + QStringLiteral("picture-uri-dark")] = QStringLiteral("'file:///home/u/it%27s%20dark.png'");
    settings.values[schema + QStringLiteral("picture-options")] = QStringLiteral("'centered'");
    settings.values[schema + QStringLiteral("primary-color")] = QStringLiteral("'#336699'");
    const auto backend = Backend::make(Desktop::gnome, settings.tools());

    const Spot second{QStringLiteral("HDMI-1"), 1};
    EXPECT_FALSE(backend->manages(second));
    // On a display that is not managed, setting a still counts as success but runs no command. The
    // caller sees no error, and the one shared picture is not written a second time.
    EXPECT_TRUE(backend->setStill(QStringLiteral("/s/x.jpg"), second));
    EXPECT_TRUE(settings.calls.empty());

    const Spot primary{QStringLiteral("DP-1"), 0};
    const auto user = backend->current(primary);
    ASSERT_TRUE(user);
    EXPECT_EQ(backend->current(second), user) << "the one picture shows on every display";
    // The stored address is percent-encoded: %27 becomes the apostrophe and %20 the space.
    EXPECT_EQ(user->url.toLocalFile(), QStringLiteral("/home/u/it's dark.png"));
    EXPECT_EQ(user->scaling, 2);
    ASSERT_TRUE(user->fill);
    // The first part of '#336699' is 0x33, which is 51, and 51 / 255 = 0.2.
    EXPECT_NEAR(user->fill->at(0), 0.2, 1e-9);

    ASSERT_TRUE(backend->setStill(QStringLiteral("/s/it's.jpg"), primary));
    // The apostrophe stays as it is in the file address but would end the quoted settings text, so
    // it is written with a backslash before it.
    EXPECT_EQ(settings.values[schema + QStringLiteral("picture-uri-dark")], QStringLiteral("'file:///s/it\\'s.jpg'"));
    EXPECT_EQ(settings.values[schema + QStringLiteral("picture-uri")], QStringLiteral("'file:///usr/share/backgrounds/light.png'"));
    EXPECT_EQ(settings.values[schema + QStringLiteral("picture-options")], QStringLiteral("'zoom'"));

    ASSERT_TRUE(backend->restore(*user, primary));
    EXPECT_EQ(backend->current(primary), user);
}

// The script is source text, so a path must not be able to end its own string literal. This path
// holds a quote and a bracket that would close the call, and U+2028, which older JavaScript takes
// as a line end inside a string.
TEST(DesktopPictureBackends, PlasmaCarriesThePathOnlyAsAStringLiteral)
{
    FakeSettings settings;
    const auto backend = Backend::make(Desktop::plasma, settings.tools());
    const QString hostile = QStringLiteral("/tmp/a\"); print(\"owned\"); (\"\u2028b.jpg");
    ASSERT_TRUE(backend->setStill(hostile, {QStringLiteral("DP-1"), 1}));
    ASSERT_EQ(settings.scripts.size(), 1u);
    const QString script = settings.scripts.front();
    // The display's index, 1 here, is what limits the script to one screen.
    EXPECT_TRUE(script.contains(QStringLiteral("d.screen !== 1")));
    EXPECT_TRUE(script.contains(QStringLiteral("d.writeConfig(\"FillMode\", 2)")));
    // The address goes in as one string literal, which read back as JSON is the whole address.
    const QString url = QUrl::fromLocalFile(hostile).toString(QUrl::FullyEncoded);
    const QString literal = DesktopPictures::scriptString(url);
    EXPECT_TRUE(script.contains(QStringLiteral("d.writeConfig(\"Image\", ") + literal + QStringLiteral(");")));
    // The address above is already percent-encoded, which hides the quotes from the quoting step.
    // This raw text puts them, U+2028 and a trailing backslash straight through `scriptString`.
    const QString tricky = QStringLiteral("a\"); evil(); (\"\u2028\\");
    const QString quoted = DesktopPictures::scriptString(tricky);
    EXPECT_FALSE(quoted.contains(QChar(0x2028)));
    // The literal is wrapped in brackets because a QJsonDocument holds an array or an object, not
    // a bare string.
    const QJsonArray decoded = QJsonDocument::fromJson(("[" + quoted + "]").toUtf8()).array();
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded.at(0).toString(), tricky);
    EXPECT_EQ(QUrl(url).toLocalFile(), hostile);

    settings.scriptAnswer = QStringLiteral("{\"image\":\"file:///home/u/hills.jpg\",\"fill\":1}\n");
    EXPECT_EQ(backend->current({QStringLiteral("DP-1"), 1}),
              (Picture{QUrl::fromLocalFile(QStringLiteral("/home/u/hills.jpg")), 1, std::nullopt, std::nullopt}));
    // Only the scheme matters here: a picture that is not a local file counts as no picture at
    // all.
    settings.scriptAnswer = QStringLiteral("{\"image\":\"https://example.com/x.jpg\",\"fill\":1}");
    EXPECT_FALSE(backend->current({QStringLiteral("DP-1"), 1}));
}

// Here `setStill` reports a failure, unlike GNOME's second display, where skipping the write
// counts as success. No command or script may run in either direction.
TEST(DesktopPictureBackends, ElsewhereNothingIsReadOrWritten)
{
    FakeSettings settings;
    const auto backend = Backend::make(Desktop::none, settings.tools());
    EXPECT_FALSE(backend->manages({QStringLiteral("DP-1"), 0}));
    EXPECT_FALSE(backend->current({QStringLiteral("DP-1"), 0}));
    EXPECT_FALSE(backend->setStill(QStringLiteral("/s/x.jpg"), {QStringLiteral("DP-1"), 0}));
    EXPECT_TRUE(settings.calls.empty());
    EXPECT_TRUE(settings.scripts.empty());
}

TEST(DesktopPictureBackends, SettingsTextsAreQuotedForTheirReaders)
{
    EXPECT_EQ(DesktopPictures::gvariantString(QStringLiteral("it's a \\ test")), QStringLiteral("'it\\'s a \\\\ test'"));
    EXPECT_EQ(DesktopPictures::gsettingsText(DesktopPictures::gvariantString(QStringLiteral("it's a \\ test"))),
              QStringLiteral("it's a \\ test"));
    EXPECT_EQ(DesktopPictures::xfconfNumbers(QStringLiteral("Value is an array with 2 items:\n\n0.5\n1\n")), (std::vector<double>{0.5, 1}));
}

// As the builder and the gallery ask for a display's picture: GNOME's one picture answers for every
// display, also while the live wallpaper's still (set through the primary display) covers it.
TEST(DesktopPictureReading, OnGnomeEveryDisplayFindsTheUsersPicture)
{
    FakeGsettings gsettings;
    const QString folder = DesktopPictures::stillsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    DisplayScreen primary, second;
    primary.name = QStringLiteral("DP-1");
    primary.uuid = QStringLiteral("5E1F0A00-0000-4000-8000-00000000000A");
    second.name = QStringLiteral("HDMI-1");
    second.uuid = QStringLiteral("5E1F0A00-0000-4000-8000-00000000000B");

    const QString mine = QStringLiteral("/home/u/Pictures/harbour.jpg");
    LiveWallpaper::Originals originals;
    // `covered` files the picture in `originals` and returns the key that the still's name will
    // carry. The function passed in answers that no address is a still, so `mine` is taken for the
    // user's own picture.
    const QString covering = LiveWallpaper::covered(primary.uuid, Picture{QUrl::fromLocalFile(mine), 5, std::nullopt, std::nullopt},
                                                    [](const QUrl&) { return false; }, originals);
    ASSERT_TRUE(LiveWallpaper::saveOriginals(originals, UserDefaults::standard()));
    const QString painted = LiveWallpaper::stillFile(primary.uuid, QStringLiteral("b1"), QStringLiteral("walnut"));
    // Only the name is needed: no image is written, as the lookup goes from the still's address
    // back to the filed original.
    const QString still = folder + u'/' + LiveWallpaper::stillName(painted, primary.uuid, covering);

    struct Case {
        const char* what;
        QString shown;
    };
    const Case cases[] = {{"the user's own picture", mine}, {"the still over it", still}};
    for (const Case& c : cases) {
        gsettings.background(QStringLiteral("picture-uri"), DesktopPictures::gvariantString(QUrl::fromLocalFile(c.shown).toString()));
        gsettings.background(QStringLiteral("picture-options"), QStringLiteral("'zoom'"));
        int index = 0;
        for (const DisplayScreen& screen : {primary, second}) {
            // The index runs along with the screens, 0 for the primary and 1 for the second, so
            // the second pass asks for a display that GNOME keeps no picture of its own for.
            const auto picture = DesktopPictures::userPicture(screen, index++);
            ASSERT_TRUE(picture) << c.what << " on " << screen.name.toStdString();
            EXPECT_EQ(picture->path, mine) << c.what << " on " << screen.name.toStdString();
        }
    }
    (void)UserDefaults::standard().removeObject(LiveWallpaper::originalsKey());
}
