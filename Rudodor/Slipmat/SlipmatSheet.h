#pragma once
// The photo slipmat editor: the user chooses or drops a photo, frames it in the mat's circle by
// dragging and zooming, tones it, sees it on the deck in use and saves it into the shared folder,
// from which the widgets and the share pictures draw it. `SlipmatSheet::Model` holds the sheet's
// state and does its work, so the rules run in tests without a window; `SlipmatSheet` is its view,
// presented as a sheet over the scene builder or over Customize Deck. Main thread only.

#include "Slipmat/Slipmat.h"
#include "Store/SharedStore.h"
#include "Theme/Theme.h"

#include <Input/Gestures.h>
#include <State/ViewGraph.h>
#include <View.h>

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

struct SlipmatSheet {
    // What the deck preview lays on the mat.
    enum class PreviewRecord { lp, single, away };

    // What the toned preview was rendered from: exact doubles, so any move of the crop renders again.
    struct PreviewKey {
        QUuid photoID;
        SlipmatCrop crop;
        SlipmatTone tone = SlipmatTone::duotone;
        bool operator==(const PreviewKey& o) const
        {
            return photoID == o.photoID && crop.centre.x() == o.crop.centre.x() && crop.centre.y() == o.crop.centre.y() &&
                   crop.zoom == o.crop.zoom && tone == o.tone;
        }
    };

    // ---- Geometry of the crop canvas, in points ----
    static constexpr double canvasSide = 262;
    static constexpr double canvasCentre = 131;
    static constexpr double matDiameter = 230;
    // The LP covers 124/130 of the mat; a 7-inch single is 7/12 of an LP.
    static constexpr double lpEdgeRadius = 115.0 * 124.0 / 130.0;
    static constexpr double singleEdgeRadius = lpEdgeRadius * 7.0 / 12.0;

    // What the window list and assistive technology call the sheet.
    static QString windowTitle() { return QStringLiteral("Photo Slipmat"); }
    static QString cantOpenMessage() { return QStringLiteral("Can't open that photo."); }
    static QString cantSaveMessage() { return QStringLiteral("Couldn't save the photo."); }
    // The deck the container names when no theme was ever saved.
    static QString defaultThemeID() { return QStringLiteral("walnutBare"); }

    // The bytes of a photo file: nothing for a file that is no image, is larger than
    // `Slipmat::photoMaxBytes`, is no regular file or cannot be read.
    static std::optional<QByteArray> readPhotoData(const QString& path);
    // The file names the photo chooser offers: every format the decoder reads.
    static QStringList photoPatterns();

    class Model final : public views::Observable {
    public:
        // Reads the container once: the deck in use, the cover, the saved photo and its settings.
        Model(std::optional<SharedStore> store, std::function<void()> onDone);

        // ---- Reading ----
        const std::optional<SharedStore>& store() const { return store_; }
        const std::optional<Theme>& theme() const { return theme_; }
        const std::optional<QImage>& artwork() const { return artwork_; }
        bool hasSaved() const { return hasSaved_; }
        const std::optional<QImage>& photo() const { return get(photo_); }
        const QUuid& photoID() const { return get(photoID_); }
        bool photoIsNew() const { return get(photoIsNew_); }
        const SlipmatCrop& crop() const { return get(crop_); }
        SlipmatTone tone() const { return get(tone_); }
        PreviewRecord record() const { return get(record_); }
        const std::optional<QImage>& toned() const { return get(toned_); }
        const std::optional<QString>& message() const { return get(message_); }
        bool isDropTarget() const { return get(isDropTarget_); }
        // Pixel size of the working photo; 1 × 1 without one.
        QSizeF photoSize() const;
        // Whether the deck in use has a platter and so is drawn with a record.
        bool hasTurntableLayout() const { return theme_ && !theme_->layout.isCassette(); }
        // The theme's two colours, or the neutral pair for the classic look.
        Slipmat::Duotone duotone() const;
        PreviewKey previewKey() const { return PreviewKey{photoID_, crop_, tone_}; }
        // How many toned previews have been rendered: each is one render of the mat.
        int previewRenders() const { return renders_; }
        bool canSave() const { return store_ && photo_; }
        bool canRemove() const { return store_ && hasSaved_; }

        // ---- The photo ----
        // A decoded working copy becomes the photo, framed afresh; anything else only shows the message.
        void importPhoto(const std::optional<QByteArray>& data);
        // A chosen file.
        void importFile(const QString& path);
        // The first dropped item: a local file, or an image's data. An address that is not a
        // local file is never fetched. Nothing dropped is refused (false).
        bool drop(const views::DropPayload& payload);
        void setDropTarget(bool targeted);

        // ---- Framing and tone ----
        void resetFraming();
        // A drag moved by `translation` points since it began; the photo follows the pointer.
        void dragChanged(QPointF translation);
        void dragEnded();
        // A pinch at `magnification` times the zoom it began with.
        void magnifyChanged(double magnification);
        void magnifyEnded();
        void setZoom(double zoom);
        void setTone(SlipmatTone tone);
        void setRecord(PreviewRecord record);

        // ---- Ending ----
        // Saves the framing, tone and (when imported here) the photo; on success runs `onDone` then
        // `dismiss`. A failure shows its message and keeps the sheet open.
        void save(const std::function<void()>& dismiss);
        // Deletes the saved slipmat, runs `onDone` and `dismiss`.
        void remove(const std::function<void()>& dismiss);

    private:
        template <typename T>
        const T& get(const T& field) const
        {
            access();
            return field;
        }
        void setCrop(const SlipmatCrop& crop);
        // Renders the toned preview when what it shows changed.
        void refreshPreview();

        std::optional<SharedStore> store_;
        std::function<void()> onDone_;
        std::optional<Theme> theme_;
        std::optional<QImage> artwork_;
        bool hasSaved_ = false;
        std::optional<QImage> photo_;
        QUuid photoID_ = QUuid::createUuid();
        bool photoIsNew_ = false;
        SlipmatCrop crop_;
        SlipmatTone tone_ = SlipmatTone::duotone;
        PreviewRecord record_ = PreviewRecord::away;
        std::optional<QImage> toned_;
        std::optional<PreviewKey> renderedKey_;
        int renders_ = 0;
        std::optional<QString> message_;
        bool isDropTarget_ = false;
        std::optional<QPointF> dragStart_;
        std::optional<double> zoomStart_;
    };

    std::optional<SharedStore> store;
    // After a save or a removal, before the sheet closes.
    std::function<void()> onDone;
    // After Cancel, as the sheet closes.
    std::function<void()> onCancel;
    // Asks for one image file; nothing when the user cancels. The desktop's file dialog when empty.
    std::function<std::optional<QString>()> chooseFile;

    struct State {
        std::shared_ptr<Model> model;
    };
    State makeState() const { return State{std::make_shared<Model>(store, onDone)}; }
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;

    // The sheet as a presenter shows it: `onDone` after a save or removal, `onCancel` after Cancel.
    static views::View make(std::optional<SharedStore> store, std::function<void()> onDone, std::function<void()> onCancel = {});
    // The sheet's content over a model made elsewhere (tests and sheets of its states).
    static views::View content(const std::shared_ptr<Model>& model, std::function<void()> onCancel = {},
                               std::function<std::optional<QString>()> chooseFile = {});
};

QString title(SlipmatSheet::PreviewRecord record);
