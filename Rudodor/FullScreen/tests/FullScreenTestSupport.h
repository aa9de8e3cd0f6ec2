/*
 * Builds a full-screen controller whose surroundings a test can steer and inspect. The callbacks
 * handed to the controller capture the rig itself and read its fields at each call, so a field
 * changed midway takes effect at the next call, and the rig must stay at its address while the
 * controller lives. What the controller does lands in the rig's lists and counters, or in the
 * deck's log. A test sets the fields and saves a state, calls make(), then drives the controller
 * by posting page messages, announcing changes and advancing the virtual clock.
 */
#pragma once
// A full-screen controller over fakes: a scripted page per page made, a deck that draws when told,
// virtual time, two displays, an idle clock, the display-sleep double and the session's events.

#include "CoverFeed.h"
#include "DisplaySleep.h"
#include "FullScreenController.h"
#include "FullScreenWindow.h"
#include "NotificationCenter.h"
#include "PowerSource.h"
#include "ManualScheduler.h"
#include "ScriptedPageView.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace fullscreentest {

class FakeDeck final : public PanelDeck {
public:
    // Kept outside the deck through a shared pointer, so a test can still read it after the
    // controller has destroyed the deck. Decks made one after another by the same rig write into
    // the same log.
    struct Log {
        std::vector<FullScreenPayload> updates;
        int resets = 0;
        std::vector<qint64> captures;
        std::vector<bool> visibility;
        std::vector<bool> pageAside;  // each change of whether the page may leave the window
        int deleted = 0;
    };
    explicit FakeDeck(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    ~FakeDeck() override { ++log_->deleted; }
    QWidget* widget() override { return &view_; }
    void update(const FullScreenPayload& payload) override { log_->updates.push_back(payload); }
    QString heldScript() const override { return QStringLiteral("Rudodor.held([])"); }
    void reset(FullScreenWebView&) override { ++log_->resets; }
    // Records the request and answers nothing: the first frame is reported only when a test calls
    // drawFirstFrame().
    void capture(qint64 gen, const std::optional<QString>&, const std::optional<QString>&, FullScreenWebView&) override
    {
        log_->captures.push_back(gen);
    }
    void relight(qint64, const QMap<QString, QString>&) override {}
    void setVisible(bool visible) override { log_->visibility.push_back(visible); }
    void setPageStepsAside(bool stepsAside) override
    {
        // Only changes are kept, starting from an assumed false: the calls false, true, true,
        // false leave true, false in the log.
        if (log_->pageAside.empty() ? stepsAside : log_->pageAside.back() != stepsAside) log_->pageAside.push_back(stepsAside);
    }
    void drawFirstFrame()
    {
        if (onFirstFrame) onFirstFrame();
    }

private:
    std::shared_ptr<Log> log_;
    QWidget view_;
};

inline DisplayScreen display(const QString& name, quint32 id, const QRect& geometry)
{
    DisplayScreen d;
    d.name = name;
    d.displayID = id;
    d.geometry = geometry;
    // The 800 by 600 rectangle repeats the primary display's geometry in Rig::screens; change both
    // together.
    d.frame = Screens::flipped(QRectF(geometry), QRect(0, 0, 800, 600));
    d.visibleFrame = d.frame;
    return d;
}

struct Rig {
    // Declared first because the store and the settings file live in it; it is therefore also
    // destroyed last.
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    NotificationCenter local;
    Date start = Date(800000000);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(start);
    // Equal to the base in uptime(), so the idle time starts at zero.
    double lastInput = 5000;  // uptime of the last input
    bool idleKnown = true;    // false: the idle time is still on its way
    QPointF pointer{100, 100};
    std::vector<DisplayScreen> screens{display(QStringLiteral("primary"), 11, QRect(0, 0, 800, 600)),
                                       display(QStringLiteral("side"), 12, QRect(800, 0, 640, 480))};
    std::shared_ptr<TestDisplaySleep> sleep = std::make_shared<TestDisplaySleep>();
    std::shared_ptr<TestWorkspaceEvents> workspace = std::make_shared<TestWorkspaceEvents>();
    std::shared_ptr<TestPowerSource> power = std::make_shared<TestPowerSource>();
    std::function<void()> settingsChanged;
    bool seen = true;
    bool screenReader = false;
    bool withDeck = true;
    // The pages belong to whoever called makePage; an entry turns null once its page is destroyed.
    std::vector<QPointer<ScriptedPageView>> pages;
    std::function<void(ScriptedPageView&)> preparePage;
    std::shared_ptr<FakeDeck::Log> deckLog = std::make_shared<FakeDeck::Log>();
    std::vector<std::function<void()>> changeCallbacks;
    std::vector<bool> shows;
    std::vector<PlaybackCommand> performed;
    std::vector<std::pair<QString, QString>> lookups;
    // Completions wait here, at the same index as their request in lookups, until a test calls
    // them.
    std::vector<AlbumLookup::Completion> lookupAnswers;
    bool inStore = true;
    int keptImagesDropped = 0;
    int memoryGivenBack = 0;
    std::shared_ptr<CoverFeed> covers;
    // Declared last so that it is destroyed first, while the settings, notification center and
    // other fields its services point to still exist.
    std::unique_ptr<FullScreenController> controller;

    // Follows the virtual clock: 60 seconds after the start it gives 5060, an idle time of 60 if
    // no input came, and input() at that moment brings the idle time back to 0.
    double uptime() const { return 5000 + scheduler->now().timeIntervalSince(start); }
    void input() { lastInput = uptime(); }

    FullScreenServices services()
    {
        FullScreenServices s;
        s.scheduler = scheduler;
        s.uptime = [this] { return uptime(); };
        s.idleSeconds = [this] { return idleKnown ? std::optional<double>(uptime() - lastInput) : std::nullopt; };
        s.idlePending = [this] { return !idleKnown; };
        s.screens = [this] { return screens; };
        s.pointer = [this] { return pointer; };
        s.display = sleep;
        s.workspace = workspace;
        s.power = power;
        s.defaults = &defaults;
        s.local = &local;
        s.watchSettings = [this](std::function<void()> changed) { settingsChanged = std::move(changed); };
        s.compositing = [] { return false; };
        s.isSeen = [this](const QWidget&) { return seen; };
        s.screenReader = [this] { return screenReader; };
        s.pageFile = dir.filePath(QStringLiteral("index.html"));
        s.makePage = [this](const PageConfiguration&) {
            auto page = std::make_unique<ScriptedPageView>();
            // Runs before the controller receives the page, so scripted answers are in place for
            // its first evaluation.
            if (preparePage) preparePage(*page);
            pages.emplace_back(page.get());
            return page;
        };
        s.makeDeck = [this]() -> std::unique_ptr<PanelDeck> {
            if (!withDeck) return nullptr;
            return std::make_unique<FakeDeck>(deckLog);
        };
        s.dropKeptImages = [this] { ++keptImagesDropped; };
        s.giveBackMemory = [this] { ++memoryGivenBack; };
        return s;
    }

    FullScreenPlayer player()
    {
        FullScreenPlayer p;
        p.addChangeCallback = [this](std::function<void()> callback) { changeCallbacks.push_back(std::move(callback)); };
        p.setShows = [this](bool s) { shows.push_back(s); };
        p.perform = [this](const PlaybackCommand& command) { performed.push_back(command); };
        p.mayAsk = [](MusicPlayer) { return true; };
        p.isInStore = [this](MusicPlayer, const QString&) { return inStore; };
        p.lookUpNotes = [this](const QString& artist, const QString& album, AlbumLookup::Completion done) {
            lookups.emplace_back(artist, album);
            lookupAnswers.push_back(std::move(done));
        };
        return p;
    }

    FullScreenController& make()
    {
        // A feed set by the test beforehand is kept.
        if (!covers) covers = std::make_shared<CoverFeed>(store, CoverFeed::FetchArtwork{});
        controller = std::make_unique<FullScreenController>(store, player(), covers, services());
        return *controller;
    }

    // Writes the store only; the controller's change callbacks run when changed() is called.
    void save(const PlayerState& state) const { (void)store.save(state); }

    static PlayerState playing(const QString& track = QStringLiteral("spotify:track:1"), bool isPlaying = true)
    {
        PlayerState s;
        s.player = MusicPlayer::spotify;
        s.trackID = track;
        s.title = QStringLiteral("Song");
        s.artist = QStringLiteral("Artist");
        s.album = QStringLiteral("Album");
        s.isPlaying = isPlaying;
        return s;
    }

    // The player observer announced a change.
    void changed()
    {
        for (const auto& callback : changeCallbacks) callback();
    }

    // Delivers what the pages posted and answered, and what is due now.
    void pump(int rounds = 5)
    {
        // Events and due work can each give rise to the other, so the two alternate; a chain
        // longer than the given rounds needs a larger count. Virtual time does not move here.
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            scheduler->runDue();
        }
    }
    void advance(double seconds)
    {
        scheduler->advance(seconds);
        pump();
    }

    ScriptedPageView* page() const { return pages.empty() ? nullptr : pages.back().data(); }
    // Needs a living page, since page() is null before the first one is made and after the latest
    // is destroyed.
    void post(const QJsonObject& body)
    {
        page()->post(body);
        pump();
    }
    void ready() { post(QJsonObject{{QStringLiteral("type"), QStringLiteral("ready")}}); }

    // Looks at the latest page only, in evaluation order; updates sent to an earlier page are not
    // included.
    QStringList updates() const
    {
        QStringList found;
        if (page())
            for (const QString& script : page()->evaluations())
                if (script.contains(QStringLiteral("Rudodor.update("))) found << script;
        return found;
    }
};

}  // namespace fullscreentest
