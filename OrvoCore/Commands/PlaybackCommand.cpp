#include "Commands/PlaybackCommand.h"

#include "DistributedNotificationCenter.h"
#include "Host/HostApp.h"
#include "Timing/Seek.h"

std::vector<PlaybackCommand> PlaybackCommand::allCases()
{
    std::vector<PlaybackCommand> out{playPause(),     next(),         previous(),   toggleShuffle(),
                                     toggleRepeat(),  seekForward(),  seekBack()};
    for (double f : Seek::fractions()) out.push_back(seek(f));
    return out;
}

QString PlaybackCommand::commandName() const
{
    switch (kind_) {
    case Kind::seek: return QStringLiteral("seek.") + QString::number(Seek::zone(fraction_));
    case Kind::playPause: return QStringLiteral("playPause");
    case Kind::next: return QStringLiteral("next");
    case Kind::previous: return QStringLiteral("previous");
    case Kind::toggleShuffle: return QStringLiteral("toggleShuffle");
    case Kind::toggleRepeat: return QStringLiteral("toggleRepeat");
    case Kind::seekForward: return QStringLiteral("seekForward");
    case Kind::seekBack: return QStringLiteral("seekBack");
    }
    return {};
}

QString PlaybackCommand::notificationName(const QString& token) const
{
    return QStringLiteral("com.brovik.rudodor.") + token + QLatin1Char('.') + commandName();
}

void PlaybackCommand::send(const QString& token) const { send(token, DistributedNotificationCenter::defaultCenter()); }

void PlaybackCommand::send(const QString& token, DistributedNotifying& center) const
{
    // Delivered only to the main program's connection: a broadcast would show the token to every
    // client of the bus, and anyone holding it could drive the players.
    (void)center.postTargeted(receiverBusName(), notificationName(token));
}

QString PlaybackCommand::receiverBusName() { return HostApp::mainProgramIdentifier(); }

bool isValidCommandToken(QStringView token)
{
    if (token.size() != 32) return false;
    for (QChar c : token) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f'))) return false;
    }
    return true;
}

bool CommandFilter::admits(const PlaybackCommand& command, Date at)
{
    bool admitted = true;
    if (isRunning) admitted = false;
    else if (last && last->first == command) {
        // A press that seems older than the last one came after the clock was set back: no repeat.
        const TimeInterval since = at - last->second;
        admitted = !(since >= 0 && since < repeatWindow);
    }
    last = std::make_pair(command, at);
    return admitted;
}
