#include "ShareExport.h"

#include "Record/DodazSpin.h"
#include "ShareFiles.h"
#include "ShareViews.h"

#include <Render.h>

#include <QImageWriter>
#include <QSaveFile>

#include <cmath>

using namespace views;

namespace {

// Stills and frames flip the process-wide record switch for their own render only.
class SpinSwitch {
public:
    explicit SpinSwitch(bool on) : saved_(isDodazSpinEnabled()) { setDodazSpinEnabled(on); }
    ~SpinSwitch() { setDodazSpinEnabled(saved_); }
    SpinSwitch(const SpinSwitch&) = delete;
    SpinSwitch& operator=(const SpinSwitch&) = delete;

private:
    bool saved_;
};

std::optional<QImage> rendered(const View& view, QSizeF size, double scale, bool spin)
{
    QImage image;
    {
        SpinSwitch turning(spin);
        image = render(view, size, scale);
    }
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

namespace ShareExport {

std::optional<QImage> renderStill(const View& view, QSizeF size, double scale) { return rendered(view, size, scale, false); }

std::expected<void, ShareError> writeImage(const ShareContent& content, ShareFormat format, const QString& path)
{
    const auto image = renderStill(View(ShareCardView{content, format}), canvas(format), scale(format));
    if (!image) return std::unexpected(ShareError::renderFailed);
    ShareFiles::removeFileOrLink(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return std::unexpected(ShareError::renderFailed);
    QImageWriter writer(&file, "png");
    // The card is opaque edge to edge (its backdrop is a solid colour), so the file needs no alpha
    // channel: a quarter less to compress.
    QImage pixels = image->convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(1);
    if (!writer.write(pixels) || !file.commit()) return std::unexpected(ShareError::renderFailed);
    return {};
}

std::optional<QImage> clipFrame(const ShareContent& content, ShareFormat format, double angle)
{
    // A state whose angle at its own update time is exactly `angle`: the shared state always plays,
    // so the angle is the clock's phase less the start angle.
    PlayerState state = content.state;
    const double period = state.spinPeriod.value_or(18);
    double phase = std::fmod(std::fmod(state.updatedAt.timeIntervalSince1970(), period) / period * 360, 360);
    if (phase < 0) phase += 360;
    state.spinStartAngle = phase - angle;
    const QSizeF size = deckFrame(format).size();
    const View deck = View(ShareDeck{content, state, size}).environment(holdsRecordStill, true);
    return rendered(deck, size, scale(format), true);
}

}  // namespace ShareExport
