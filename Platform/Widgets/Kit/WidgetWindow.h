#pragma once
// One placed widget or control on the desktop: a frameless, translucent window below the normal
// windows and out of the task bar, showing a view through the layer host. It can be dragged to a
// new place; a click runs the button under it or opens the widget's address; its context menu
// edits or removes widgets.

#include "ViewHost.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <optional>

class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    explicit WidgetWindow(QString id, QSizeF size);

    const QString& id() const { return id_; }

    void setEnvironment(const views::Environment& env);
    // Shows `view`; a click outside its buttons opens `url` when there is one.
    void show(const views::View& view, const std::optional<QUrl>& url);
    const std::optional<QUrl>& url() const { return url_; }
    views::ViewHost& surface() { return *surface_; }

    // Acts on a click at a point of the widget, as a press and release there would (tests, keyboard).
    void click(QPointF point);
    // Presses the button of the shown view that assistive technology knows by its identity and
    // layout frame, as a click on it would; false when the view has no such button.
    bool press(std::size_t identity, const QRectF& frame);
    // A move by the user begins (the window manager's, or our own drag): where the window ends up
    // is reported by moved() once its moves have settled.
    void beginUserMove();

signals:
    void intentClicked(const views::IntentDescriptor& intent);
    void urlClicked(const QUrl& url);
    void removeRequested();
    void galleryRequested();
    // After a drag ends, with the window's new top-left corner in global coordinates.
    void moved(QPoint topLeft);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showMenu(QPoint globalPosition);

    QString id_;
    views::ViewHost* surface_ = nullptr;
    std::optional<QUrl> url_;
    std::optional<QPointF> pressedAt_;     // where the left button went down, in the widget's points
    std::optional<QRectF> pressedButton_;  // the button it went down on
    QPoint dragOffset_;
    bool dragging_ = false;
    QTimer moveSettled_;
    std::optional<QPoint> moveFrom_;  // while a user's move is followed: the place last reported (or the start)
    QElapsedTimer sinceMoved_;        // since that move began or the window last moved
};
