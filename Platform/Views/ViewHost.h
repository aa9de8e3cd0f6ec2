#pragma once
// A widget that shows a view, at the widget's size and pixel ratio, and turns clicks on its
// buttons into their actions (or, for intent buttons, into intentTriggered). The view is drawn
// into layers (ViewLayers) and composed by the layer host: a turning record or a gliding arm
// costs a transformed blit per frame, frames are drawn only while something moves (at most
// maximumFrameRate a second), live texts are laid out again only when they change, and views
// given inside withAnimation animate their changes.

#include "Render.h"
#include "ViewLayers.h"

#include <LayerHostWidget.h>

#include <QTimer>

namespace views {

class ViewHost : public layers::LayerHostWidget {
    Q_OBJECT
public:
    explicit ViewHost(QWidget* parent = nullptr);

    void setView(const View& view);
    void setEnvironment(const Environment& env);
    const Environment& environment() const { return env_; }

    // The layout behind what is on screen (made on demand for the current size).
    const ViewLayout& currentLayout();
    // The layers behind what is on screen.
    const ViewLayers& viewLayers() const { return layers_; }

signals:
    void intentTriggered(const views::IntentDescriptor& intent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool wantsFrames() const override;
    bool updateLayersForFrame(double mediaTime) override;

private:
    // Draws the view into the layers again for now, and plans the next time it must.
    void refresh();
    void planTexts(Date now);

    View view_;
    Environment env_;
    ViewLayers layers_;
    bool hasView_ = false;
    bool stale_ = true;
    QTimer textTimer_;
    std::optional<QRectF> pressedFrame_;
};

}  // namespace views
