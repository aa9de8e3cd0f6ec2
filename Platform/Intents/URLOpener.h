#pragma once
// Opening an address from the widget host. The program's own addresses go to the running main
// program over the session bus (its "OpenURLs" call); when it does not run or does not answer, and
// for every other address, the desktop's opener (xdg-open) gets it, which starts the main program
// for its own scheme.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class URLOpener {
public:
    virtual ~URLOpener() = default;
    // Safe to call from any thread.
    virtual void open(const QUrl& url) = 0;

    // The process's opener (the system one unless a test or the program set another).
    static std::shared_ptr<URLOpener> shared();
    static void setShared(std::shared_ptr<URLOpener> opener);
};

class SystemURLOpener final : public URLOpener {
public:
    struct Operations {
        // Hands the address to the main program; false when it did not take it.
        std::function<bool(const QUrl&)> forwardToMainProgram;
        // Starts the desktop's opener on the address; false when it could not start.
        std::function<bool(const QUrl&)> launchOpener;
    };

    // The main program listens on `mainBusName` with the shell's "OpenURLs" call and owns `scheme`.
    static Operations live(const QString& mainBusName);

    SystemURLOpener(QString scheme, Operations operations) : scheme_(std::move(scheme)), operations_(std::move(operations)) {}
    void open(const QUrl& url) override;

    // Where the main program answers "OpenURLs".
    static QString shellObjectPath() { return QStringLiteral("/com/brovik/rudodor/Shell"); }
    static QString shellInterface() { return QStringLiteral("com.brovik.rudodor.Shell"); }

private:
    QString scheme_;
    Operations operations_;
};

// Records the addresses it is asked to open, for tests.
class TestURLOpener final : public URLOpener {
public:
    void open(const QUrl& url) override;
    std::vector<QUrl> opened() const;

private:
    mutable std::mutex mutex_;
    std::vector<QUrl> opened_;
};
