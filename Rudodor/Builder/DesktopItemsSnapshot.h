#pragma once
// The still image of the user's real desktop items laid over the builder's preview, so that the
// turntable can be placed around them, and the way through the screen-recording permission: events go
// to the pure state machine and its effects are carried out here. The image lives in memory only and
// goes when the builder closes; it is never written anywhere.

#include "DesktopCaptureBackend.h"

#include "Display/DesktopItemsPreview.h"

#include <State/ViewGraph.h>

#include <QImage>

#include <memory>
#include <optional>

class UserDefaults;

class DesktopItemsSnapshot final : public views::Observable {
public:
    // What the preview shows.
    struct Phase {
        enum class Kind { off, needsPermission, waiting, denied, ready, failed };
        Kind kind = Kind::off;
        QImage image;  // with ready
        bool operator==(const Phase& other) const { return kind == other.kind && image.cacheKey() == other.image.cacheKey(); }
    };

    DesktopItemsSnapshot(UserDefaults& defaults, std::shared_ptr<DesktopCaptureBackend> backend);
    ~DesktopItemsSnapshot() override;

    const DesktopItemsPreview& permission() const;
    const std::optional<QImage>& image() const;
    bool isCapturing() const;
    int generation() const;
    std::optional<quint32> displayID() const;
    double scale() const;
    bool enabled() const;
    bool isOpen() const;
    Phase phase() const;

    // The builder appeared, with the show-desktop setting and its target display.
    void open(bool enabled, std::optional<quint32> displayID, double scale);
    void displayChanged(std::optional<quint32> displayID, double scale);
    void setEnabled(bool enabled);
    // "Continue" on the explanation.
    void confirmExplanation();
    // "Check Again", "Try Again", and the program's activation while an image shows.
    void recheck();
    // The program's activation in every other phase: captures once access has newly been granted.
    void recheckIfGranted();
    void openScreenRecordingSettings();
    void close();
    // Whether the desktop can capture its items at all.
    bool canCapture() const { return backend_->canCapture(); }

private:
    void cancel(bool keepingImage);
    void send(const DesktopItemsPreview::Event& event);
    void perform(DesktopItemsPreview::Effect effect);
    void startCapture();
    void finishCapture(int generation, std::optional<QImage> image);
    template <typename T>
    void assign(T& field, T value);

    UserDefaults& defaults_;
    std::shared_ptr<DesktopCaptureBackend> backend_;
    DesktopItemsPreview permission_;
    std::optional<QImage> image_;
    bool capturing_ = false;
    int generation_ = 0;
    std::optional<quint32> displayID_;
    double scale_ = 1;
    bool enabled_ = false;
    bool isOpen_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
