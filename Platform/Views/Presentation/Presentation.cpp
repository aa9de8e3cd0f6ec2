/*
 * Turns the presentation modifiers of a view (sheets, alerts, dialogs, popovers, toolbars, titles)
 * into requests carried in its element tree; nothing is put on screen here. Each modifier fills a
 * PresentationRequest and hands it to present with a salt of its own, which wraps the view so that
 * building it yields a PresentationElement around the view's own element. Once a tree is built,
 * presentations collects those elements from it.
 */
#include "Presentation.h"

#include "State/Identity.h"

#include <DesktopWords.h>

namespace views {

using namespace detail;

namespace {

View present(const View& v, std::size_t salt, PresentationRequest request)
{
    // The request is held const behind a shared pointer, so however often the lambda is copied or
    // run, its elements refer to one request and none can change it for another.
    auto shared = std::make_shared<const PresentationRequest>(std::move(request));
    return modified(v, [salt, shared](ElementPtr c, const Environment& env) -> ElementPtr {
        IdentityFrame& f = identityFrame();
        // Modifiers built under the same frame key start apart by salt: a sheet mixes in 0x5ee7,
        // an alert 0xa1e7. Two sheets share that salt, so the frame's counter is mixed in as well,
        // 0 for the first and 1 for the second; such keys therefore depend on build order.
        std::size_t key = mixKey(f.key, salt);
        // A window's presentations are told apart by key: a view's second sheet must not take over
        // (and close) its first.
        if (f.graph && shared->isPresented) key = mixKey(key, f.presentations++);
        return std::make_unique<PresentationElement>(std::move(c), key, shared, env);
    });
}

}  // namespace

std::vector<const PresentationElement*> detail::presentations(Element& root)
{
    std::vector<const PresentationElement*> out;
    // A std::function rather than auto, because the lambda has to name itself to recurse. An
    // element is pushed before its children are visited, so outer presentations precede those
    // nested in them. The pointers do not own their elements and hold only as long as the tree
    // does.
    std::function<void(Element&)> visit = [&](Element& e) {
        if (auto* p = dynamic_cast<PresentationElement*>(&e)) out.push_back(p);
        e.forEachChild(visit);
    };
    visit(root);
    return out;
}

View View::sheet(const Binding<bool>& isPresented, std::function<View()> content, std::function<void()> onDismiss) const
{
    PresentationRequest s;
    s.kind = PresentationRequest::Kind::sheet;
    s.isPresented = isPresented;
    // The content is stored as a function and not called here.
    s.content = std::move(content);
    s.onDismiss = std::move(onDismiss);
    return present(*this, 0x5ee7, std::move(s));
}

View View::interactiveDismissDisabled(bool disabled) const
{
    PresentationRequest s;
    s.kind = PresentationRequest::Kind::dismissDisabled;
    s.flag = disabled;
    return present(*this, 0xd15d, std::move(s));
}

View View::alert(const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message) const
{
    return alertWith(*this, title, isPresented, std::move(buttons), message, std::nullopt);
}

View View::alert(const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message,
                 const AlertTextField& textField) const
{
    return alertWith(*this, title, isPresented, std::move(buttons), message, textField);
}

namespace {
// Alerts and confirmation dialogs ask the same things of their presenter: a title, a message and buttons.
PresentationRequest dialogRequest(PresentationRequest::Kind kind, const QString& title, const Binding<bool>& isPresented,
                                  std::vector<AlertButton> buttons, const QString& message)
{
    PresentationRequest s;
    s.kind = kind;
    s.isPresented = isPresented;
    s.title = DesktopWords::adapted(title);
    s.message = DesktopWords::adapted(message);
    s.buttons = std::move(buttons);
    // Runs over the request's own list, since the parameter has already been moved from.
    for (AlertButton& b : s.buttons) b.title = DesktopWords::adapted(b.title);
    return s;
}
}  // namespace

View detail::alertWith(const View& v, const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message,
                       std::optional<AlertTextField> textField)
{
    PresentationRequest s = dialogRequest(PresentationRequest::Kind::alert, title, isPresented, std::move(buttons), message);
    // Added after the shared part, as confirmation dialogs have no text field; nullopt means a
    // plain alert.
    s.textField = std::move(textField);
    return present(v, 0xa1e7, std::move(s));
}

View View::confirmationDialog(const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message) const
{
    return present(*this, 0xc0f1,
                   dialogRequest(PresentationRequest::Kind::confirmationDialog, title, isPresented, std::move(buttons), message));
}

View View::popover(const Binding<bool>& isPresented, PopoverEdge arrowEdge, std::function<View()> content, bool closesOnOutsideClick) const
{
    PresentationRequest s;
    s.kind = PresentationRequest::Kind::popover;
    s.isPresented = isPresented;
    s.arrowEdge = arrowEdge;
    s.content = std::move(content);
    s.closesOnOutsideClick = closesOnOutsideClick;
    return present(*this, 0x90b0, std::move(s));
}

View View::toolbar(std::vector<ToolbarItem> items) const
{
    PresentationRequest s;
    s.kind = PresentationRequest::Kind::toolbar;
    s.toolbar = std::move(items);
    // The items came by value, so adapting their words leaves the caller's list as it was.
    for (ToolbarItem& i : s.toolbar) {
        i.title = DesktopWords::adapted(i.title);
        i.help = DesktopWords::adapted(i.help);
    }
    return present(*this, 0x7001, std::move(s));
}

View View::navigationTitle(const QString& title) const
{
    PresentationRequest s;
    s.kind = PresentationRequest::Kind::title;
    // Kept exactly as given, unlike alert and toolbar titles, which pass through DesktopWords.
    s.title = title;
    return present(*this, 0x717e, std::move(s));
}

}  // namespace views
