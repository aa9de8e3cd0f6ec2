// Intents by descriptor, performing them off the GUI thread, and handing addresses to the main
// program over the bus or to the desktop's opener.

#include "IntentPerformer.h"
#include "IntentRegistry.h"
#include "OpenURLIntent.h"
#include "TestSupport.h"
#include "URLOpener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// An intent with two typed parameters whose result the test picks through `forward`, and which
// notes the thread it was performed on.
struct StepIntent final : Intent<StepIntent> {
    static QString identifier() { return QStringLiteral("StepIntent"); }
    static QString title() { return QStringLiteral("Step in the Song"); }
    static bool isDiscoverable() { return false; }
    IntentParameter<bool> forward{QStringLiteral("forward"), QStringLiteral("Forward")};
    IntentParameter<double> fraction{QStringLiteral("fraction"), QStringLiteral("Fraction")};
    std::vector<IntentParameterBase*> parameterList() override { return {&forward, &fraction}; }
    std::expected<void, QString> perform() override
    {
        ranOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // value() gives an optional, so only an explicit false fails; with `forward` unset the
        // intent succeeds.
        if (forward.value() == false) return std::unexpected(QStringLiteral("backwards"));
        return {};
    }
    // Starts as true, so the performer test can see false only if perform() really ran on another
    // thread. It is static because the performer takes the intent away, and atomic because pool
    // threads write it.
    static inline std::atomic<bool> ranOnGuiThread{true};
};

// Declares neither isDiscoverable() nor parameterList(), so the registry has to work with what
// Intent supplies.
struct PlainIntent final : Intent<PlainIntent> {
    static QString identifier() { return QStringLiteral("PlainIntent"); }
    static QString title() { return QStringLiteral("Plain"); }
    std::expected<void, QString> perform() override { return {}; }
};

}  // namespace

// Sends an intent through its descriptor and back, then checks that make() refuses descriptors
// that don't fit the registered types.
TEST(IntentRegistry, MakesAnIntentBackFromItsDescriptorWithTypedParameters)
{
    IntentRegistry registry;
    registry.add<StepIntent>();
    registry.add<PlainIntent>();
    EXPECT_EQ(registry.title(QStringLiteral("StepIntent")), QStringLiteral("Step in the Song"));
    EXPECT_EQ(registry.isDiscoverable(QStringLiteral("StepIntent")), false);
    EXPECT_EQ(registry.isDiscoverable(QStringLiteral("PlainIntent")), true) << "the default";
    EXPECT_TRUE(registry.contains(OpenURLIntent::identifier())) << "the URL-opening intent is always known";

    StepIntent step;
    step.forward.set(true);
    const views::IntentDescriptor descriptor = step.descriptor();
    EXPECT_EQ(descriptor.type, QStringLiteral("StepIntent"));
    EXPECT_EQ(descriptor.parameters, (QJsonObject{{QStringLiteral("forward"), true}})) << "unset parameters are left out";

    auto made = registry.make(descriptor);
    ASSERT_TRUE(made) << made.error().toStdString();
    // make() returns the base type; the cast shows that the registry built the registered type
    // itself.
    auto* remade = dynamic_cast<StepIntent*>(made->get());
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->forward.value(), true);
    EXPECT_FALSE(remade->fraction.value());
    // An unset parameter has two readings: value() gives an empty optional, while dereferencing
    // throws.
    EXPECT_THROW((void)*remade->fraction, std::logic_error);

    struct Bad {
        const char* name;
        views::IntentDescriptor descriptor;
    };
    // Each row breaks one rule of make(): the type lookup, the key lookup or the decoding. The
    // last row passes a JSON null, which a double parameter must refuse instead of reading it as 0
    // or as unset.
    for (const Bad& b : {Bad{"unknown type", {QStringLiteral("Nope"), {}}},
                         Bad{"unknown parameter", {QStringLiteral("StepIntent"), {{QStringLiteral("speed"), 2}}}},
                         Bad{"wrong type", {QStringLiteral("StepIntent"), {{QStringLiteral("forward"), QStringLiteral("yes")}}}},
                         Bad{"not finite", {QStringLiteral("StepIntent"), {{QStringLiteral("fraction"), QJsonValue()}}}}})
        EXPECT_FALSE(registry.make(b.descriptor)) << b.name;
}

// Performs one intent that succeeds and one that fails, and checks the thread of the work and the
// thread of the completion.
TEST(IntentPerformer, PerformsOffTheGuiThreadAndReportsTheOutcomeBackOnIt)
{
    IntentPerformer performer;
    std::vector<bool> outcomes;
    bool completionOnGui = false;
    auto forward = std::make_unique<StepIntent>();
    forward->forward.set(true);
    performer.perform(std::move(forward), [&](std::expected<void, QString> r) {
        completionOnGui = QThread::currentThread() == QCoreApplication::instance()->thread();
        outcomes.push_back(r.has_value());
    });
    auto back = std::make_unique<StepIntent>();
    back->forward.set(false);
    performer.perform(std::move(back), [&](std::expected<void, QString> r) { outcomes.push_back(r.has_value()); });
    // Completions are queued to this thread and arrive only while it handles events. They alone
    // write `outcomes`, so the vector needs no lock.
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_FALSE(StepIntent::ranOnGuiThread);
    EXPECT_TRUE(completionOnGui);
    // The two intents may run at once on the pool and finish in either order. Sorting puts false
    // before true, which makes the comparison independent of that order.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    // The performer lowers its count just before it calls a completion, so the count is already 0
    // once both outcomes are in.
    EXPECT_EQ(performer.running(), 0);
}

namespace {

// The main program's shell service in miniature, on its own connection of the test's bus.
class FakeMainProgram : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brovik.rudodor.Shell")
public:
    // The random connection name gives the fake a connection apart from the shared session one
    // that the opener calls through.
    explicit FakeMainProgram(QString busName)
        : connectionName_(QStringLiteral("main-") + QUuid::createUuid().toString(QUuid::Id128)), busName_(std::move(busName))
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
        // The object is registered before the name, so a caller that finds the name also finds the
        // object behind it.
        bus.registerObject(SystemURLOpener::shellObjectPath(), this, QDBusConnection::ExportScriptableSlots);
        bus.registerService(busName_);
    }
    ~FakeMainProgram() override
    {
        {
            // The inner scope drops this handle before the disconnect below; a connection stays
            // open as long as a QDBusConnection still refers to it.
            QDBusConnection bus(connectionName_);
            bus.unregisterService(busName_);
            bus.unregisterObject(SystemURLOpener::shellObjectPath());
        }
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    std::mutex mutex;
    QStringList received;

public slots:
    // Being scriptable is what exports the slot under ExportScriptableSlots. Although it returns
    // nothing, the bus sends an empty reply, and the opener takes that as the address being
    // accepted.
    Q_SCRIPTABLE void OpenURLs(const QStringList& urls)
    {
        std::lock_guard lock(mutex);
        received << urls;
    }

private:
    QString connectionName_;
    QString busName_;
};

}  // namespace

// Uses the real bus call but replaces the launcher with a recorder, so no desktop opener is
// started. The random bus name keeps the test away from a main program that is really running.
TEST(URLOpener, OurAddressesGoToTheRunningMainProgramElseToTheDesktopsOpener)
{
    const QString mainName = QStringLiteral("com.brovik.rudodor.test") + QUuid::createUuid().toString(QUuid::Id128);
    std::vector<QUrl> launched;
    SystemURLOpener::Operations operations = SystemURLOpener::live(mainName);
    operations.launchOpener = [&](const QUrl& url) {
        launched.push_back(url);
        return true;
    };
    SystemURLOpener opener(QStringLiteral("rudodor"), operations);

    // Not running: the desktop's opener starts it for its own scheme.
    opener.open(QUrl(QStringLiteral("rudodor://gallery")));
    EXPECT_EQ(launched, std::vector<QUrl>{QUrl(QStringLiteral("rudodor://gallery"))});

    {
        FakeMainProgram main(mainName);
        // The blocking call is answered by the fake's connection, which this thread serves.
        std::atomic<bool> done{false};
        std::thread caller([&] {
            opener.open(QUrl(QStringLiteral("rudodor://")));
            done = true;
        });
        // The 5 s limit is longer than the opener's 3 s bus timeout, so even an unanswered call
        // returns in time for the thread to be joined.
        ASSERT_TRUE(testsupport::waitUntil([&] { return done.load(); }, 5000));
        caller.join();
        {
            std::lock_guard lock(main.mutex);
            EXPECT_EQ(main.received, QStringList{QStringLiteral("rudodor://")});
        }
        // Still the single launch from the first part: an address that was forwarded must not be
        // launched as well.
        EXPECT_EQ(launched.size(), 1u) << "the running program took it";

        // Another scheme is never the main program's.
        opener.open(QUrl(QStringLiteral("https://example.org/a")));
        // This call can run on the test's own thread because a foreign scheme skips the blocking
        // bus call.
        EXPECT_EQ(launched.back(), QUrl(QStringLiteral("https://example.org/a")));
    }

    // What is not a whole address with a scheme reaches neither.
    const std::size_t before = launched.size();
    // This text parses as a relative address without a scheme, and the next one is an empty QUrl.
    // Both are refused before either operation is tried.
    opener.open(QUrl(QStringLiteral("--help")));
    opener.open(QUrl());
    EXPECT_EQ(launched.size(), before);
}

// Puts a recorder in the shared slot and checks that perform() goes through it.
TEST(OpenURLIntent, OpensItsAddressThroughTheProcesssOpener)
{
    auto recorder = std::make_shared<TestURLOpener>();
    URLOpener::setShared(recorder);
    EXPECT_TRUE(OpenURLIntent(QUrl(QStringLiteral("rudodor://gallery"))).perform());
    EXPECT_FALSE(OpenURLIntent().perform()) << "no address";
    // Empties the slot, so the next shared() call builds the system opener again instead of
    // finding this recorder.
    URLOpener::setShared(nullptr);
    // Exactly one address: the intent without a target returned its error before reaching the
    // opener.
    EXPECT_EQ(recorder->opened(), std::vector<QUrl>{QUrl(QStringLiteral("rudodor://gallery"))});
}

#include "IntentTests.moc"
