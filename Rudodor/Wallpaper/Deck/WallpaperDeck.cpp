#include "WallpaperDeck.h"

#include "FullScreenWebView.h"

std::unique_ptr<WallpaperDeck> WallpaperDeck::native() { return std::make_unique<NativeWallpaperDeck>(); }

NativeWallpaperDeck::NativeWallpaperDeck()
{
    // Neither the wallpaper's page nor the saver's has controls: once the deck turns the record, the
    // page is only a cost.
    deck_.setPageStepsAside(true);
    // The deck drops its first-frame call once it has made it; the host's stays set until removal.
    deck_.onFirstFrame = [this] {
        if (onFirstFrame) onFirstFrame();
    };
    deck_.onStill = [this](const FullScreenDeck::Still& still) {
        if (onStill) onStill(still);
    };
    deck_.onFallBack = [this] {
        if (onFallBack) onFallBack();
    };
}

void NativeWallpaperDeck::reset(FullScreenWebView& page)
{
    if (page.view()) deck_.reset(*page.view());
}

void NativeWallpaperDeck::capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id,
                                  FullScreenWebView& page)
{
    if (page.view()) deck_.capture(gen, manifest, id, *page.view());
}

void NativeWallpaperDeck::setClear(bool clear)
{
    if (deck_.isClear == clear) return;
    deck_.isClear = clear;
    if (deck_.viewLayer()) deck_.viewLayer()->setBackgroundColor(clear ? QColor(Qt::transparent) : FullScreenDeck::savedBaseColor());
}

void NativeWallpaperDeck::setSpinRate(const LiveWallpaper::FrameRateRange& rate)
{
    deck_.spinRate = layers::FrameRateRange{rate.minimum, rate.maximum, rate.preferred};
}

std::optional<QRectF> NativeWallpaperDeck::recordFrame() const
{
    if (!deck_.shown || !deck_.shown->rotor) return std::nullopt;
    return deck_.visibleFrame(*deck_.shown->rotor);
}
