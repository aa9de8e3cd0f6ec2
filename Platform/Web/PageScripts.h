#pragma once
// The scripts the web host itself runs in a page: the wrapper around every evaluation, and the
// message handler that the page posts to.

#include "PageView.h"

#include <QString>
#include <QVariant>

namespace PageScripts {

// A JSON string literal of the text: whatever the text holds, it stays one string.
QString stringLiteral(const QString& text);

// An expression that evaluates `code` as a script of its own, in the page's global scope, and answers
// [0, value], [1, "name: message"] when it throws, or [2] when the value is undefined.
QString wrapped(const QString& code);

// What the engine gave back for a wrapped evaluation. Anything not shaped like the wrapper's answer
// (the page was gone, scripts could not run) is an error.
ScriptAnswer answer(const QVariant& result);

// The name under which the web channel carries posted messages to the host.
inline QString bridgeName() { return QStringLiteral("rudodorBridge"); }

// The page's "window.webkit.messageHandlers.rudodor.postMessage(body)". Injected at document creation
// into the main frame only. It takes only objects made in the main frame's own script realm (an
// inner frame's objects are refused), turns each into JSON and hands it over the web channel with
// `token`, queueing what is posted before the channel is connected. `channelScript` is the web
// channel's client library; it stays inside the handler's own scope.
QString messageHandler(const QString& token, const QString& channelScript);

// The web channel's client library as the engine ships it; empty when it cannot be read.
QString channelLibrary();

}  // namespace PageScripts
