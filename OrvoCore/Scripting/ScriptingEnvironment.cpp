#include "Scripting/ScriptingEnvironment.h"

#include "Logger.h"
#include "Scripting/LinuxScripting.h"
#include "Scripting/ScriptRunner.h"
#include "YouTubeMusic/BrowserTabBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace {

std::unique_ptr<ScriptingEnvironment>& current()
{
    static std::unique_ptr<ScriptingEnvironment> environment;
    return environment;
}

void forgetCompiled()
{
    MusicPlayerScripting::forgetCompiledScripts();
    BrowserTabBridge::forgetCompiledScripts();
}

QString unescapedValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        if (n == QLatin1Char('s')) out += QLatin1Char(' ');
        else if (n == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (n == QLatin1Char('t')) out += QLatin1Char('\t');
        else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\')) out += QLatin1Char('\\');
        else out += QLatin1Char('\\') + QString(n);
    }
    return out;
}

// The field codes of a desktop entry's command stand for files and addresses; none are passed.
QString withoutFieldCodes(const QString& argument)
{
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] == QLatin1Char('%') && i + 1 < argument.size()) {
            if (argument[i + 1] == QLatin1Char('%')) out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += argument[i];
    }
    return out;
}

}  // namespace

std::optional<QStringList> desktopEntryCommand(const QString& exec)
{
    QStringList args;
    QString arg;
    bool inArg = false, quoted = false;
    const auto finish = [&] {
        // An argument that was nothing but field codes goes away whole.
        const QString cleaned = withoutFieldCodes(arg);
        if (!cleaned.isEmpty() || !arg.contains(QLatin1Char('%'))) args << cleaned;
        arg.clear();
        inArg = false;
    };
    const QString value = unescapedValue(exec);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c == QLatin1Char('"')) quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < value.size() && QStringLiteral("\"`$\\").contains(value[i + 1])) arg += value[++i];
            else arg += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg) finish();
        } else {
            inArg = true;
            if (c == QLatin1Char('"')) quoted = true;
            else arg += c;
        }
    }
    if (quoted) return std::nullopt;
    if (inArg) finish();
    if (args.isEmpty() || args.constFirst().isEmpty()) return std::nullopt;
    return args;
}

bool launchDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool inMainGroup = false;
    QString exec;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1StringView("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QLatin1StringView("Exec="))) {
            exec = line.mid(5);
            break;
        }
    }
    const auto command = desktopEntryCommand(exec);
    if (!command) return false;
    return QProcess::startDetached(command->constFirst(), command->mid(1));
}

ScriptingEnvironment ScriptingEnvironment::live()
{
    ScriptingEnvironment e;
    e.engine = LinuxScripting::makeEngine();
    e.workspace = &Workspace::shared();
    e.wait = [](TimeInterval seconds, std::function<void()> then) {
        QTimer::singleShot(std::max(0, int(seconds * 1000)), QCoreApplication::instance(), std::move(then));
    };
    e.sleep = [](TimeInterval seconds) { QThread::msleep(std::max(0UL, static_cast<unsigned long>(seconds * 1000))); };
    e.openApplication = [](const QString& location, std::function<void(bool)> done) { done(launchDesktopEntry(location)); };
    return e;
}

const ScriptingEnvironment& scriptingEnvironment()
{
    auto& e = current();
    if (!e) e = std::make_unique<ScriptingEnvironment>(ScriptingEnvironment::live());
    return *e;
}

ScopedScriptingEnvironment::ScopedScriptingEnvironment(ScriptingEnvironment environment)
{
    previous_ = std::move(current());
    current() = std::make_unique<ScriptingEnvironment>(std::move(environment));
    forgetCompiled();
}

ScopedScriptingEnvironment::~ScopedScriptingEnvironment()
{
    current() = std::move(previous_);
    forgetCompiled();
}
