#include "ChildPreviewPages.h"

#include "Logger.h"
#include "PageCalls.h"
#include "PreviewProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace {

const Logger& previewLog()
{
    static const Logger logger("previews");
    return logger;
}

constexpr int childEndDeadlineMs = 5000;

}  // namespace

ChildPreviewPages::Services ChildPreviewPages::Services::live()
{
    Services s;
    // The program itself; a test program that runs the program's wiring finds the program beside it.
    s.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rudodor"));
    s.arguments = {QString::fromLatin1(PreviewProtocol::childSwitch)};
    return s;
}

ChildPreviewPages::ChildPreviewPages(Services services) : s_(std::move(services)) {}

ChildPreviewPages::~ChildPreviewPages()
{
    QProcess* child = std::exchange(process_, nullptr);
    if (!child) return;
    child->disconnect(this);
    // Its standard input closes: the child ends of itself, its pages and the engine with it. Nobody
    // waits for that: the child is reaped once it has ended, and killed if it has not in five seconds.
    child->setParent(QCoreApplication::instance());
    connect(child, &QProcess::finished, child, &QObject::deleteLater);
    QTimer::singleShot(childEndDeadlineMs, child, [child] { child->kill(); });
    child->closeWriteChannel();
    if (child->state() == QProcess::NotRunning) child->deleteLater();
}

void ChildPreviewPages::card(const Request& request, CardDone done)
{
    send(quint8(PreviewProtocol::Kind::card), request, std::move(done));
}

void ChildPreviewPages::drawing(const Request& request, DrawingDone done)
{
    send(quint8(PreviewProtocol::Kind::drawing), request, std::move(done));
}

void ChildPreviewPages::forgetDrawing()
{
    // Nothing to forget in a child that is not running; one is not started for it.
    if (!process_) return;
    process_->write(PreviewProtocol::encode(PreviewProtocol::Ask{PreviewProtocol::Kind::forgetDrawing, ++nextId_, {}}));
}

void ChildPreviewPages::send(quint8 kind, const Request& request, Done done, bool resent)
{
    // What the page could never draw is not sent: the child would refuse it the same way.
    if (!PageCalls::previewRender(request.custom, request.insets, request.scene)) {
        return std::visit([](auto& d) { d(std::nullopt); }, done);
    }
    QProcess* child = running();
    if (!child) return std::visit([](auto& d) { d(std::nullopt); }, done);
    const quint64 id = ++nextId_;
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this] { abandon("The preview process answered nothing in time"); });
    deadline->start(s_.answerDeadlineMs);
    pending_.emplace(id, Pending{kind, request, std::move(done), deadline, resent});
    child->write(PreviewProtocol::encode(PreviewProtocol::Ask{PreviewProtocol::Kind(kind), id, request}));
}

QProcess* ChildPreviewPages::running()
{
    if (process_) return process_;
    auto* child = new QProcess(this);
    child->setProgram(s_.program);
    child->setArguments(s_.arguments);
    // Its log lines and the engine's warnings go where the program's own go.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(child, &QProcess::readyReadStandardOutput, this, &ChildPreviewPages::read);
    connect(child, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // What it wrote before it ended still counts.
        read();
        // Ending after its idle delay, a child may leave a request it had not read yet.
        const bool ofItself = status == QProcess::NormalExit && code == 0;
        if (!ofItself)
            previewLog().error("The preview process ended (status %{public}d, %{public}s)", code,
                               status == QProcess::CrashExit ? "crashed" : "exited");
        abandon(nullptr, ofItself);
    });
    connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        previewLog().error("Couldn't start the preview process: %{public}s", child->errorString());
        abandon(nullptr);
    });
    process_ = child;
    reader_ = std::make_unique<PreviewProtocol::Reader>();
    child->start(QIODevice::ReadWrite);
    if (process_ == child) emit started(child);
    return process_;
}

void ChildPreviewPages::read()
{
    if (!process_) return;
    reader_->append(process_->readAllStandardOutput());
    while (process_) {
        const auto message = reader_->next();
        if (!message) break;
        const auto decoded = PreviewProtocol::decodeAnswer(*message);
        if (!decoded) return abandon("The preview process sent what it should not");
        answer(std::move(*decoded));
    }
    if (reader_ && reader_->broken()) abandon("The preview process sent what it should not");
}

void ChildPreviewPages::answer(PreviewProtocol::Answer answer)
{
    const auto it = pending_.find(answer.id);
    if (it == pending_.end()) return;
    Done done = std::move(it->second.done);
    it->second.deadline->stop();
    it->second.deadline->deleteLater();
    pending_.erase(it);
    if (auto* card = std::get_if<CardDone>(&done)) {
        if (!answer.image) return (*card)(std::nullopt);
        return (*card)(Card{std::move(*answer.image), std::move(answer.file)});
    }
    auto& drawing = std::get<DrawingDone>(done);
    if (answer.image && answer.parts) return drawing(BuilderDrawing{std::move(*answer.image), std::move(*answer.parts)});
    drawing(std::nullopt);
}

void ChildPreviewPages::abandon(const char* why, bool handOn)
{
    if (why) previewLog().error("%{public}s", why);
    if (QProcess* child = std::exchange(process_, nullptr)) {
        child->disconnect(this);
        child->kill();
        // Reaped once it has ended; the next request starts a fresh child meanwhile.
        connect(child, &QProcess::finished, child, &QObject::deleteLater);
        if (child->state() == QProcess::NotRunning) child->deleteLater();
    }
    reader_.reset();
    // Each answer may ask again at once, which starts a fresh child: the old requests are out of the way first.
    auto held = std::exchange(pending_, {});
    for (auto& [id, pending] : held) {
        pending.deadline->stop();
        pending.deadline->deleteLater();
    }
    for (auto& [id, pending] : held) {
        if (handOn && !pending.resent) send(pending.kind, pending.request, std::move(pending.done), true);
        else std::visit([](auto& d) { d(std::nullopt); }, pending.done);
    }
}
