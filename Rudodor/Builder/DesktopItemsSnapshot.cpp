/*
 * Drives the picture of the desktop's items from permission to finished image. Public calls become
 * events for the state machine in permission_; send() feeds it and perform() carries out the
 * effect it returns, which can ask for permission or start a capture and so lead to a further
 * event. Getters call access() before they read, and writes call changed(). A generation number
 * ties each capture to the request that began it, so answers that come too late are dropped.
 */
#include "DesktopItemsSnapshot.h"

#include "UserDefaults.h"

#include <utility>

using Preview = DesktopItemsPreview;

// The state machine starts from the stored flag that perform() sets after asking, so a later run
// knows that the question was already put.
DesktopItemsSnapshot::DesktopItemsSnapshot(UserDefaults& defaults, std::shared_ptr<DesktopCaptureBackend> backend)
    : defaults_(defaults), backend_(std::move(backend)), permission_(defaults.boolForKey(Preview::askedKey()))
{
}

DesktopItemsSnapshot::~DesktopItemsSnapshot() = default;

const DesktopItemsPreview& DesktopItemsSnapshot::permission() const { access(); return permission_; }
const std::optional<QImage>& DesktopItemsSnapshot::image() const { access(); return image_; }
bool DesktopItemsSnapshot::isCapturing() const { access(); return capturing_; }
int DesktopItemsSnapshot::generation() const { access(); return generation_; }
std::optional<quint32> DesktopItemsSnapshot::displayID() const { access(); return displayID_; }
double DesktopItemsSnapshot::scale() const { access(); return scale_; }
bool DesktopItemsSnapshot::enabled() const { access(); return enabled_; }
bool DesktopItemsSnapshot::isOpen() const { access(); return isOpen_; }

DesktopItemsSnapshot::Phase DesktopItemsSnapshot::phase() const
{
    using Kind = Phase::Kind;
    access();
    switch (permission_.state) {
    case Preview::State::off: return {Kind::off, {}};
    case Preview::State::needsPermission: return {Kind::needsPermission, {}};
    case Preview::State::waiting: return {Kind::waiting, {}};
    case Preview::State::denied: return {Kind::denied, {}};
    // Being ready without an image counts as failed, so a caller that sees ready can rely on a
    // picture being there.
    case Preview::State::ready: return image_ ? Phase{Kind::ready, *image_} : Phase{Kind::failed, {}};
    case Preview::State::failed: return {Kind::failed, {}};
    }
    return {};
}

template <typename T>
void DesktopItemsSnapshot::assign(T& field, T value)
{
    if (field == value) return;
    field = std::move(value);
    changed();
}

// Images count as equal only when they are the same image.
template <>
void DesktopItemsSnapshot::assign(std::optional<QImage>& field, std::optional<QImage> value)
{
    // Copies that share their pixels have the same key, while separately made images differ even
    // if they look alike. No image gives -1, so clearing an empty field notifies nobody.
    const auto key = [](const std::optional<QImage>& i) { return i ? i->cacheKey() : -1; };
    if (key(field) == key(value)) return;
    field = std::move(value);
    changed();
}

void DesktopItemsSnapshot::send(const DesktopItemsPreview::Event& event)
{
    // The new state is stored and announced before its effect runs, because the effect may call
    // send() again from inside perform().
    const Preview::Effect effect = permission_.send(event);
    changed();
    perform(effect);
}

void DesktopItemsSnapshot::open(bool enabled, std::optional<quint32> displayID, double scale)
{
    // Whatever an earlier session left is cancelled and reset first. The display and scale are
    // then stored before Opened is sent, since that event can start a capture at once and
    // startCapture() reads both.
    cancel(false);
    send(Preview::TurnedOff{});
    assign(isOpen_, true);
    assign(enabled_, enabled);
    assign(displayID_, displayID);
    assign(scale_, scale);
    if (enabled) send(Preview::Opened{backend_->preflight()});
}

void DesktopItemsSnapshot::displayChanged(std::optional<quint32> displayID, double scale)
{
    assign(displayID_, displayID);
    assign(scale_, scale);
    // While the explanation is up the new display is only noted; the capture after "Continue" uses it.
    if (!enabled_ || !isOpen_ || permission_.state == Preview::State::needsPermission) return;
    // The image shown so far belongs to the previous display or scale, so it is dropped along with
    // any running capture.
    cancel(false);
    send(Preview::Opened{backend_->preflight()});
}

void DesktopItemsSnapshot::setEnabled(bool enabled)
{
    assign(enabled_, enabled);
    cancel(false);
    // Turning the setting on while closed only records it and leaves the machine off; the next
    // open() passes in its own enabled value.
    if (enabled && isOpen_)
        send(Preview::TurnedOn{backend_->preflight()});
    else
        send(Preview::TurnedOff{});
}

void DesktopItemsSnapshot::confirmExplanation()
{
    if (!enabled_ || !isOpen_ || permission_.state != Preview::State::needsPermission) return;
    // Permission may have been given while the explanation was up, in which case the request is
    // skipped.
    if (backend_->preflight())
        send(Preview::Rechecked{true});
    else
        send(Preview::ConfirmedExplanation{});
}

void DesktopItemsSnapshot::recheck()
{
    if (!enabled_ || !isOpen_ || permission_.state == Preview::State::needsPermission) return;
    // The old image stays on show until a new one replaces it.
    cancel(true);
    send(Preview::Rechecked{backend_->preflight()});
}

void DesktopItemsSnapshot::recheckIfGranted()
{
    // Waiting counts only when no capture is running, because recheck() would cancel that capture
    // and start over. The backend is asked only if one of the two cases holds.
    const bool settles = permission_.state == Preview::State::denied ||
                         (permission_.state == Preview::State::waiting && !capturing_);
    if (settles && backend_->preflight()) recheck();
}

void DesktopItemsSnapshot::openScreenRecordingSettings()
{
    backend_->openSettings();
}

void DesktopItemsSnapshot::close()
{
    assign(isOpen_, false);
    cancel(false);
    send(Preview::Closed{});
}

void DesktopItemsSnapshot::cancel(bool keepingImage)
{
    // A capture still under way carries the old generation and is dropped when it answers.
    ++generation_;
    changed();
    assign(capturing_, false);
    if (!keepingImage) assign(image_, std::optional<QImage>());
}

void DesktopItemsSnapshot::perform(DesktopItemsPreview::Effect effect)
{
    switch (effect) {
    case Preview::Effect::none: return;
    case Preview::Effect::requestPermission: {
        const bool granted = backend_->requestAccess();
        // Stored whatever the user answered: the flag records the asking, not the permission.
        defaults_.set(true, Preview::askedKey());
        send(Preview::PermissionRequested{granted, backend_->preflight()});
        return;
    }
    case Preview::Effect::capture: startCapture(); return;
    }
}

void DesktopItemsSnapshot::startCapture()
{
    const int generation = generation_;
    assign(capturing_, true);
    if (!displayID_) {
        // Without a display there is nothing to capture; the failure is reported as a capture's would be.
        finishCapture(generation, std::nullopt);
        return;
    }
    // The callback holds a bare this, so it checks the weak pointer first and does nothing once
    // the snapshot is gone.
    const std::weak_ptr<int> life = life_;
    backend_->capture(*displayID_, scale_, [this, life, generation](std::optional<QImage> image) {
        if (!life.expired()) finishCapture(generation, std::move(image));
    });
}

// An ignored answer leaves capturing_ alone, since cancel() has already cleared it or a newer
// capture has set it.
void DesktopItemsSnapshot::finishCapture(int generation, std::optional<QImage> image)
{
    // Late answers (after a cancellation, a newer capture, closing or turning the setting off) change nothing.
    if (generation != generation_ || !isOpen_ || !enabled_) return;
    // Stored before Captured is sent, so phase() never sees ready without its picture. A
    // moved-from optional still holds a value, so the test on the next line still tells success
    // from failure.
    if (image) assign(image_, std::move(image));
    send(image ? DesktopItemsPreview::Event(Preview::Captured{}) : DesktopItemsPreview::Event(Preview::CaptureFailed{}));
    assign(capturing_, false);
}
