/*
 * Prepares the state each observer test starts from and hands a PlayerObserver effects that the
 * fixture controls. SetUp must run before startObserver, since it sets up the store, defaults and
 * scheduler the effects use. Fetches, background work and process ids are answered from the
 * fixture, so a test steers the observer through its members.
 */
#include "ObserverTestSupport.h"

#include "Logger.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

QByteArray coverJPEG(QColor color, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return data;
}

PlaybackInfo reading(PlaybackInfo::Status status, const QString& trackID, const QString& title, const QString& artist,
                     std::optional<QString> album)
{
    PlaybackInfo info;
    info.status = status;
    info.trackID = trackID;
    info.title = title;
    info.artist = artist;
    info.album = std::move(album);
    return info;
}

void ObserverTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    store = SharedStore(folder.path());
    store.setHasSeenWelcome(true);
    // MusicPlayers holds these lists and flags outside the fixture, so answers from an earlier
    // test would carry over without this reset.
    MusicPlayers::deniedAutomation().clear();
    MusicPlayers::answeredAutomation().clear();
    MusicPlayers::youTubeMusicRefusal().reset();
    MusicPlayers::youTubeMusicTimedOut() = false;
    defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("settings/main.json")));
    scheduler = std::make_shared<ManualScheduler>(Date(800'000'000));
    Logger::setLogFilePath(folder.filePath(QStringLiteral("logs/test.log")));
}

void ObserverTest::TearDown()
{
    // The observer goes while the scheduler, notification centres and defaults it was given still
    // exist. A test that keeps its own copy of the pointer delays that.
    observer.reset();
    Logger::setLogFilePath({});
    scheduler.reset();
}

std::shared_ptr<PlayerObserver> ObserverTest::startObserver(bool start)
{
    PlayerObserver::Effects e;
    e.scheduler = scheduler;
    e.players = players;
    e.widgets = widgets;
    e.power = power;
    e.workspace = workspace;
    e.windows = windows;
    e.distributed = &distributed;
    e.local = &local;
    e.defaults = defaults.get();
    e.widgetHostPID = [this] { return widgetHost; };
    e.runningCopies = [this] { return copies; };
    e.ownPID = 4242;
    const auto fetch = [this](std::vector<QUrl>* asked) {
        return [this, asked](const QUrl& url, HttpFetchCompletion done) {
            asked->push_back(url);
            // Keys are tried in sorted order and the first one contained in the URL wins: with
            // both "/a" and "/a/b" present, a URL holding "/a/b" gets the body of "/a".
            for (const auto& [fragment, body] : answers)
                if (url.toString().contains(fragment)) return done(body);
            done(std::unexpected(HttpFetchFailure{HttpFetchFailure::Reason::status, 404, {}}));
        };
    };
    e.singlesFetch = fetch(&singlesAsked);
    e.albumNotesFetch = fetch(&notesAsked);
    // Both steps run before the call returns, so tests need not wait for a thread.
    e.offMain = [](std::function<void()> work, std::function<void()> then) {
        work();
        then();
    };
    e.sendSetupCount = [this](SetupCount step) { setupCounts.push_back(step); };
    e.explainAutomation = [this](const std::set<MusicPlayer>& players) { explained.push_back(players); };
    observer = std::make_shared<PlayerObserver>(store, std::move(e));
    if (start) observer->start();
    return observer;
}

QStringList ObserverTest::reloadReasons() const
{
    QStringList reasons;
    for (const QString& line : Logger::recentLines(1000)) {
        const qsizetype at = line.indexOf(QStringLiteral("reload ("));
        if (at < 0) continue;
        const qsizetype end = line.indexOf(QLatin1Char(')'), at);
        // The prefix is 8 characters long: in "reload (song)" found at 0, the bracket is at 12, so
        // 4 characters from index 8 give "song".
        reasons << line.mid(at + 8, end - at - 8);
    }
    return reasons;
}
