#include "PreviewChild.h"

#include "LocalPreviewPages.h"
#include "Logger.h"
#include "ProgramLifecycle.h"
#include "PreviewProtocol.h"
#include "WebProfile.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How long the child stays without a page before it ends: long enough for a gallery's next card.
constexpr int idleExitMs = 5000;

class Child {
public:
    explicit Child(int out) : out_(out)
    {
        LocalPreviewPages::Services s = LocalPreviewPages::Services::live();
        s.pageLetGo = [this] { endWhenIdle(); };
        pages_ = std::make_unique<LocalPreviewPages>(std::move(s));
        idle_.setSingleShot(true);
        idle_.setInterval(idleExitMs);
        QObject::connect(&idle_, &QTimer::timeout, [this] {
            // Nothing more is taken on; what the program sent meanwhile it sends to the next child.
            input_->setEnabled(false);
            QCoreApplication::quit();
        });
        ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input_.get(), &QSocketNotifier::activated, [this] { read(); });
        endWhenIdle();
    }

private:
    void read()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n > 0) {
                reader_.append(QByteArray(chunk, n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // The program closed our input or is gone: nothing more will be asked.
            input_->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        while (const auto message = reader_.next()) {
            const auto ask = PreviewProtocol::decodeAsk(*message);
            if (!ask) return refuse();
            serve(*ask);
        }
        if (reader_.broken()) refuse();
    }

    void refuse()
    {
        Logger::latency().error("The preview process was sent what it cannot read");
        input_->setEnabled(false);
        QCoreApplication::exit(1);
    }

    void serve(const PreviewProtocol::Ask& ask)
    {
        using PreviewProtocol::Kind;
        if (ask.kind == Kind::forgetDrawing) {
            pages_->forgetDrawing();
            return endWhenIdle();
        }
        idle_.stop();
        ++working_;
        const quint64 id = ask.id;
        if (ask.kind == Kind::card) {
            pages_->card(ask.request, [this, id](std::optional<PreviewPages::Card> card) {
                if (!card) return answer({id, std::nullopt, std::nullopt, {}});
                answer({id, std::move(card->image), std::nullopt, std::move(card->file)});
            });
        } else {
            pages_->drawing(ask.request, [this, id](std::optional<BuilderDrawing> drawing) {
                if (!drawing) return answer({id, std::nullopt, std::nullopt, {}});
                answer({id, std::move(drawing->image), std::move(drawing->parts), {}});
            });
        }
    }

    void answer(const PreviewProtocol::Answer& answer)
    {
        --working_;
        const QByteArray bytes = PreviewProtocol::encode(answer);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(out_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The program is gone.
                QCoreApplication::quit();
                return;
            }
            done += n;
        }
        endWhenIdle();
    }

    void endWhenIdle()
    {
        if (working_ == 0 && !pages_->holdsPages()) idle_.start();
    }

    int out_;
    PreviewProtocol::Reader reader_;
    std::unique_ptr<LocalPreviewPages> pages_;
    std::unique_ptr<QSocketNotifier> input_;
    QTimer idle_;
    int working_ = 0;
};

}  // namespace

namespace PreviewChild {

std::optional<int> runIfAsked(int& argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], PreviewProtocol::childSwitch) != 0) return std::nullopt;
    // Ends with the program however the program ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
    // The answers get a descriptor of their own; whatever else writes to standard output (the engine,
    // a library) goes to standard error instead of into the stream.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;

    ProgramLifecycle::prepare(QStringLiteral("rudodor-previews"), ProgramLifecycle::Display::wanted);
    // As the program's own pages ran: a hidden page is never throttled.
    WebProfile::prepareProcess(true);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int status = [&] {
        Child child(out);
        return app.exec();
    }();
    return status;
}

}  // namespace PreviewChild
