/*
 * Pairs a text binding with the placeholder, options, font and palette needed to show it, and
 * hands them out by const reference, so whoever edits the text writes through the binding and not
 * through this element.
 */
#pragma once
// A text field's element, which a window host covers with a real line edit while it shows.

#include "ControlElement.h"

namespace views::detail {

class TextFieldControl final : public ControlElement {
public:
    TextFieldControl(const Environment& env, QString placeholder, Binding<QString> text, TextFieldOptions options);
    AccessibilityRole role() const override { return AccessibilityRole::textField; }
    QString accessibleName() const override { return placeholder_; }
    // A secure field reports an empty value to accessibility; text() still returns the real one,
    // so callers must check options().secure themselves before showing it.
    QString accessibleValue() const override { return options_.secure ? QString() : current_; }
    std::optional<Qt::CursorShape> cursor() const override { return enabled_ ? std::optional(Qt::IBeamCursor) : std::nullopt; }
    void draw(DrawContext& ctx) override;

    const QString& placeholder() const { return placeholder_; }
    const QString& text() const { return current_; }
    const Binding<QString>& binding() const { return text_; }
    const TextFieldOptions& options() const { return options_; }
    const QFont& font() const { return font_; }
    const QPalette& palette() const { return palette_; }

protected:
    QSizeF measure(const ProposedSize& p) override;

private:
    QString placeholder_;
    Binding<QString> text_;
    TextFieldOptions options_;
    QString current_;
};

}  // namespace views::detail
