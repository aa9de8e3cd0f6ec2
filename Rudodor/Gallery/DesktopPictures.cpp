/*
 * Finds the desktop picture by asking the running desktop environment and turning its answer into
 * a local path, with a fill colour where one applies and the file's date. The desktop's name
 * selects one reader, which runs a settings tool or reads a configuration file and hands the text
 * to the parsers further down. Those parsers work on text alone, without processes or files. A
 * failure at any stage becomes an empty result, so callers see no picture rather than an error.
 */
#include "DesktopPictures.h"

#include "Xdg.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace DesktopPictures {

namespace {

// A settings tool's answer, or nothing when it is missing, fails or hangs.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, arguments, QIODevice::ReadOnly);
    // False here also covers a program that failed to start. A hung one is killed and given half a
    // second to end, so a call waits about 2.5 seconds at most.
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return std::nullopt;
    }
    // Output counts only after a clean exit with code 0; text printed before a crash or an error
    // is dropped.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString gsetting(const QString& schema, const QString& key)
{
    // A failed query becomes an empty string, which the parsers treat as no path, no colour and no
    // dark preference.
    return gsettingsText(run(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key}).value_or(QString()));
}

std::optional<DesktopPicture> withDate(std::optional<DesktopPicture> picture)
{
    if (!picture) return picture;
    const QFileInfo info(picture->path);
    // A picture whose file is gone keeps its path but gets no date.
    if (info.exists()) picture->modified = Date::fromQDateTime(info.lastModified());
    return picture;
}

std::optional<DesktopPicture> readGnome()
{
    const QString background = QStringLiteral("org.gnome.desktop.background");
    const bool dark = gsetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme")) == QLatin1StringView("prefer-dark");
    // With the colour scheme above this makes five separate tool runs, one after another, so slow
    // answers add up.
    return gnome(gsetting(background, QStringLiteral("picture-uri")), gsetting(background, QStringLiteral("picture-uri-dark")),
                 gsetting(background, QStringLiteral("picture-options")), gsetting(background, QStringLiteral("primary-color")), dark);
}

std::optional<DesktopPicture> readXfce()
{
    // The first monitor's first workspace: the main screen as Xfce names it.
    const auto list = run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
    if (!list) return std::nullopt;
    // Properties are tried in the order the tool lists them. One that cannot be read or holds no
    // local path is passed over, so a later monitor can still supply the picture.
    for (const QString& property : list->split(u'\n', Qt::SkipEmptyParts)) {
        if (!property.endsWith(QLatin1StringView("/workspace0/last-image"))) continue;
        const auto value = run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property});
        if (!value) continue;
        if (const auto path = localPath(*value)) return DesktopPicture{*path, std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

std::optional<DesktopPicture> readPlasma()
{
    QFile file(Xdg::configHome() + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads at most 4 MiB; a wallpaper group beyond that is not seen.
    const auto image = plasmaImage(QString::fromUtf8(file.read(4 << 20)));
    if (!image) return std::nullopt;
    return DesktopPicture{*image, std::nullopt, std::nullopt};
}

}  // namespace

Desktop desktop(const QString& currentDesktop)
{
    // For "ubuntu:GNOME" the first name matches nothing and the second, lowercased, selects gnome.
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString n = name.toLower();
        if (n == QLatin1StringView("gnome") || n == QLatin1StringView("unity") || n == QLatin1StringView("budgie") ||
            n == QLatin1StringView("cinnamon") || n == QLatin1StringView("pantheon"))
            return Desktop::gnome;
        if (n == QLatin1StringView("xfce")) return Desktop::xfce;
        if (n == QLatin1StringView("kde")) return Desktop::plasma;
    }
    return Desktop::none;
}

std::optional<DesktopPicture> mainScreen()
{
    switch (desktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    case Desktop::gnome: return withDate(readGnome());
    case Desktop::xfce: return withDate(readXfce());
    case Desktop::plasma: return withDate(readPlasma());
    case Desktop::none: break;
    }
    return std::nullopt;
}

QString gsettingsText(const QString& printed)
{
    QString s = printed.trimmed();
    // Drops a leading type annotation up to the first space, so "uint32 3" becomes "3".
    if (s.startsWith(QLatin1StringView("@as ")) || s.startsWith(QLatin1StringView("uint32 "))) s = s.section(u' ', 1);
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (s.size() >= 2 && (s.front() == u'\'' || s.front() == u'"') && s.back() == s.front()) {
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1StringView("\\'"), QLatin1StringView("'"));
        s.replace(QLatin1StringView("\\\\"), QLatin1StringView("\\"));
    }
    return s;
}

std::optional<QString> localPath(const QString& uriOrPath)
{
    const QString s = uriOrPath.trimmed();
    if (s.startsWith(u'/')) return s;
    const QUrl url(s);
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !path.startsWith(u'/')) return std::nullopt;
    return path;
}

std::optional<ArtworkColor> color(const QString& text)
{
    // The pattern admits just 3, 6 or 12 digits, so the division by three below is exact and the
    // number conversion cannot fail.
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{12})$"));
    const QString t = text.trimmed();
    if (!hex.match(t).hasMatch()) return std::nullopt;
    const QString digits = t.mid(1);
    const int per = int(digits.size()) / 3;
    // The largest value of one channel: 15, 255 or 65535 for 1, 2 or 4 digits. In "#ff8000" green
    // is 0x80, so 128 / 255, about 0.5.
    const double max = std::pow(16.0, per) - 1;
    const auto channel = [&](int i) { return digits.mid(i * per, per).toUInt(nullptr, 16) / max; };
    return ArtworkColor{channel(0), channel(1), channel(2)};
}

std::optional<DesktopPicture> gnome(const QString& uri, const QString& darkURI, const QString& options, const QString& primaryColor,
                                    bool prefersDark)
{
    // A blank dark address falls back to the ordinary one even when dark is preferred.
    const QString chosen = prefersDark && !darkURI.trimmed().isEmpty() ? darkURI : uri;
    if (options == QLatin1StringView("none")) return std::nullopt;  // a plain colour, no picture
    const auto path = localPath(chosen);
    if (!path) return std::nullopt;
    DesktopPicture picture{*path, std::nullopt, std::nullopt};
    // Only these two modes get a fill; with any other option it stays empty, as it does when the
    // colour does not parse.
    if (options == QLatin1StringView("centered") || options == QLatin1StringView("scaled")) picture.fill = color(primaryColor);
    return picture;
}

std::optional<QString> plasmaImage(const QString& appletsrc)
{
    // Groups read "[Containments][1][Wallpaper][org.kde.image][General]"; its "Image=" is the picture.
    static const QRegularExpression group(QStringLiteral("^\\[Containments\\]\\[\\d+\\]\\[Wallpaper\\]\\[org\\.kde\\.image\\]\\[General\\]$"));
    bool inside = false;
    for (const QString& raw : appletsrc.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // Every group header sets this anew, so an "Image=" line in a neighbouring group is
            // ignored.
            inside = group.match(line).hasMatch();
            continue;
        }
        if (inside && line.startsWith(QLatin1StringView("Image="))) {
            // A value that is not a local path does not end the search; a later matching line or
            // group may still give one.
            if (auto path = localPath(line.mid(6))) return path;
        }
    }
    return std::nullopt;
}

}  // namespace DesktopPictures
