/*
 * Checks the stored address and hands it to the shared opener; success doesn't mean that it was
 * opened.
 */
#include "OpenURLIntent.h"

#include "URLOpener.h"

std::expected<void, QString> OpenURLIntent::perform()
{
    if (!target.hasValue()) return std::unexpected(QStringLiteral("no address to open"));
    const QUrl url(*target, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return std::unexpected(QStringLiteral("not an address"));
    URLOpener::shared()->open(url);
    return {};
}
