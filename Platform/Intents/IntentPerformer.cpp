#include "IntentPerformer.h"

#include "Logger.h"


namespace {

const Logger& intentPerformerLog()
{
    static const Logger logger("intents");
    return logger;
}

}  // namespace

IntentPerformer::IntentPerformer(QObject* parent) : QObject(parent)
{
    // A few at once: a skip's wait is 1.5 s at most, and presses come one by one.
    pool_.setMaxThreadCount(4);
    pool_.setExpiryTimeout(10000);
}

IntentPerformer::~IntentPerformer() { pool_.waitForDone(); }

void IntentPerformer::perform(std::unique_ptr<AppIntent> intent, Completion done)
{
    if (!intent) return;
    ++running_;
    std::shared_ptr<AppIntent> shared(std::move(intent));
    // The destructor waits for the pool, so `this` outlives every task; a completion posted just
    // before the destruction is dropped with the object's pending events.
    pool_.start([this, shared, done = std::move(done)] {
        std::expected<void, QString> outcome = shared->perform();
        if (!outcome) intentPerformerLog().error("%{public}s failed: %{public}s", shared->typeIdentifier(), outcome.error());
        QMetaObject::invokeMethod(
            this,
            [this, done, outcome = std::move(outcome)] {
                --running_;
                if (done) done(outcome);
            },
            Qt::QueuedConnection);
    });
}

void IntentPerformer::waitForDone() { pool_.waitForDone(); }
