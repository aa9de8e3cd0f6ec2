#pragma once
// Gestures, hover, keys, focus, drops and context menus on any view (the View members under
// "Input"). A gesture's area is the view's content shape when one is set, else its frame.

#include "Input/Interactive.h"
#include "State/Binding.h"

#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QUrl>

class QMenu;

namespace views {

enum class CoordinateSpace { local, global };

struct DragValue {
    QPointF location;       // in the gesture's coordinate space
    QPointF startLocation;
    QPointF translation;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct DragGesture {
    // The pointer must move this far (points) before the drag begins; a shorter press is a tap.
    double minimumDistance = 10;
    CoordinateSpace coordinateSpace = CoordinateSpace::local;
    std::function<void(const DragValue&)> changed;
    std::function<void(const DragValue&)> ended;
    // The drag was taken away before it ended (the window lost the pointer, say).
    std::function<void()> cancelled;

    DragGesture onChanged(std::function<void(const DragValue&)> f) const
    {
        DragGesture g = *this;
        g.changed = std::move(f);
        return g;
    }
    DragGesture onEnded(std::function<void(const DragValue&)> f) const
    {
        DragGesture g = *this;
        g.ended = std::move(f);
        return g;
    }
    DragGesture onCancelled(std::function<void()> f) const
    {
        DragGesture g = *this;
        g.cancelled = std::move(f);
        return g;
    }
};

// How a person makes a magnify gesture with the pointing devices at hand, for texts that say so
// ("… to resize"): "pinch or Ctrl+scroll" where a touchpad can pinch, else "Ctrl+scroll", the
// wheel's stand-in. The first form asks the devices attached now.
QString magnifyWords();
QString magnifyWords(bool touchpad);

// A pinch (or Control with the wheel): the scale since the gesture began.
struct MagnifyGesture {
    std::function<void(double)> changed;
    std::function<void(double)> ended;
    std::function<void()> cancelled;
    MagnifyGesture onChanged(std::function<void(double)> f) const
    {
        MagnifyGesture g = *this;
        g.changed = std::move(f);
        return g;
    }
    MagnifyGesture onEnded(std::function<void(double)> f) const
    {
        MagnifyGesture g = *this;
        g.ended = std::move(f);
        return g;
    }
    // The pinch was taken away (its window stopped being the active one) or its view went before
    // the pinch ended: no end comes.
    MagnifyGesture onCancelled(std::function<void()> f) const
    {
        MagnifyGesture g = *this;
        g.cancelled = std::move(f);
        return g;
    }
};

struct DropPayload {
    QList<QUrl> files;  // local files only
    QImage image;
    // Dropped addresses that are not local files: a target may refuse them, never fetches them.
    QList<QUrl> otherURLs;
    bool isEmpty() const { return files.isEmpty() && image.isNull() && otherURLs.isEmpty(); }
};

struct MenuItem {
    QString title;
    std::function<void()> action;
    bool enabled = true;
    ButtonRole role = ButtonRole::none;
    std::vector<MenuItem> submenu;
    // A check mark: shown when set, and the item toggles (its action runs on each choice).
    std::optional<bool> checked;
    QKeySequence shortcut;
    static MenuItem separator() { return {}; }
    bool isSeparator() const { return title.isEmpty() && submenu.empty(); }
};

namespace detail {
// Views that take files: the host accepts a drag while one under the pointer does.
class DropTarget {
public:
    virtual ~DropTarget() = default;
    virtual bool acceptsDrop(const DropPayload&) const = 0;
    virtual bool drop(const DropPayload&, QPointF location) = 0;
    // Told true while a drag that it accepts hovers over it, false when the drag leaves or drops.
    virtual std::function<void(bool)> dropHoverHandler() const { return {}; }
    virtual std::size_t dropTargetKey() const { return 0; }
};
// Adds the items to a menu (submenus and separators too); triggered items run their actions.
void fillMenu(QMenu* menu, const std::vector<MenuItem>& items);
// A focus binding, as the environment hands it to the control below.
inline const EnvironmentKey<std::shared_ptr<Binding<bool>>> focusBindingKey{nullptr, EnvironmentReach::place};
// False under `focusable(false)`: the controls and buttons below are pressed but take no focus. A
// sheet presented from there takes focus as any window does.
inline const EnvironmentKey<bool> focusAllowedKey{true, EnvironmentReach::place};
}  // namespace detail

}  // namespace views
