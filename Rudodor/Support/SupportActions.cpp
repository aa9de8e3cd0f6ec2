/*
 * Turns the support items into text, mail and message boxes, with system effects reached through
 * the functions held in `SupportServices`. The copy of the diagnostics is the one long path:
 * players are asked at once, widget placements through a callback, and log lines on a worker,
 * after which the report is built, copied and confirmed on the main thread. The services and the
 * half-filled input are shared between those stages, since the caller has returned by the time the
 * later ones run. Contacting support and the confirmation's email choice build the same mail, and
 * buttons and menu rows both lead to the same four functions. `SupportServices::live` wires the
 * functions to the real desktop.
 */
#include "SupportActions.h"

#include "Support/Diagnostics.h"
#include "Support/DiagnosticsSources.h"
#include "Support/SupportConfig.h"
#include "Store/SharedStore.h"
#include "LoginItem.h"
#include "WidgetCenter.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The stored type is checked rather than converted: a build kept as the number 7 gives "?", not
// "7".
QString infoText(const Bundle& bundle, const QString& key)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("?");
}

// Percent encoding leaves only ASCII, so the Latin-1 step loses nothing. "&" becomes "%26" and a
// line break "%0A".
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

QString appVersionText(const Bundle& bundle) { return infoText(bundle, QStringLiteral("CFBundleShortVersionString")); }
QString appBuildText(const Bundle& bundle) { return infoText(bundle, QStringLiteral("CFBundleVersion")); }
QString systemNameText() { return Diagnostics::systemName(); }

QUrl supportMailURL(const Bundle& bundle)
{
    const QString version = appVersionText(bundle);
    const QString subject = QStringLiteral("Rudodor ") + version + QStringLiteral(" support");
    const QString body = QStringLiteral("\n\n---\nRudodor ") + version + QStringLiteral(" (") + appBuildText(bundle) +
                         QStringLiteral(")\n") + systemNameText() + QLatin1Char(' ') + DiagnosticsSources::macOSVersionText() +
                         QLatin1Char('\n');
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(SupportConfig::email());
    // Encoded here, every reserved character included, so no value can start another query item.
    url.setQuery(QStringLiteral("subject=") + encoded(subject) + QStringLiteral("&body=") + encoded(body), QUrl::StrictMode);
    return url;
}

// Takes a plain int so that a caller without a status can pass a value outside the enum, such as
// -1, and get "unknown".
QString loginItemStatusWord(int status)
{
    switch (status) {
    case int(LoginItem::Status::notRegistered): return QStringLiteral("off");
    case int(LoginItem::Status::enabled): return QStringLiteral("on");
    case int(LoginItem::Status::requiresApproval): return QStringLiteral("needs approval");
    case int(LoginItem::Status::notFound): return QStringLiteral("not found");
    default: return QStringLiteral("unknown");
    }
}

namespace SupportActions {

QStringList titles()
{
    return {QStringLiteral("Help & FAQ\u2026"), QStringLiteral("Contact Support\u2026"), QStringLiteral("Copy Diagnostics"),
            QStringLiteral("About Rudodor")};
}

void openHelp(const SupportServices& services)
{
    if (services.openURL) services.openURL(SupportConfig::helpURL());
}

void contactSupport(const SupportServices& services)
{
    if (services.openURL) services.openURL(supportMailURL(*services.bundle));
}

QString copiedInformativeText()
{
    return QStringLiteral("Paste them into an email to ") + SupportConfig::email() +
           QStringLiteral(". The text lists versions, settings and recent log lines.");
}

namespace {

// The alert and the mail once the text is on the clipboard.
void confirm(const SupportServices& s, const QString& text, const std::function<void()>& finished)
{
    // The text goes on the clipboard before the alert, because the alert says that it is already
    // there and the mail asks for it to be pasted.
    if (s.copyText) s.copyText(text);
    if (s.activate) s.activate();
    // Without an alert function the answer counts as no, so no mail opens, but `finished` still
    // runs.
    const bool email = s.runCopiedAlert && s.runCopiedAlert(QStringLiteral("Diagnostics Copied"), copiedInformativeText());
    if (email && s.openURL) s.openURL(supportMailURL(*s.bundle));
    if (finished) finished();
}

}  // namespace

void copyDiagnostics(const SupportServices& services, std::function<void()> finished)
{
    // A copy on the heap, because the widget answer and the log arrive after this call may have
    // returned and the caller's reference may be gone. Only the struct is copied: `bundle` and
    // `widgets` remain pointers, so what they point to must outlive the gathering.
    auto s = std::make_shared<const SupportServices>(services);
    auto input = std::make_shared<DiagnosticsInput>();
    // An absent store function and a store that can't be had look alike from here on:
    // `refusedPlayers` is still asked and is handed the empty optional.
    const std::optional<SharedStore> store = s->store ? s->store() : std::nullopt;
    const std::set<MusicPlayer> refused = s->refusedPlayers ? s->refusedPlayers(store) : std::set<MusicPlayer>{};
    // Player states are taken now, before the wait for widgets and log. A missing function reads
    // as "not installed" or "not running".
    for (MusicPlayer player : {MusicPlayer::spotify, MusicPlayer::appleMusic, MusicPlayer::youTubeMusic}) {
        input->players[player] = {s->isInstalled && s->isInstalled(player), s->isRunning && s->isRunning(player),
                                  refused.contains(player)};
    }

    const auto gathered = [s, input, finished = std::move(finished)](WidgetConfigurations configurations) {
        // A failed query leaves `placedKinds` empty, so the report is still made and reads as if
        // no widget were placed.
        if (configurations) {
            for (const WidgetInfo& w : *configurations) input->placedKinds << w.kind + QStringLiteral(" (") + w.family + QLatin1Char(')');
        }
        input->appVersion = appVersionText(*s->bundle);
        input->build = appBuildText(*s->bundle);
        input->macOS = s->systemVersion ? s->systemVersion() : DiagnosticsSources::macOSVersionText();
        // With no function to ask, -1 falls through to "unknown".
        input->loginItem = loginItemStatusWord(s->loginItemStatus ? s->loginItemStatus() : -1);
        // The worker gets its own copy of the function, and an empty one is replaced because
        // calling an empty `std::function` throws.
        const std::function<QStringList()> logLines = s->logLines ? s->logLines : [] { return QStringList(); };
        // The log is read on a worker; only its finished list comes back to the main thread.
        QtConcurrent::run(logLines).then(qApp, [s, input, finished](QStringList lines) {
            // Back on the main thread, `input` has no other user, so it can be filled without a
            // lock. The crash reports are listed here, not on the worker.
            input->logLines = std::move(lines);
            input->crashFiles = s->crashReports ? s->crashReports() : QStringList();
            confirm(*s, Diagnostics::report(*input), finished);
        });
    };
    // The answer may come at once or later; `gathered` owns what it needs for both. With no widget
    // centre it runs directly with an empty list.
    if (s->widgets) s->widgets->currentConfigurations(gathered);
    else gathered(std::vector<WidgetInfo>{});
}

void showAbout(const SupportServices& services)
{
    const SupportServices& s = services;
    const QString text = QStringLiteral("Rudodor ") + appVersionText(*s.bundle) + QStringLiteral(" (") + appBuildText(*s.bundle) +
                         QStringLiteral(")\nThe record of what you are playing, turning on your desktop.");
    if (s.showAbout) s.showAbout(QStringLiteral("About Rudodor"), text);
    if (s.activate) s.activate();
}

std::vector<MenuRow> menuRows(std::shared_ptr<const SupportServices> services)
{
    QStringList menuTitles = titles();
    // A menu reads "&" as the mark of its access key.
    for (QString& title : menuTitles) title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The rows share this one pointer, so the services live as long as any row's action does.
    // Titles and actions are matched by position, so a change of order in `titles()` must be
    // repeated here and in the button column.
    const auto s = std::move(services);
    return {MenuRow::button(menuTitles[0], [s] { openHelp(*s); }), MenuRow::button(menuTitles[1], [s] { contactSupport(*s); }),
            MenuRow::button(menuTitles[2], [s] { copyDiagnostics(*s); }), MenuRow::button(menuTitles[3], [s] { showAbout(*s); })};
}

}  // namespace SupportActions

SupportServices SupportServices::live(AutomationLink automation)
{
    SupportServices s;
    s.store = [] { return SharedStore::appGroup(Bundle::main()); };
    s.refusedPlayers = automation.refusedPlayers;
    s.isInstalled = [](MusicPlayer p) { return ::isInstalled(p); };
    s.isRunning = [](MusicPlayer p) { return ::isRunning(p); };
    s.widgets = &WidgetCenter::shared();
    // Read from the entry's file on each call, so a change made outside the program shows in the
    // next copy.
    s.loginItemStatus = [] { return int(LoginItem::readStatus(LoginItem::shared().filePath())); };
    s.systemVersion = [] { return DiagnosticsSources::macOSVersionText(); };
    s.logLines = [] { return DiagnosticsSources::recentLogLines(Date::now()); };
    s.crashReports = [] { return DiagnosticsSources::crashReportNames(); };
    s.copyText = [](const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    s.activate = [] { WindowRegistry::activateApplication(); };
    // `exec` runs its own event loop until the box closes, so the box can live on the stack and
    // the answer can be returned directly.
    s.runCopiedAlert = [](const QString& message, const QString& informative) {
        QMessageBox box;
        box.setIcon(QMessageBox::Information);
        box.setText(message);
        box.setInformativeText(informative);
        QPushButton* email = box.addButton(QStringLiteral("Email Support"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        box.setDefaultButton(email);
        box.exec();
        // Escape or closing the box counts as the reject button, so only a press of "Email
        // Support" gives true.
        return box.clickedButton() == static_cast<QAbstractButton*>(email);
    };
    s.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Shown without waiting for it to close, so the program comes forward with the panel up.
    s.showAbout = [](const QString& title, const QString& text) {
        // On the heap because `show` returns at once; the close attribute then deletes it.
        auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    };
    return s;
}
