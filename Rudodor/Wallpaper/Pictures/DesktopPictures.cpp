/*
 * Reads and sets the desktop's own background picture on GNOME, Xfce and Plasma, and describes
 * what a given picture looks like on screen. The desktop's name picks one backend, which does its
 * work through a small set of replaceable functions: a command runner, a Plasma script call and a
 * workspace lookup. Reads give nothing on failure and writes give an error text. When the picture
 * shown is one of the program's own stills, the lookup goes on to the originals kept in the
 * settings, so callers get the user's picture. Calls block; work that must not hold up its caller
 * goes through the one-thread queue.
 */
#include "DesktopPictures.h"

#include "Bundle.h"
#include "UserDefaults.h"
#include "Xdg.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdlib>

namespace DesktopPictures {

namespace {

// One thread for every settings tool, so that they run one after another.
QThreadPool& tools()
{
    // The pool is created on first use and never deleted, so no pool destructor runs at exit to
    // wait for a tool that is still busy. One thread keeps a later write from overtaking an
    // earlier one.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// A settings tool's answer, or nothing when it is missing, fails or hangs.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    // Blocks for up to 2 s, and 0.5 s more after a kill. Callers chain these: an Xfce restore can
    // need four runs (list, image, style, colour), so it may take several seconds. An empty text
    // is still a success, since a tool that sets a value may print nothing; only nothing at all
    // means failure.
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, arguments, QIODevice::ReadOnly);
    // This is also false when the program could not be started, so that case ends here too. The
    // second wait lets the killed process be collected before the object goes away.
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Adds the file's modification time. A colour without a picture, or a path whose file is gone,
// passes through with no date.
std::optional<DesktopPicture> withDate(std::optional<DesktopPicture> picture)
{
    if (!picture || picture->path.isEmpty()) return picture;
    const QFileInfo info(picture->path);
    if (info.exists()) picture->modified = Date::fromQDateTime(info.lastModified());
    return picture;
}

// Takes the first three numbers as red, green and blue from 0 to 1 and drops a fourth, the
// opacity. Fewer than three numbers give no colour.
std::optional<ArtworkColor> fillColor(const LiveWallpaper::Picture& picture)
{
    if (!picture.fill || picture.fill->size() < 3) return std::nullopt;
    return ArtworkColor{(*picture.fill)[0], (*picture.fill)[1], (*picture.fill)[2]};
}

// The workspace the root window says is shown; 0 when it says nothing (one workspace, or no X).
int currentWorkspace()
{
    // Without a running application object, or on a platform other than X11 such as Wayland, there
    // is no connection and the answer is 0.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return 0;
    const char name[] = "_NET_CURRENT_DESKTOP";
    // The 1 asks for the atom only if it already exists, so a window manager that never set it
    // yields no atom instead of a new one. The size leaves out the closing zero byte, as X counts
    // the name's characters.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t property = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    // The screen is part of the connection's own setup data and must not be freed, unlike the two
    // replies.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (property == XCB_ATOM_NONE || !screen) return 0;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    int number = 0;
    // The value is read only when it really is one 32-bit number of at least 4 bytes; a property
    // that is absent has format 0 and leaves the number at 0.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        number = int(*static_cast<const quint32*>(xcb_get_property_value(reply)));
    std::free(reply);
    return number;
}

std::optional<QString> plasmaScript(const QString& script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                       QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << script;
    // Without this, asking could launch Plasma's shell on a desktop that isn't running it.
    call.setAutoStartService(false);
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (answer.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    // A reply without arguments becomes an empty text, not nothing, so that a script which prints
    // nothing still counts as having run.
    return answer.arguments().isEmpty() ? QString() : answer.arguments().constFirst().toString();
}

// Turns a tool's answer into the result of a write: any answer, even an empty one, is success, and
// a missing one is an error naming the tool.
std::expected<void, QString> ran(const std::optional<QString>& output, const QString& what)
{
    if (output) return {};
    return std::unexpected(what + QStringLiteral(" did not take the picture"));
}

// Needs at least three numbers; the caller checks for four. Each is scaled to 0 to 255, rounded
// and clamped, so 0.5 becomes 127.5, then 128, written as 80, and 1.2 becomes ff.
QString hexColor(const std::vector<double>& fill)
{
    const auto channel = [&](size_t i) { return qBound(0, int(std::lround(fill[i] * 255)), 255); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(0), 2, 16, QLatin1Char('0'))
        .arg(channel(1), 2, 16, QLatin1Char('0'))
        .arg(channel(2), 2, 16, QLatin1Char('0'));
}

// Stands in where the desktop is unknown, so that callers always hold a backend: it manages no
// display, reads nothing and refuses every write with an error.
class NoDesktop final : public Backend {
public:
    bool manages(const Display&) const override { return false; }
    std::optional<LiveWallpaper::Picture> current(const Display&) override { return std::nullopt; }
    std::expected<void, QString> setStill(const QString&, const Display&) override { return unknown(); }
    std::expected<void, QString> restore(const LiveWallpaper::Picture&, const Display&) override { return unknown(); }

private:
    static std::expected<void, QString> unknown() { return std::unexpected(QStringLiteral("this desktop keeps no pictures we know of")); }
};

// Xfce keeps a picture per monitor (named by its output) and workspace.
class Xfce final : public Backend {
public:
    explicit Xfce(Tools tools) : tools_(std::move(tools)) {}

    bool manages(const Display&) const override { return true; }

    std::optional<LiveWallpaper::Picture> current(const Display& display) override
    {
        // The folder is looked up once per operation, so all the properties read or written belong
        // to the same workspace even if the user switches meanwhile.
        const QString base = folder(display);
        const auto image = get(base + QStringLiteral("/last-image"));
        const auto path = image ? localPath(*image) : std::nullopt;
        // Without a local picture nothing is reported, whereas the style and the colour are
        // optional and simply stay unset when missing or unreadable.
        if (!path) return std::nullopt;
        LiveWallpaper::Picture picture{QUrl::fromLocalFile(*path), std::nullopt, std::nullopt, std::nullopt};
        if (const auto style = get(base + QStringLiteral("/image-style"))) {
            bool ok = false;
            const int number = style->trimmed().toInt(&ok);
            if (ok) picture.scaling = number;
        }
        if (const auto rgba = get(base + QStringLiteral("/rgba1"))) {
            const std::vector<double> numbers = xfconfNumbers(*rgba);
            // Exactly four numbers are kept because restoring writes the colour back only as an
            // array of four.
            if (numbers.size() == 4) picture.fill = numbers;
        }
        return picture;
    }

    std::expected<void, QString> setStill(const QString& path, const Display& display) override
    {
        const QString base = folder(display);
        // The picture goes first; if that fails, the style is left as it was. The colour isn't
        // touched, as a zoomed picture leaves none of it in view.
        if (auto done = set(base + QStringLiteral("/last-image"), {QStringLiteral("string")}, {path}); !done) return done;
        return set(base + QStringLiteral("/image-style"), {QStringLiteral("int")}, {QString::number(zoomed)});
    }

    std::expected<void, QString> restore(const LiveWallpaper::Picture& picture, const Display& display) override
    {
        // The fully encoded address goes through the same parser as the tool's output, which
        // decodes it again and refuses anything that isn't a local file before a property is
        // written.
        const auto path = localPath(picture.url.toString(QUrl::FullyEncoded));
        if (!path) return std::unexpected(QStringLiteral("not a local file"));
        const QString base = folder(display);
        if (auto done = set(base + QStringLiteral("/last-image"), {QStringLiteral("string")}, {*path}); !done) return done;
        // Style and colour are written only when they were recorded, and the first failure ends
        // the work with its error.
        if (picture.scaling)
            if (auto done = set(base + QStringLiteral("/image-style"), {QStringLiteral("int")}, {QString::number(*picture.scaling)}); !done)
                return done;
        if (picture.fill && picture.fill->size() == 4) {
            QStringList values;
            for (double v : *picture.fill) values << QString::number(v, 'f', 6);
            return set(base + QStringLiteral("/rgba1"), QStringList(4, QStringLiteral("double")), values);
        }
        return {};
    }

    DesktopPicture shows(const LiveWallpaper::Picture& picture) const override
    {
        // Xfce's styles: 0 none (the colour alone), 1 centred, 4 scaled leave the colour around it.
        const qint64 style = picture.scaling.value_or(zoomed);
        // With no style recorded, zoomed is assumed. Style 4 thus gives the path and the colour,
        // style 0 the colour alone, and style 5 the path alone.
        DesktopPicture out = Backend::shows(picture);
        if (style == 0) out.path.clear();
        if (style == 0 || style == 1 || style == 4) out.fill = fillColor(picture);
        return out;
    }

private:
    static constexpr int zoomed = 5;

    // The monitor's property folder for the shown workspace, as Xfce already lists it, else the one
    // it would make itself.
    QString folder(const Display& display)
    {
        const QString workspace = QStringLiteral("/workspace%1").arg(tools_.workspace ? tools_.workspace() : 0);
        // For a display named eDP-1 on workspace 2 this is /monitoreDP-1/workspace2/last-image.
        // Comparing the end as plain text means a dot or other special character in the name needs
        // no escaping.
        const QString tail = QStringLiteral("/monitor") + display.name + workspace + QStringLiteral("/last-image");
        static const QRegularExpression screen(QStringLiteral("^/backdrop/screen\\d+$"));
        if (const auto list = tools_.run(program(), {QStringLiteral("-c"), channel(), QStringLiteral("-l")}))
            for (const QString& property : list->split(u'\n', Qt::SkipEmptyParts)) {
                const QString p = property.trimmed();
                // What stands before the tail must be exactly /backdrop/screen and a number, so a
                // longer property that merely ends alike isn't taken. The folder returned is the
                // property without its last part.
                if (p.endsWith(tail) && screen.match(p.left(p.size() - tail.size())).hasMatch())
                    return p.left(p.size() - QStringLiteral("/last-image").size());
            }
        // Reached when the list can't be read or has no such entry; writing there still works
        // because a write creates missing properties.
        return QStringLiteral("/backdrop/screen0/monitor") + display.name + workspace;
    }

    std::optional<QString> get(const QString& property)
    {
        return tools_.run(program(), {QStringLiteral("-c"), channel(), QStringLiteral("-p"), property});
    }

    // Creates the property when it is missing; an array takes one type and one value per element.
    std::expected<void, QString> set(const QString& property, const QStringList& types, const QStringList& values)
    {
        // The -n lets the tool create the property, for which it needs the types. Four types and
        // four values make one array, as for the colour; one of each makes a plain value.
        QStringList arguments{QStringLiteral("-c"), channel(), QStringLiteral("-p"), property, QStringLiteral("-n")};
        for (const QString& type : types) arguments << QStringLiteral("-t") << type;
        for (const QString& value : values) arguments << QStringLiteral("-s") << value;
        return ran(tools_.run(program(), arguments), program());
    }

    static QString program() { return QStringLiteral("xfconf-query"); }
    static QString channel() { return QStringLiteral("xfce4-desktop"); }

    Tools tools_;
};

// GNOME shows one picture on every display: each display reads it, and only the primary display's
// still is written, so that the displays do not take turns setting it.
class Gnome final : public Backend {
public:
    explicit Gnome(Tools tools) : tools_(std::move(tools)) {}

    // Index 0 is the primary display. Writes for the others return success without doing anything,
    // so callers needn't treat them as failed.
    bool manages(const Display& display) const override { return display.index == 0; }

    std::optional<LiveWallpaper::Picture> current(const Display&) override
    {
        const auto uri = get(key());
        const auto path = uri ? localPath(*uri) : std::nullopt;
        const auto options = get(QStringLiteral("picture-options"));
        const bool plain = options == QStringLiteral("none");
        // A desktop of one plain colour may name no picture at all; its colour is what it shows.
        if (!path && !plain) return std::nullopt;
        // The scaling is the placement's position in the options list, so "zoom" is kept as 5; a
        // placement not in the list stays unset. A plain desktop without a picture gets an empty
        // address.
        LiveWallpaper::Picture picture{path ? QUrl::fromLocalFile(*path) : QUrl(), std::nullopt, std::nullopt, std::nullopt};
        if (options && gnomeOptions().contains(*options)) picture.scaling = gnomeOptions().indexOf(*options);
        // The opacity is added as 1.0 to make the four numbers that restoring asks for.
        if (const auto primary = get(QStringLiteral("primary-color")))
            if (const auto c = color(*primary)) picture.fill = std::vector<double>{c->red, c->green, c->blue, 1.0};
        return picture;
    }

    std::expected<void, QString> setStill(const QString& path, const Display& display) override
    {
        if (!manages(display)) return {};
        if (auto done = set(key(), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)); !done) return done;
        return set(QStringLiteral("picture-options"), QStringLiteral("zoom"));
    }

    std::expected<void, QString> restore(const LiveWallpaper::Picture& picture, const Display& display) override
    {
        if (!manages(display)) return {};
        if (auto done = set(key(), picture.url.toString(QUrl::FullyEncoded)); !done) return done;
        // The number comes from a record, so its range is checked before it is used as a position
        // in the list.
        if (picture.scaling && *picture.scaling >= 0 && *picture.scaling < gnomeOptions().size())
            if (auto done = set(QStringLiteral("picture-options"), gnomeOptions().at(int(*picture.scaling))); !done) return done;
        if (picture.fill && picture.fill->size() == 4) return set(QStringLiteral("primary-color"), hexColor(*picture.fill));
        return {};
    }

    DesktopPicture shows(const LiveWallpaper::Picture& picture) const override
    {
        // GNOME's placements "none" (the colour alone), "centered" and "scaled" leave its primary colour around it.
        const qint64 placement = picture.scaling.value_or(gnomeOptions().indexOf(QStringLiteral("zoom")));
        // The numbers are positions in the options list: 0 drops the path, and 0, 2 and 3 add the
        // colour. With no placement recorded, "zoom" (5) gives the picture alone.
        DesktopPicture out = Backend::shows(picture);
        if (placement == 0) out.path.clear();
        if (placement == 0 || placement == 2 || placement == 3) out.fill = fillColor(picture);
        return out;
    }

private:
    // The dark picture is the one shown while the desktop prefers dark and has one.
    QString key()
    {
        const auto scheme = tools_.run(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                                                                     QStringLiteral("color-scheme")});
        // The dark key is used only when it holds some text; otherwise reads and writes both go to
        // the ordinary key, so they address the picture in view.
        if (scheme && gsettingsText(*scheme) == QLatin1StringView("prefer-dark")) {
            const auto dark = get(QStringLiteral("picture-uri-dark"));
            if (dark && !dark->trimmed().isEmpty()) return QStringLiteral("picture-uri-dark");
        }
        return QStringLiteral("picture-uri");
    }

    std::optional<QString> get(const QString& key)
    {
        const auto printed = tools_.run(QStringLiteral("gsettings"), {QStringLiteral("get"), schema(), key});
        if (!printed) return std::nullopt;
        return gsettingsText(*printed);
    }

    std::expected<void, QString> set(const QString& key, const QString& text)
    {
        // The tool parses the value as GVariant text, so it must arrive quoted and escaped.
        return ran(tools_.run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema(), key, gvariantString(text)}),
                   QStringLiteral("gsettings"));
    }

    static QString schema() { return QStringLiteral("org.gnome.desktop.background"); }

    Tools tools_;
};

// Plasma's shell keeps a picture per screen, reached through its desktop scripting.
class Plasma final : public Backend {
public:
    explicit Plasma(Tools tools) : tools_(std::move(tools)) {}

    bool manages(const Display&) const override { return true; }

    std::optional<LiveWallpaper::Picture> current(const Display& display) override
    {
        // Prints the first desktop on this screen that uses the image plugin, as JSON, or null
        // when there is none, for example under a slideshow. Null parses to an empty object, whose
        // missing image then gives no path and so no picture.
        const QString script = QStringLiteral(
            "var out = null; var ds = desktops();"
            " for (var i = 0; i < ds.length; ++i) { var d = ds[i];"
            " if (d.screen !== %1 || d.wallpaperPlugin !== \"org.kde.image\") continue;"
            " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " out = {image: String(d.readConfig(\"Image\")), fill: Number(d.readConfig(\"FillMode\"))}; break; }"
            " print(JSON.stringify(out));").arg(display.index);
        const auto printed = tools_.plasma ? tools_.plasma(script) : std::nullopt;
        if (!printed) return std::nullopt;
        const QJsonObject out = QJsonDocument::fromJson(printed->trimmed().toUtf8()).object();
        const auto path = localPath(out.value(QStringLiteral("image")).toString());
        if (!path) return std::nullopt;
        LiveWallpaper::Picture picture{QUrl::fromLocalFile(*path), std::nullopt, std::nullopt, std::nullopt};
        // A fill mode that isn't a number is printed by JSON as null, fails this test and leaves
        // the scaling unset.
        if (out.value(QStringLiteral("fill")).isDouble()) picture.scaling = qint64(out.value(QStringLiteral("fill")).toDouble());
        return picture;
    }

    std::expected<void, QString> setStill(const QString& path, const Display& display) override
    {
        return write(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), preserveAspectCrop, display);
    }

    std::expected<void, QString> restore(const LiveWallpaper::Picture& picture, const Display& display) override
    {
        return write(picture.url.toString(QUrl::FullyEncoded), picture.scaling, display);
    }

private:
    static constexpr qint64 preserveAspectCrop = 2;

    std::expected<void, QString> write(const QString& url, std::optional<qint64> fillMode, const Display& display)
    {
        // Writes to every desktop on this screen and switches each to the image plugin first,
        // since the picture is kept in that plugin's settings. The address is filled in last
        // because it may hold sequences such as %20, which a further replacement could take for a
        // place marker.
        QString script = QStringLiteral(
            "var ds = desktops();"
            " for (var i = 0; i < ds.length; ++i) { var d = ds[i]; if (d.screen !== %1) continue;"
            " d.wallpaperPlugin = \"org.kde.image\";"
            " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " d.writeConfig(\"Image\", %2);").arg(display.index).arg(scriptString(url));
        // Built as its own text for the same reason, and added before the closing brace so that it
        // runs inside the loop. Without a recorded mode the desktop keeps its present one.
        if (fillMode) script += QStringLiteral(" d.writeConfig(\"FillMode\", %1);").arg(*fillMode);
        script += QStringLiteral(" }");
        return ran(tools_.plasma ? tools_.plasma(script) : std::nullopt, QStringLiteral("Plasma"));
    }

    Tools tools_;
};

}  // namespace

// The plain case, used as it stands by Plasma: the local path and no colour. An address that isn't
// a local file gives an empty path.
DesktopPicture Backend::shows(const LiveWallpaper::Picture& picture) const
{
    return DesktopPicture{picture.url.isLocalFile() ? picture.url.toLocalFile() : QString(), std::nullopt, std::nullopt};
}

Tools Tools::live() { return Tools{&DesktopPictures::run, &plasmaScript, &currentWorkspace}; }

std::unique_ptr<Backend> Backend::make(Desktop desktop, Tools tools)
{
    switch (desktop) {
    case Desktop::gnome: return std::make_unique<Gnome>(std::move(tools));
    case Desktop::xfce: return std::make_unique<Xfce>(std::move(tools));
    case Desktop::plasma: return std::make_unique<Plasma>(std::move(tools));
    case Desktop::none: break;
    }
    return std::make_unique<NoDesktop>();
}

// The environment is read on each call, and each caller gets its own backend; the backends keep
// nothing but their tools.
std::unique_ptr<Backend> Backend::system() { return make(desktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP")), Tools::live()); }

// Returns at once; the work runs on the pool's thread after all work queued before it.
void inOrder(std::function<void()> work)
{
    tools().start(std::move(work));
}

// Waits until the queue is empty, and gives false if the time runs out first.
bool finishInOrder(int milliseconds) { return tools().waitForDone(milliseconds); }

// A picture counts as the program's own still by being tested against this folder, so the place
// where stills are written and this path must agree.
QString stillsFolder()
{
    const QString identifier = Bundle::main().bundleIdentifier().value_or(QStringLiteral("com.brovik.rudodor"));
    return Xdg::dataHome() + QLatin1Char('/') + identifier + QStringLiteral("/Wallpaper");
}

std::optional<LiveWallpaper::Picture> userPicture(Backend& backend, const Display& display, const QString& uuid,
                                                  const QString& stillsFolder, const UserDefaults& defaults)
{
    const auto shown = backend.current(display);
    // A picture that isn't ours is already the user's. Reading nothing also ends here, without
    // looking at the recorded originals.
    if (!shown || !LiveWallpaper::isStill(shown->url, stillsFolder)) return shown;
    const auto isStill = [stillsFolder](const QUrl& url) { return LiveWallpaper::isStill(url, stillsFolder); };
    // A still covers the user's picture, so the answer comes from the originals recorded in the
    // settings, looked up by the display's uuid.
    return LiveWallpaper::putBack(shown->url, uuid, isStill, LiveWallpaper::originals(defaults));
}

std::optional<DesktopPicture> userPicture(const DisplayScreen& screen, int index)
{
    // Runs the tools on the calling thread and waits for them, so this belongs off the main
    // thread.
    const std::unique_ptr<Backend> backend = Backend::system();
    const auto picture = userPicture(*backend, {screen.name, index}, screen.uuid, stillsFolder(), UserDefaults::standard());
    if (!picture) return std::nullopt;
    const DesktopPicture shown = backend->shows(*picture);
    // A colour without a path is a valid answer, as on a plain desktop; only when both are missing
    // is there nothing to show.
    if (shown.path.isEmpty() && !shown.fill) return std::nullopt;
    return withDate(shown);
}

// Quotes text for gsettings: it's becomes 'it\'s', and a backslash is doubled so that it doesn't
// escape what follows.
QString gvariantString(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'\'') out += u'\\';
        out += c;
    }
    return out + u'\'';
}

QString scriptString(const QString& text)
{
    // A JSON document takes an array or object at its top, so the text is wrapped in an array and
    // the two brackets are cut off, leaving a quoted and escaped literal.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    // JSON may hold these two line separators as they are, but older JavaScript ends a line at
    // them, which would break the string.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

const QStringList& gnomeOptions()
{
    // The order is part of the stored data: a recorded scaling is a position in this list, and the
    // test for a visible colour uses 0, 2 and 3. Reordering would change what existing records
    // mean.
    static const QStringList options{QStringLiteral("none"),    QStringLiteral("wallpaper"), QStringLiteral("centered"),
                                     QStringLiteral("scaled"),  QStringLiteral("stretched"), QStringLiteral("zoom"),
                                     QStringLiteral("spanned")};
    return options;
}

std::vector<double> xfconfNumbers(const QString& printed)
{
    std::vector<double> numbers;
    // An array is printed with a heading line before its values. Lines that aren't numbers are
    // skipped, so the caller must check how many came back.
    for (const QString& line : printed.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = line.trimmed().toDouble(&ok);
        if (ok) numbers.push_back(v);
    }
    return numbers;
}

Desktop desktop(const QString& currentDesktop)
{
    // The variable is a list separated by colons, and the first known name wins, whatever its
    // case: "ubuntu:GNOME" skips the first entry and gives GNOME. An empty or unknown list gives
    // none.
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

QString gsettingsText(const QString& printed)
{
    QString s = printed.trimmed();
    // Drops a type prefix, so "uint32 5" becomes "5"; everything after the first space is kept,
    // including later spaces.
    if (s.startsWith(QLatin1StringView("@as ")) || s.startsWith(QLatin1StringView("uint32 "))) s = s.section(u' ', 1);
    // Quotes are removed only as a matching pair, with at least two characters so that a lone
    // quote isn't counted as both ends. Text without quotes, such as a number, is returned
    // unchanged.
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
    // Web addresses, relative names and empty text all end with nothing, so callers can rely on an
    // absolute path.
    if (path.isEmpty() || !path.startsWith(u'/')) return std::nullopt;
    return path;
}

std::optional<ArtworkColor> color(const QString& text)
{
    // Accepts one, two or four hex digits per channel; other notations give no colour. The check
    // also means the conversions below can't fail.
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{12})$"));
    const QString t = text.trimmed();
    if (!hex.match(t).hasMatch()) return std::nullopt;
    const QString digits = t.mid(1);
    const int per = int(digits.size()) / 3;
    // The largest value for that many digits: 15, 255 or 65535. Dividing by it makes #f00 and
    // #ff0000 the same red, 15/15 and 255/255 both being 1.
    const double max = std::pow(16.0, per) - 1;
    const auto channel = [&](int i) { return digits.mid(i * per, per).toUInt(nullptr, 16) / max; };
    return ArtworkColor{channel(0), channel(1), channel(2)};
}

}  // namespace DesktopPictures
