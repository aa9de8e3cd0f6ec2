#pragma once
// One run of the now-playing helper as the trigger drives it. The real run is AdapterProcess; tests
// stand in runs that end when they say.

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>

class HelperRun {
public:
    // How a run ended: with an exit status, or by a signal.
    struct Termination {
        bool bySignal = false;
        int status = 0;  // the exit status, or the signal's number
        bool succeeded() const { return !bySignal && status == 0; }
    };

    using OutputHandler = std::function<void(const QByteArray& chunk)>;
    using EndOfOutput = std::function<void()>;
    using TerminationHandler = std::function<void(Termination)>;

    virtual ~HelperRun() = default;

    // Before launch(): standard output goes to a new pipe, and its bytes are handed over on a reading
    // thread as they arrive; `atEnd` runs on that thread at end of file. Without it the output is discarded.
    virtual void readOutput(OutputHandler chunk, EndOfOutput atEnd = {}) = 0;
    // No output is handed over once this returns (a handler may call it for itself).
    virtual void stopReadingOutput() = 0;
    // Before launch(): runs once, on a thread of the system's choosing, when the run has ended.
    virtual void setTerminationHandler(TerminationHandler handler) = 0;

    virtual std::expected<void, QString> launch() = 0;
    // Lets the run go: the helper is ended and the termination handler follows.
    virtual std::expected<void, QString> end() = 0;
};
