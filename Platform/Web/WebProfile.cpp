#include "WebProfile.h"

#include "FreedMemory.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <unistd.h>

namespace {

const Logger& webLog()
{
    static const Logger logger("web");
    return logger;
}

bool g_sandboxOff = false;
bool g_softwareRendering = false;
QString g_folder;
QWebEngineProfile* g_profile = nullptr;
QSet<QWebEnginePage*>& pages()
{
    static QSet<QWebEnginePage*> set;
    return set;
}

// Once the last page has gone, the engine frees what the pages held over the next moments, and the
// C library keeps what is freed in its arenas unless asked to give it back: with nothing shown the
// program would go on holding a page's worth, some seventy megabytes.
void giveBackWhenNoPageIsLeft()
{
    if (!QCoreApplication::instance()) return;
    static QPointer<QTimer> later;
    if (!later) {
        later = new QTimer(QCoreApplication::instance());
        later->setSingleShot(true);
        later->setInterval(5000);
        QObject::connect(later.data(), &QTimer::timeout, [] {
            if (pages().isEmpty()) FreedMemory::giveBack();
        });
    }
    later->start();
}

bool hasGpu()
{
    return !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

class FolderInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!WebProfile::allows(info.requestUrl(), g_folder)) info.block(true);
    }
};

void releaseProfile()
{
    // The engine expects every page gone before its profile.
    const auto open = pages();
    pages().clear();
    for (QWebEnginePage* page : open) delete page;
    delete g_profile;
    g_profile = nullptr;
}

}  // namespace

namespace WebProfile {

QByteArray engineFlags(const QByteArray& existing, bool runsAsRoot, bool gpu)
{
    QByteArray flags = existing.trimmed();
    auto add = [&](const char* flag) {
        if (flags.split(' ').contains(flag)) return;
        if (!flags.isEmpty()) flags += ' ';
        flags += flag;
    };
    if (runsAsRoot) add("--no-sandbox");
    if (!gpu) add("--disable-gpu");
    return flags;
}

QByteArray unthrottledFlags(const QByteArray& existing)
{
    QByteArray flags = existing.trimmed();
    for (const char* flag : {"--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                             "--disable-backgrounding-occluded-windows"}) {
        if (flags.split(' ').contains(flag)) continue;
        if (!flags.isEmpty()) flags += ' ';
        flags += flag;
    }
    return flags;
}

void quietEngineStartup()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF")) return;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void prepareProcess(bool unthrottled)
{
    quietEngineStartup();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_sandboxOff = ::geteuid() == 0;
    g_softwareRendering = !hasGpu();
    // A view of a page draws through Qt Quick. On the graphics stack, every window holding one is
    // composed anew with OpenGL at each frame of anything in it, which without a GPU is done in
    // software over the whole window: a turning record beneath a still page cost several times the
    // record alone. Qt Quick's own software renderer paints the page into the window's ordinary
    // backing store instead, and a frame then puts no more than what moved on the screen.
    if (g_softwareRendering) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QByteArray flags = engineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), g_sandboxOff, !g_softwareRendering);
    if (unthrottled) flags = unthrottledFlags(flags);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

bool rendersInSoftware() { return g_softwareRendering; }

void setReadableFolder(const QString& folder)
{
    if (!g_folder.isEmpty()) return;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    g_folder = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

QString readableFolder() { return g_folder; }

bool allows(const QUrl& url, const QString& folder)
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return true;
    if (folder.isEmpty() || !url.host().isEmpty()) return false;
    const QString local = url.toLocalFile();
    if (local.isEmpty()) return false;
    // A file that does not exist has no canonical path; its cleaned path decides, and it reads nothing.
    QFileInfo info(local);
    QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(local);
    if (path.isEmpty()) return false;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QWebEngineProfile* shared()
{
    if (g_profile) return g_profile;
    if (g_sandboxOff) webLog().notice("Web pages run without the browser sandbox: the process runs as root");
    if (g_softwareRendering) webLog().notice("Web pages render in software: no GPU found");
    // No storage name: cookies, caches and storage stay in memory and leave nothing on disk.
    g_profile = new QWebEngineProfile();
    g_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    g_profile->setUrlRequestInterceptor(new FolderInterceptor(g_profile));
    if (auto* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &releaseProfile);
    }
    return g_profile;
}

void registerPage(QWebEnginePage* page) { pages().insert(page); }
void unregisterPage(QWebEnginePage* page)
{
    pages().remove(page);
    if (pages().isEmpty()) giveBackWhenNoPageIsLeft();
}

}  // namespace WebProfile
