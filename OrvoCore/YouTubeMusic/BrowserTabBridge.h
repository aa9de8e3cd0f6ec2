#pragma once
// Finds the YouTube Music tab in the supported browsers, reads what it plays and acts on it, through
// scripts that run a fixed JavaScript snippet in the page. Every result is a value: a reading, or the
// reason nothing could be read (a refusal the user can fix, no tab, no answer, a time-out).

#include "Player/Browser.h"
#include "Player/PlaybackInfo.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// What one YouTube Music tab reported.
struct YouTubeMusicReading {
    PlaybackInfo info;                  // track number and station always absent
    double position = 0;                // seconds
    std::optional<double> duration;     // seconds, positive and finite
    bool shuffling = false;
    bool repeating = false;
    std::optional<QUrl> artworkURL;     // only on the site's own image hosts
    bool isAd = false;
    bool isMusic = true;                // false for podcasts, episodes and uploads

    bool operator==(const YouTubeMusicReading&) const = default;
};

class BrowserTabBridge {
public:
    // The failure of one script as the browser reported it.
    struct ScriptFailure {
        std::optional<int> number;
        std::optional<QString> message;
        bool operator==(const ScriptFailure&) const = default;
    };

    class Failure {
    public:
        enum class Kind { refused, noTab, unanswered, timedOut, other };

        static Failure refused(BrowserRefusal refusal) { return Failure(Kind::refused, refusal); }
        static Failure noTab() { return Failure(Kind::noTab); }
        static Failure unanswered() { return Failure(Kind::unanswered); }
        static Failure timedOut() { return Failure(Kind::timedOut); }
        static Failure other() { return Failure(Kind::other); }

        Kind kind() const { return kind_; }
        // The refusal of a `refused` failure.
        const std::optional<BrowserRefusal>& refusal() const { return refusal_; }

        bool operator==(const Failure&) const = default;

    private:
        explicit Failure(Kind kind, std::optional<BrowserRefusal> refusal = std::nullopt) : kind_(kind), refusal_(refusal) {}
        Kind kind_;
        std::optional<BrowserRefusal> refusal_;
    };

    // One tab: its browser, window and tab identifiers as the browser's scripting names them (Safari
    // names a tab by its position and also keeps its address).
    struct TabRef {
        Browser browser;
        QString window;
        QString tab;
        std::optional<QString> url;

        // Same browser and window, and the same tab key or the same address.
        bool isSameTab(const TabRef& as) const;
        bool operator==(const TabRef&) const = default;
    };

    class Action {
    public:
        enum class Kind { seek, playPause, next, previous, toggleRepeat, shuffle };

        static Action seek(double seconds) { return Action(Kind::seek, seconds); }
        static Action playPause() { return Action(Kind::playPause); }
        static Action next() { return Action(Kind::next); }
        static Action previous() { return Action(Kind::previous); }
        static Action toggleRepeat() { return Action(Kind::toggleRepeat); }
        static Action shuffle() { return Action(Kind::shuffle); }

        Kind kind() const { return kind_; }
        double seconds() const { return seconds_; }  // the target of a seek

        friend bool operator==(const Action& a, const Action& b)
        {
            return a.kind_ == b.kind_ && (a.kind_ != Kind::seek || a.seconds_ == b.seconds_);
        }

    private:
        explicit Action(Kind kind, double seconds = 0) : kind_(kind), seconds_(seconds) {}
        Kind kind_;
        double seconds_;
    };

    struct Read {
        TabRef tab;
        YouTubeMusicReading reading;
        bool operator==(const Read&) const = default;
    };

    using Run = std::function<std::expected<QString, ScriptFailure>(Browser, const QString& source)>;
    using Running = std::function<std::vector<Browser>()>;
    using Permission = std::function<qint32(Browser)>;

    BrowserTabBridge(Run run, Running running, Permission permission);

    // A bridge over the platform: the running browsers of the workspace, the permission test without
    // asking, and scripts that never start a browser, compiled once (at most 32 kept).
    static std::shared_ptr<BrowserTabBridge> live();

    // Reads every YouTube Music tab of the running browsers and picks one, preferring a playing tab
    // and, among equals, the tab read last time. Main thread only.
    std::expected<Read, Failure> read(const std::optional<TabRef>& preferring);
    // Presses a button of the tab's player, or moves its position.
    std::expected<void, Failure> perform(const Action& action, const TabRef& in);
    // A short text that changes whenever what the tab shows changes (every 5 s while it plays).
    std::expected<QString, Failure> probe(const TabRef& tab);

    // Browsers whose permission was found granted; they are not asked again.
    const std::set<Browser>& allowed() const { return allowed_; }

    // ---- Settings ----
    static QString webAddress();            // "https://" + host + "/"
    static QString host();
    static QString imageContentDomain();    // a host suffix beginning with "."
    static QString videoThumbnailHost();

    // A cover address the program may download: https on one of the site's two image hosts.
    static bool allowsArtwork(const QUrl& from);
    // Cover addresses to try for a size in pixels, most wanted first; never empty.
    static std::vector<QUrl> artworkCandidates(const QUrl& forAddress, int pixels);

    // The failure a script error stands for.
    static Failure failure(const ScriptFailure& from, Browser browser);

    // The script texts (the Linux engine matches the program's texts against them).
    static QString searchScript(Browser forBrowser);
    static QString tabScript(const QString& snippet, const TabRef& forTab);
    static QString readSnippet();
    static QString probeSnippet();
    static QString actionSnippet(const Action& action);
    // A seek target as the action snippet writes it: at least 0, one decimal ("83.3", "0.0").
    static QString seekTargetText(double seconds);

    // The reading a tab's answer stands for; nothing when the answer is unreadable.
    static std::optional<YouTubeMusicReading> reading(const QString& answer);
    // The tabs one browser's search script reported, in order.
    static std::vector<Read> candidates(Browser browser, const QString& output);

    // Drops the live bridge's compiled scripts.
    static void forgetCompiledScripts();
    static std::size_t compiledScriptCount();

private:
    Run run_;
    Running running_;
    Permission permission_;
    std::set<Browser> allowed_;
};
