#include "Commands/CommandReceiver.h"

#include "DistributedNotifying.h"

CommandReceiver::CommandReceiver(DistributedNotifying& center, const QString& token, Handler handler)
{
    if (!isValidCommandToken(token) || !handler) return;
    auto shared = std::make_shared<Handler>(std::move(handler));
    for (const PlaybackCommand& command : PlaybackCommand::allCases()) {
        const QString name = command.notificationName(token);
        ObserverToken observer = center.addObserver(name, [shared, command, name](const Notification& note) {
            // Only the exact name of this token counts; the command is in the name, nothing else is read.
            if (note.name == name) (*shared)(command);
        });
        if (observer.isActive()) observers_.push_back(std::move(observer));
    }
}
