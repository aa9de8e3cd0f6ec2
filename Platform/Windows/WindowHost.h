#pragma once
// A widget that shows a view tree as a window's content: the tree's state lives in it, a change
// redraws only what changed, and pointer, hover, wheel, keys, focus and Tab order reach the
// controls and gesture areas of the tree. Text fields are covered by real line edits; tooltips
// and cursors are the desktop's.

#ifndef Q_MOC_RUN  // moc reads no further than the Qt types it needs
#include <Controls/Controls.h>
#include <Input/FocusSection.h>
#include <Input/Gestures.h>
#include <Input/Interactive.h>
#include <State/LiveView.h>
#include <State/UndoManager.h>

#include "Presenter.h"

#endif
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <span>
#include <unordered_map>

namespace views {

class WindowHost : public QWidget {
    Q_OBJECT
public:
    explicit WindowHost(QWidget* parent = nullptr);
    ~WindowHost() override;

    void setView(const View& view);
    // Values the window gives its tree; the colour scheme follows the palette unless set here.
    void setEnvironment(const Environment& env);
    const Environment& environment() const { return env_; }

    LiveView& live() { return live_; }
    ViewGraph& graph() { return live_.graph(); }
    // Lays out and draws now what is due (the event loop does it on its own).
    void updateNow();
    // While something animates: draws the frame the media clock has come to. The frame timer
    // calls it; a test that moves a fake media clock may. True when it drew one.
    bool drawDueFrame();
    const ViewLayout& layout();

    // The focused control's identity, if one has focus.
    std::optional<std::size_t> focusedKey() const { return focused_; }
    void setFocusedKey(std::optional<std::size_t> key);
    // Moves focus along the Tab order; false when nothing can take it.
    bool moveFocus(bool forward);
    // The identity of the control that `tag` names (View::tag) in the current layout, if any.
    std::optional<std::size_t> keyOfTag(const QString& tag);
    // The interactive element with this identity in the current layout.
    detail::Interactive* interactive(std::size_t key);
    const detail::InteractiveIndex& interactiveIndex();
    // The line edit covering a text field, by identity.
    QLineEdit* editor(std::size_t key) const;

    // Sheets, alerts and popovers the tree presents.
    Presenter& presenter() { return *presenter_; }
    // The toolbar items and the title the tree asks for (the innermost title wins).
    std::vector<ToolbarItem> toolbarItems();
    std::optional<QString> navigationTitle();
    // The window's undo manager (Control+Z and Control+Shift+Z).
    UndoManager& undoManager() { return undo_; }

signals:
    void rendered(const QRegion& area);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Takes a press under way away from what it pressed.
    void cancelPress();
    // The pinch under way (or Control with the wheel) belongs to `view`; it ends, or is taken away.
    void startMagnify(detail::Interactive& view);
    void endMagnify(bool cancelled);
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleUpdate();
    // An arrow key moves focus within a group of views around the focused one; true when it did
    // (or stopped at the group's edge).
    bool moveFocusWithin(detail::FocusSectionElement& section, const KeyPress& k);
    // The next widget of the window outside this host that Tab stops at, if any.
    QWidget* outsideTabStop(bool forward) const;
    Environment effectiveEnvironment() const;
    std::vector<detail::Element*> chainAt(QPointF p);
    // Of what lies under a press, the elements that may take it.
    static std::span<detail::Element* const> pressTargets(const detail::HitInfo& hit, Qt::MouseButton button);
    void updateHover(QPointF p, bool inside);
    void syncEditors();
    void syncAnimation();
    PointerEvent pointerEvent(const QMouseEvent* e) const;
    // The interactive elements around the one with `key`, outermost first (it included, last).
    std::vector<detail::Interactive*> pathTo(std::size_t key);
    detail::DropTarget* dropTargetAt(QPointF p, const DropPayload& payload);
    // Tells the target under a drag (none: the last one) that the drag is over it.
    void setDropHover(detail::DropTarget* target);

    LiveView live_;
    Environment env_;
    UndoManager undo_;
    std::unique_ptr<Presenter> presenter_;
    bool scheduled_ = false;
    std::optional<detail::InteractiveIndex> index_;
    std::optional<std::size_t> grabbed_;
    std::vector<std::size_t> simultaneous_;
    std::optional<std::size_t> magnifying_;
    std::function<void()> magnifyCanceller_;
    QTimer magnifyEnd_;
    QPointF pressAt_;
    bool labelButtonPressed_ = false;  // a press began on a button with a drawn label
    std::optional<std::size_t> dragScroller_;  // the row around that button, which a moving press drags
    static constexpr double dragScrollDistance = 4;
    std::optional<std::size_t> focused_;
    QString focusTold_;  // the focused element as assistive technology was last told of it
    std::vector<std::size_t> hovered_;
    struct Editor {
        QPointer<QLineEdit> edit;
        Binding<QString> text = Binding<QString>::constant({});
        TextFieldOptions options;
    };
    std::unordered_map<std::size_t, Editor> editors_;
    QTimer spin_;
    std::vector<std::size_t> spinning_;
    std::function<void(bool)> dropHover_;
    std::size_t dropHoverKey_ = 0;
};

}  // namespace views
