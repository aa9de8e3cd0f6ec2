#pragma once
// A widget that shows a view, redrawn at the widget's size and pixel ratio, and turns clicks on
// its buttons into their actions (or, for intent buttons, into intentTriggered).

#include "Render.h"

#include <QWidget>

namespace views {

class ViewHost : public QWidget {
    Q_OBJECT
public:
    explicit ViewHost(QWidget* parent = nullptr);

    void setView(const View& view);
    void setEnvironment(const Environment& env);
    const Environment& environment() const { return env_; }

    // The layout behind what is on screen (made on demand for the current size).
    const ViewLayout& currentLayout();

signals:
    void intentTriggered(const views::IntentDescriptor& intent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void invalidate();

    View view_;
    Environment env_;
    std::optional<ViewLayout> layout_;
    std::optional<QRectF> pressedFrame_;
};

}  // namespace views
