/*
 * Cuts scheme and host out of the text step by step, dropping path, query, user info and port.
 */
#include "AppAddress.h"

AppAddress AppAddress::parse(const QString& text)
{
    AppAddress out;
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0) return out;
    out.scheme = text.left(colon);
    if (text.mid(colon + 1, 2) != QLatin1StringView("//")) return out;
    QString authority = text.mid(colon + 3);
    for (QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = authority.indexOf(end);
        if (at >= 0) authority.truncate(at);
    }
    const qsizetype userEnd = authority.lastIndexOf(u'@');
    if (userEnd >= 0) authority.remove(0, userEnd + 1);
    const qsizetype port = authority.lastIndexOf(u':');
    // A closing bracket means the last colon belongs to an IPv6 host: [::1] stays whole, while
    // gallery:80 becomes gallery.
    if (port >= 0 && !authority.endsWith(u']')) authority.truncate(port);
    out.host = authority;
    return out;
}
