#pragma once
// The main program's end of the command channel: listens for the seventeen command names of its
// launch token and hands each command that arrives to a handler, on the main thread. Commands are
// sent to the main program's bus name only, so the caller must own PlaybackCommand::receiverBusName().

#include "Commands/PlaybackCommand.h"
#include "ObserverToken.h"

#include <functional>
#include <vector>

class DistributedNotifying;

class CommandReceiver {
public:
    using Handler = std::function<void(const PlaybackCommand&)>;

    // Without a valid token nothing is observed: a command under another token (or none) is dropped.
    CommandReceiver(DistributedNotifying& center, const QString& token, Handler handler);

    bool isListening() const { return !observers_.empty(); }

private:
    std::vector<ObserverToken> observers_;
};
