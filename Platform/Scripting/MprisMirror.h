#pragma once
// A copy of every media player on the session bus, kept up to date on a thread of its own with a
// connection of its own, so that reading a player never waits for the bus and the players' signals
// never reach the thread that draws the windows. Any process on the session bus can send those
// signals by the thousand, or publish titles of many megabytes: the copy demarshals and bounds them
// where it costs nobody a frame, reads each player at most once a pacing interval, and hands its
// listeners one change per player per interval.
//
// Reads answer at once from the copy, from any thread; commands go out without waiting for their
// answer. A player's position is carried forward from its last reading while it plays, and a
// reading of a copy that has grown old asks the player again in the background.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MprisMirror {
public:
    struct Change {
        enum class Kind { appeared, changed, left };
        QString name;
        Kind kind = Kind::changed;
    };
    using Listener = std::function<void(const Change&)>;

    // Stops delivering to its listener when destroyed.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&&) noexcept = default;
        ~Subscription();

    private:
        friend class MprisMirror;
        std::function<void()> cancel_;
    };

    struct Limits {
        qsizetype text = 64 * 1024;          // characters of one title, artist, album or other text
        qsizetype listItems = 64;            // entries of one list (artists)
        qsizetype properties = 1024 * 1024;  // characters of all a player's texts together
    };

    // Starts the thread; it connects to the session bus, or to the bus at `address` when one is given.
    explicit MprisMirror(QString address = {}, std::chrono::milliseconds pace = std::chrono::milliseconds(250));
    ~MprisMirror();
    MprisMirror(const MprisMirror&) = delete;
    MprisMirror& operator=(const MprisMirror&) = delete;

    // The mirror of this process's session bus once the program has started it; nothing before.
    static std::shared_ptr<MprisMirror> session();
    // Starts the session's mirror (once); it stops when the application object goes.
    static std::shared_ptr<MprisMirror> startSession();

    // Whether the players on the bus when the mirror started have all been read (or given up on).
    bool isSynced() const;
    // `then` runs on `context`'s thread once the mirror is synced; at once (queued) when it is already.
    void whenSynced(QObject* context, std::function<void()> then) const;
    // `listener` runs on `context`'s thread for each player that appeared, changed or left: at most
    // once a pacing interval a player while it floods the bus.
    [[nodiscard]] Subscription listen(QObject* context, Listener listener) const;

    // The media-player names with an owner now, sorted.
    QStringList names() const;
    // The unique name of the name's owner.
    std::optional<QString> owner(const QString& name) const;
    // The player interface's properties as last read, the position carried forward while it plays;
    // nothing for a name without an owner. A name whose first reading has not answered yet gives an
    // empty map and `read` false.
    std::optional<QVariantMap> playerProperties(const QString& name, bool* read = nullptr) const;
    // A property of the root interface ("Identity", "DesktopEntry"); an invalid value when the player
    // gives none.
    std::optional<QVariant> rootProperty(const QString& name, const QString& property) const;
    std::optional<quint32> ownerProcess(const QString& name) const;

    // A method of the player interface, sent without waiting for its answer; false when the name has
    // no owner.
    bool callPlayer(const QString& name, const QString& method, const QVariantList& arguments) const;
    // Sets a property of the player interface; the copy takes the value at once, as the player will.
    bool setPlayerProperty(const QString& name, const QString& property, const QVariant& value) const;

    // The mirror's own unique name on the bus.
    QString baseService() const;

    // Properties as read from a player, cut to the limits: longer texts are shortened, longer lists
    // lose their tail, and once all texts together reach their limit the rest is left out. `cut`
    // says whether anything was.
    static QVariantMap bounded(const QVariantMap& properties, bool* cut, const Limits& limits);
    static QVariantMap bounded(const QVariantMap& properties, bool* cut = nullptr);

private:
    class Worker;
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
