#pragma once
// Standard controls, drawn by the desktop's style (QStyle) in its palette for the environment's
// colour scheme, operable by pointer and keyboard, greyed out where disabled. Their values are
// bindings; each control keeps its pressed, hovered and focused state at its identity, so those
// redraw the control alone.

#include "State/Binding.h"
#include "State/WindowEnvironment.h"
#include "Text/Font.h"
#include "View.h"

#include <QColor>
#include <QPalette>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QStyle;

namespace views {

// A button with a text label in the style of the environment's buttonStyle.
View Button(const QString& title, std::function<void()> action, ButtonRole role = ButtonRole::none);
View Button(const QString& title, ButtonRole role, std::function<void()> action);
// The same with a system symbol beside the title, as the desktop's buttons show an icon.
View Button(const QString& title, const QString& systemImage, std::function<void()> action, ButtonRole role = ButtonRole::none);

// A switch or a checkbox (toggleStyle; checkbox by default) with its title.
View Toggle(const QString& title, const Binding<bool>& isOn);

struct SliderOptions {
    std::optional<double> step;
    // True when the user starts moving the knob, false when they let go.
    std::function<void(bool)> onEditingChanged;
    QString minimumValueLabel;
    QString maximumValueLabel;
    // The end labels' font; the control's own when absent.
    std::optional<Font> valueLabelFont;
    QString label;  // for accessibility
};
// Takes the width offered; labels for the ends sit either side.
View Slider(const Binding<double>& value, double minimum, double maximum, SliderOptions options = {});

namespace detail {
View picker(const QString& title, const Binding<int>& index, const QStringList& labels);
}
// A choice among items (pickerStyle: segmented, a pop-up menu, or radio buttons; a menu by
// default). A selection matching no item shows none selected.
template <typename T>
View Picker(const QString& title, const Binding<T>& selection, std::vector<std::pair<QString, T>> items)
{
    QStringList labels;
    for (const auto& [label, value] : items) labels << label;
    auto shared = std::make_shared<std::vector<std::pair<QString, T>>>(std::move(items));
    Binding<int> index([selection, shared] {
        const T current = selection.get();
        for (std::size_t i = 0; i < shared->size(); ++i) {
            if ((*shared)[i].second == current) return int(i);
        }
        return -1;
    }, [selection, shared](const int& i) {
        if (i >= 0 && i < int(shared->size())) selection.set((*shared)[std::size_t(i)].second);
    });
    return detail::picker(title, index, labels);
}

View Stepper(const QString& title, const Binding<int>& value, int minimum, int maximum, int step = 1);

struct TextFieldOptions {
    std::function<void()> onSubmit;
    // Each edit passes through: what it returns is what the field holds (live filtering).
    std::function<QString(const QString&)> filter;
    bool secure = false;
};
// A one-line text entry: a real line edit where a window shows it, so the input method, the
// clipboard and selection are the desktop's.
View TextField(const QString& placeholder, const Binding<QString>& text, TextFieldOptions options = {});

// A spinning indicator (no value) or a bar filled to value / total.
View ProgressView();
View ProgressView(double value, double total = 1);

// A label on the leading side and its content on the trailing side, as forms show a row.
View LabeledContent(const QString& label, const View& content);
View LabeledContent(const QString& label, const QString& value);
// A hairline across (or, vertical, down) the space offered.
View Divider(Axis axis = Axis::horizontal);
// Text in the link colour that opens `url` through the environment's openURL.
View Link(const QString& title, const QUrl& url);
// Text with inline links written [label](address); other Markdown is shown as it stands.
View MarkdownText(const QString& markdown);
// A colour well: shows the colour; a click opens the one shared colour panel for it.
View ColorPicker(const QString& title, const Binding<QColor>& color);

// The desktop's palette for a colour scheme: the application's own where it matches, else a
// palette of the other brightness with the same accent.
QPalette controlPalette(ColorScheme scheme);
// The font controls use at a size.
QFont controlFont(ControlSize size);

}  // namespace views
