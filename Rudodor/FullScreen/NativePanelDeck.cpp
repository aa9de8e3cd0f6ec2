#include "NativePanelDeck.h"

#include "FullScreenWebView.h"

void NativePanelDeck::reset(FullScreenWebView& page)
{
    if (page.view()) deck_.reset(*page.view());
}

void NativePanelDeck::capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id, FullScreenWebView& page)
{
    if (!page.view()) return;
    // The panel waits for the first scene only until it reveals itself anyway; a scene shown after
    // that fades in like any other.
    if (onFirstFrame) {
        deck_.onFirstFrame = [this] {
            if (onFirstFrame) onFirstFrame();
        };
    } else {
        deck_.onFirstFrame = nullptr;
    }
    deck_.capture(gen, manifest, id, *page.view());
}
