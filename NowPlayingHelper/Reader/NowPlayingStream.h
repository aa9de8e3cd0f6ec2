#pragma once
// Follows every media player on the session bus and writes one line whenever the system's now-playing
// item changes (bursts of changes within the debounce give one line), on a seek of the now-playing
// player, and an empty payload once the last player has gone. Of the players that may be the desktop's
// own music player only the one the main program follows counts (DesktopPlayers::choose), so that the
// "com.apple.Music" the stream reports is the player the program reads; a mirror of another player
// (playerctld) is never followed.

#include "NowPlayingChoice.h"
#include "PlayerBus.h"

#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

class NowPlayingStream : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brovik.rudodor.NowPlayingReader")
public:
    using Writer = std::function<void(const QByteArray& line)>;

    // A running stream answers on the bus which player it reports, so that "get" reads the same one.
    static QString serviceName() { return QStringLiteral("com.brovik.rudodor.NowPlayingReader"); }
    static QString servicePath() { return QStringLiteral("/com/brovik/rudodor/NowPlayingReader"); }
    static QString serviceInterface() { return QStringLiteral("com.brovik.rudodor.NowPlayingReader"); }
    // The player a stream on this bus reports now: its bus name, empty when it reports none; nothing
    // when no stream answers.
    static std::optional<QString> reportedPlayer(const QDBusConnection& bus, int timeoutMs);

    NowPlayingStream(const QDBusConnection& bus, int debounceMs, Writer write, QObject* parent = nullptr);

    // Subscribes to the players' signals and reads the players there are; false when the bus does not answer.
    bool start();

public slots:
    // The bus name of the player the stream reports (or is about to, once the debounce ends).
    Q_SCRIPTABLE QString NowPlayingPlayer() const;

signals:
    void busLost();

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message);
    void seeked(qlonglong position, const QDBusMessage& message);
    void disconnected();

private:
    struct Player {
        QString owner;
        QString bundleID;
        QString status;
        QVariantMap metadata;
        double rate = 1.0;
        std::optional<quint64> becamePlaying;
        quint64 changed = 0;
    };

    void addPlayer(const QString& name, const QString& owner);
    void apply(Player& player, const QVariantMap& properties);
    std::vector<QString> playersOwnedBy(const QString& owner) const;
    std::optional<QString> chosen() const;
    void schedule();
    void writeLine();

    PlayerBus bus_;
    Writer write_;
    QTimer debounce_;
    QTimer busCheck_;
    std::map<QString, Player> players_;
    mutable std::optional<QString> desktopChoice_;
    quint64 order_ = 0;
    QSet<QString> seeked_;
    std::optional<QString> lastKey_;  // of the last line written; empty for the empty payload
};
