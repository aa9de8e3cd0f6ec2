#pragma once
// Shows what a host's tree asks to present: sheets as window-modal child windows, alerts and
// confirmation dialogs as message boxes, popovers as small windows pointing at their view. Each
// follows its binding: set, it shows; cleared, it closes; closed by the user, it clears it.

#ifndef Q_MOC_RUN  // moc reads no further than the Qt types it needs
#include <Presentation/Presentation.h>

#endif
#include <QDialog>
#include <QPainterPath>
#include <QPointer>

#include <map>

namespace views {

class WindowHost;

// A sheet: a window-modal dialog over its parent window holding a host of its own.
class SheetWindow : public QDialog {
    Q_OBJECT
public:
    SheetWindow(QWidget* parent, std::function<void()> dismissed);
    WindowHost* host() const { return host_; }
    void setDismissDisabled(bool disabled) { dismissDisabled_ = disabled; }
    bool dismissDisabled() const { return dismissDisabled_; }
    // Closes it without telling its binding (the binding closed it).
    void closeQuietly();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    WindowHost* host_;
    std::function<void()> dismissed_;
    bool dismissDisabled_ = false;
    bool quiet_ = false;
};

// A popover: a frameless window with an arrow towards its anchor.
class PopoverWindow : public QWidget {
    Q_OBJECT
public:
    PopoverWindow(QWidget* parent, bool closesOnOutsideClick, PopoverEdge edge, std::function<void()> dismissed);
    WindowHost* host() const { return host_; }
    // Places it beside `anchor` (global points) on the side the arrow says.
    void placeAt(const QRect& anchor, QSize content);
    void closeQuietly();
    PopoverEdge edge() const { return edge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rounded body round `body` (its own points) with the arrow on its edge.
    QPainterPath outline(const QRectF& body) const;
    WindowHost* host_;
    PopoverEdge edge_;
    std::function<void()> dismissed_;
    bool quiet_ = false;
};

class Presenter {
public:
    explicit Presenter(WindowHost* host) : host_(host) {}
    ~Presenter();
    // Brings what is shown in line with the requests of the host's current layout.
    void sync(const std::vector<const detail::PresentationElement*>& requests);

    SheetWindow* sheet(std::size_t key) const;
    PopoverWindow* popover(std::size_t key) const;
    QDialog* alert(std::size_t key) const;
    // The presented windows, for tests and the accessibility tree.
    std::vector<QWidget*> windows() const;

private:
    WindowHost* host_;
    std::map<std::size_t, QPointer<SheetWindow>> sheets_;
    std::map<std::size_t, QPointer<PopoverWindow>> popovers_;
    std::map<std::size_t, QPointer<QDialog>> alerts_;
};

// The ideal size of a view (what it chooses with nothing proposed), for sizing the windows that
// show it.
QSize idealSize(const View& view, const Environment& env);

}  // namespace views
