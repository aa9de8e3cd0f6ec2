/*
 * Fits a `FullScreenDeck` to the interface the panel works with: most calls pass straight through,
 * while `reset` and `capture` hand over the page's inner view and do nothing when it has none.
 */
#pragma once
// The native deck as the full-screen panel uses it.

#include "FullScreenDeck.h"
#include "PanelDeck.h"

class NativePanelDeck final : public PanelDeck {
public:
    QWidget* widget() override { return deck_.widget(); }
    void update(const FullScreenPayload& payload) override { deck_.update(payload); }
    QString heldScript() const override { return deck_.heldScript(); }
    void reset(FullScreenWebView& page) override;
    // Set `onFirstFrame` before this call: one set afterwards is not hooked up until the next
    // capture.
    void capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id, FullScreenWebView& page) override;
    void relight(qint64 gen, const QMap<QString, QString>& images) override { deck_.relight(gen, images); }
    void setVisible(bool visible) override { deck_.setVisible(visible); }
    void setPageStepsAside(bool stepsAside) override { deck_.setPageStepsAside(stepsAside); }

    FullScreenDeck& deck() { return deck_; }

private:
    FullScreenDeck deck_;
};
