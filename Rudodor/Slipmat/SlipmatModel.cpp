/*
 * Holds the editor's state and turns user actions into changes of it. Files, dropped items and
 * dropped pixels end in importPhoto, while drags, pinches, the slider and the reset end in
 * setCrop, which clamps. Changes to photo, crop or tone call refreshPreview before changed(), so
 * the toned image already matches when the change is announced. The store is read in the
 * constructor and written only by save and remove.
 */
#include "SlipmatSheet.h"

#include "Logger.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeDatabase>

namespace {

// The width, in photo pixels, of the square that spans the mat circle.
double cropWidth(const SlipmatCrop& crop, QSizeF size) { return crop.pixelRect(size).width(); }

}  // namespace

QString title(SlipmatSheet::PreviewRecord record)
{
    switch (record) {
    case SlipmatSheet::PreviewRecord::lp: return QStringLiteral("LP");
    case SlipmatSheet::PreviewRecord::single: return QStringLiteral("Single");
    case SlipmatSheet::PreviewRecord::away: return QStringLiteral("Record Away");
    }
    return {};
}

std::optional<QByteArray> SlipmatSheet::readPhotoData(const QString& path)
{
    // The type is judged by name and content together, so a text file named ".jpg" is still refused.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid() || !type.name().startsWith(QLatin1StringView("image/"))) return std::nullopt;
    auto bytes = Slipmat::readPhotoFile(path);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

SlipmatSheet::Model::Model(std::optional<SharedStore> store, std::function<void()> onDone)
    : store_(std::move(store)), onDone_(std::move(onDone))
{
    if (store_) {
        // The default applies only when no theme was saved. A saved ID that names no theme, such
        // as the classic look's, leaves theme_ empty.
        theme_ = Theme::named(store_->loadThemeID().value_or(defaultThemeID()));
        QImage cover(store_->artworkFileURL());
        if (!cover.isNull()) artwork_ = cover;
        const QImage saved = store_->loadSlipmatPhoto();
        hasSaved_ = !saved.isNull();
        if (hasSaved_) photo_ = saved;
        if (const auto settings = store_->loadSlipmat()) {
            crop_ = settings->crop;
            tone_ = settings->tone;
        }
    }
    record_ = hasTurntableLayout() ? PreviewRecord::single : PreviewRecord::away;
    // Runs last, because the render draws on the theme, photo, crop and tone set above.
    refreshPreview();
}

QSizeF SlipmatSheet::Model::photoSize() const
{
    // get() calls access() before a field is read; photo_ is read directly here, so the call is
    // made by hand.
    access();
    return photo_ ? QSizeF(photo_->size()) : QSizeF(1, 1);
}

Slipmat::Duotone SlipmatSheet::Model::duotone() const { return theme_ ? theme_->slipmatDuotone() : Slipmat::neutralDuotone(); }

void SlipmatSheet::Model::importPhoto(const std::optional<QByteArray>& data)
{
    std::optional<QImage> copy;
    if (data) copy = Slipmat::workingCopy(*data, Slipmat::photoMaxPixel);
    if (!copy) {
        message_ = cantOpenMessage();
        changed();
        return;
    }
    photo_ = std::move(*copy);
    // A new id changes the preview key even when the same photo comes back with the same crop and
    // tone, so the mat is rendered again.
    photoID_ = QUuid::createUuid();
    photoIsNew_ = true;
    crop_ = SlipmatCrop::initial(QSizeF(photo_->size()));
    message_.reset();
    // A gesture still under way began on the old photo. Without its start, its next event begins
    // from the new crop.
    dragStart_.reset();
    zoomStart_.reset();
    refreshPreview();
    changed();
}

void SlipmatSheet::Model::importFile(const QString& path) { importPhoto(readPhotoData(path)); }

bool SlipmatSheet::Model::drop(const views::DropPayload& payload)
{
    if (payload.isEmpty()) return false;
    if (!payload.files.isEmpty()) {
        importFile(payload.files.first().toLocalFile());
    } else if (!payload.image.isNull()) {
        // An image handed over as pixels goes through the same decode and limits as a file.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // PNG loses nothing, so low compression costs only size, and these bytes are decoded again
        // at once.
        writer.setCompression(1);
        importPhoto(writer.write(payload.image) ? std::optional<QByteArray>(bytes) : std::nullopt);
    } else {
        importPhoto(std::nullopt);
    }
    return true;
}

void SlipmatSheet::Model::setDropTarget(bool targeted)
{
    if (isDropTarget_ == targeted) return;
    isDropTarget_ = targeted;
    changed();
}

void SlipmatSheet::Model::setCrop(const SlipmatCrop& crop)
{
    const SlipmatCrop clamped = crop.clamped(photoSize());
    // Compared after clamping: a zoom of 9 while the crop is already held at 4 gives the same key,
    // so nothing is rendered or announced.
    if (PreviewKey{photoID_, clamped, tone_} == previewKey()) return;
    crop_ = clamped;
    refreshPreview();
    changed();
}

void SlipmatSheet::Model::resetFraming() { setCrop(SlipmatCrop::initial(photoSize())); }

void SlipmatSheet::Model::dragChanged(QPointF translation)
{
    if (!photo_) return;
    // The translation covers the whole drag, so it is applied to the centre the drag began with;
    // adding it to the current centre would count earlier movement twice.
    const QPointF start = dragStart_.value_or(crop_.centre);
    dragStart_ = start;
    const QSizeF size = photoSize();
    // Screen points per photo pixel. A 1600 × 800 photo at zoom 1 has an 800-pixel square, so s is
    // 230 / 800 = 0.2875, and 23 points to the right move the centre by 23 / 460 = 0.05 to the
    // left.
    const double s = matDiameter / cropWidth(crop_, size);
    setCrop(SlipmatCrop{QPointF(start.x() - translation.x() / (size.width() * s), start.y() - translation.y() / (size.height() * s)), crop_.zoom});
}

void SlipmatSheet::Model::dragEnded() { dragStart_.reset(); }

void SlipmatSheet::Model::magnifyChanged(double magnification)
{
    // Magnification is also counted from the start: 1.5 and then 2 on a zoom of 1 give 2, not 3.
    const double start = zoomStart_.value_or(crop_.zoom);
    zoomStart_ = start;
    setCrop(SlipmatCrop{crop_.centre, start * magnification});
}

void SlipmatSheet::Model::magnifyEnded() { zoomStart_.reset(); }

void SlipmatSheet::Model::setZoom(double zoom) { setCrop(SlipmatCrop{crop_.centre, zoom}); }

void SlipmatSheet::Model::setTone(SlipmatTone tone)
{
    if (tone_ == tone) return;
    tone_ = tone;
    refreshPreview();
    changed();
}

void SlipmatSheet::Model::setRecord(PreviewRecord record)
{
    if (record_ == record) return;
    record_ = record;
    changed();
}

void SlipmatSheet::Model::refreshPreview()
{
    const PreviewKey key = previewKey();
    // The key leaves out the theme, which is set only in the constructor. If it could change
    // later, the duotone would need a place in the key.
    if (renderedKey_ && *renderedKey_ == key) return;
    renderedKey_ = key;
    if (!photo_) {
        toned_.reset();
        return;
    }
    ++renders_;
    toned_ = Slipmat::render(*photo_, crop_, tone_, duotone(), Slipmat::side);
}

void SlipmatSheet::Model::save(const std::function<void()>& dismiss)
{
    if (!store_ || !photo_) return;
    const SlipmatSettings settings{tone_, crop_};
    // A photo that came from the store is passed as a null image: the stored share picture keeps
    // its bytes, while the mat and the settings are written anew.
    const auto saved = store_->saveSlipmat(settings, photoIsNew_ ? *photo_ : QImage(), duotone());
    if (!saved) {
        Logger("slipmat").error("Couldn't save slipmat: %s", saved.error());
        message_ = cantSaveMessage();
        changed();
        return;
    }
    if (onDone_) onDone_();
    if (dismiss) dismiss();
}

void SlipmatSheet::Model::remove(const std::function<void()>& dismiss)
{
    if (!store_) return;
    store_->removeSlipmat();
    if (onDone_) onDone_();
    if (dismiss) dismiss();
}
