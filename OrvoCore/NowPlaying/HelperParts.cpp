/*
 * Works out where the helper's three files lie, from path text alone and without touching the
 * disk. in() carries the last path components over to another folder, while named() uses the
 * helper's fixed names; both join through appending().
 */
#include "NowPlaying/HelperParts.h"

#include <QDir>

QString NowPlayingParts::lastPathComponent(const QString& path)
{
    // "/a/b//" is cut to "/a/b" and gives "b"; "/" keeps its one character and gives an empty
    // name. Without a slash, lastIndexOf is -1 and the whole text is returned.
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString NowPlayingParts::appending(const QString& folder, const QString& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

NowPlayingParts NowPlayingParts::in(const QString& folder) const
{
    return {appending(folder, lastPathComponent(script)), appending(folder, lastPathComponent(framework)),
            appending(folder, lastPathComponent(testClient))};
}

NowPlayingParts NowPlayingParts::named(const QString& folder)
{
    return {appending(folder, scriptBaseName() + QLatin1Char('.') + scriptExtension()),
            appending(folder, frameworkName()), appending(folder, testClientName())};
}
