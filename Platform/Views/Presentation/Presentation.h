#pragma once
// What a view asks its window to present: sheets, alerts and confirmation dialogs, popovers,
// toolbar items and the window's title. The view layer only records them in the laid-out tree;
// the window host (Platform/Windows) shows them as the desktop's own windows and menus.

#include "Controls/ControlStyles.h"
#include "Element.h"
#include "Input/Gestures.h"
#include "Geometry.h"
#include "State/Binding.h"
#include "View.h"

#include <functional>
#include <memory>
#include <vector>

namespace views {

struct AlertButton {
    QString title;
    ButtonRole role = ButtonRole::none;
    std::function<void()> action;
};

struct AlertTextField {
    QString placeholder;
    Binding<QString> text;
};

enum class PopoverEdge { top, bottom, leading, trailing };

struct ToolbarItem {
    enum class Kind { button, toggle, menu, spacer, flexibleSpacer, view } kind = Kind::button;
    QString title;
    QString systemImage;
    QString help;
    std::function<void()> action;
    std::optional<Binding<bool>> isOn;  // toggles
    std::vector<MenuItem> menu;
    std::optional<View> view;  // a view of its own (shown by a host of its own)
    bool enabled = true;

    static ToolbarItem button(QString title, QString systemImage, std::function<void()> action)
    {
        ToolbarItem i;
        i.title = std::move(title);
        i.systemImage = std::move(systemImage);
        i.action = std::move(action);
        return i;
    }
    static ToolbarItem spacer()
    {
        ToolbarItem i;
        i.kind = Kind::spacer;
        return i;
    }
    static ToolbarItem flexibleSpacer()
    {
        ToolbarItem i;
        i.kind = Kind::flexibleSpacer;
        return i;
    }
};

namespace detail {

// One request, as the host reads it from the laid-out tree.
struct PresentationRequest {
    enum class Kind { sheet, alert, confirmationDialog, popover, toolbar, title, dismissDisabled } kind = Kind::sheet;
    std::optional<Binding<bool>> isPresented;
    std::function<View()> content;
    std::function<void()> onDismiss;
    QString title;
    QString message;
    std::vector<AlertButton> buttons;
    std::optional<AlertTextField> textField;
    PopoverEdge arrowEdge = PopoverEdge::top;
    bool closesOnOutsideClick = true;
    std::vector<ToolbarItem> toolbar;
    bool flag = false;
};

class PresentationElement final : public ModifierElement {
public:
    PresentationElement(ElementPtr child, std::size_t key, std::shared_ptr<const PresentationRequest> request, Environment environment)
        : ModifierElement(std::move(child)), key_(key), request_(std::move(request)), environment_(std::move(environment))
    {
    }
    std::size_t key() const { return key_; }
    const PresentationRequest& request() const { return *request_; }
    // Where the request was made, which a sheet's content reads as its own (Environment::presented).
    const Environment& environment() const { return environment_; }

private:
    std::size_t key_;
    std::shared_ptr<const PresentationRequest> request_;
    Environment environment_;
};

View alertWith(const View& v, const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message,
               std::optional<AlertTextField> textField);

// The requests of a laid-out tree, in tree order.
std::vector<const PresentationElement*> presentations(Element& root);

}  // namespace detail
}  // namespace views
