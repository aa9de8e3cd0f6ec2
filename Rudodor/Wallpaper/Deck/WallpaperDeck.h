#pragma once
// What the live wallpaper's displays and the screen saver use of the native deck beneath their page,
// beyond what any page's host does: the still of each shown scene (for a desktop picture), its
// fall-back to the page, the transparent background of the see-through looks, its spin's frame rates
// and where the record lies.

#include "Display/FullScreenPayload.h"
#include "Display/LiveWallpaperVisibility.h"
#include "FullScreenDeck.h"
#include "PanelDeck.h"

#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WallpaperDeck : public PanelDeck {
public:
    std::function<void(const FullScreenDeck::Still&)> onStill;
    std::function<void()> onFallBack;

    virtual bool isVisible() const = 0;
    virtual bool isClear() const = 0;
    // A clear deck lets the desktop show through; an opaque one paints its base colour.
    virtual void setClear(bool clear) = 0;
    virtual void setSpinRate(const LiveWallpaper::FrameRateRange& rate) = 0;
    // Where the record of the shown native scene lies in the deck; nothing without one.
    virtual std::optional<QRectF> recordFrame() const = 0;

    static std::unique_ptr<WallpaperDeck> native();
};

class NativeWallpaperDeck final : public WallpaperDeck {
public:
    NativeWallpaperDeck();

    QWidget* widget() override { return deck_.widget(); }
    void update(const FullScreenPayload& payload) override { deck_.update(payload); }
    QString heldScript() const override { return deck_.heldScript(); }
    void reset(FullScreenWebView& page) override;
    void capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id, FullScreenWebView& page) override;
    void relight(qint64 gen, const QMap<QString, QString>& images) override { deck_.relight(gen, images); }
    void setVisible(bool visible) override { deck_.setVisible(visible); }
    void setPageStepsAside(bool stepsAside) override { deck_.setPageStepsAside(stepsAside); }
    bool isVisible() const override { return deck_.isVisible(); }
    bool isClear() const override { return deck_.isClear; }
    void setClear(bool clear) override;
    void setSpinRate(const LiveWallpaper::FrameRateRange& rate) override;
    std::optional<QRectF> recordFrame() const override;

private:
    FullScreenDeck deck_;
};
