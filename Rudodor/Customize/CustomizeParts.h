#pragma once
// The pieces of the Customize Deck sheet's form, each built from the sheet's state as it is at this
// render. Every row reads and writes its option through `options`, the set of the current scope, so
// a write anywhere replaces that whole set and every other row and the preview follow at once.

#include "CustomizeSheet.h"

#include "Theme/Theme.h"

#include <Containers/Containers.h>
#include <State/Binding.h>

namespace CustomizeParts {

struct Context {
    CustomizeSheet sheet;
    views::StateRef<CustomizeSheet::State> state;
    views::Binding<DeckCustomization::Options> options;
    DeckCustomization::Options scope;     // the rows' values now
    DeckCustomization::Options resolved;  // what the pick shows now
    std::optional<Theme> theme;           // none for the classic looks
    std::optional<EtchingPreview> etching;
    views::Environment env;

    static Context of(const CustomizeSheet& sheet, const views::StateRef<CustomizeSheet::State>& state, const views::Environment& env);
};

// Caption text: notes under rows and section footers.
views::View caption(const QString& text);

// A drawn choice (a font chip, a layout card) that writes `value` into the scope's set: a plain
// button that Tab reaches and Space presses, read as selected while it is the value in force.
template <typename T>
views::View choiceButton(const views::Binding<DeckCustomization::Options>& options, T DeckCustomization::Options::*member, T value,
                         const views::View& label, const QString& name, bool selected);

views::Section previewSection(const Context& c);
views::Section applyToSection(const Context& c);
views::Section largeWidgetSection(const Context& c);
views::Section recordSection(const Context& c);
views::Section deadWaxSection(const Context& c);
views::Section tonearmSection(const Context& c);
views::Section deckSection(const Context& c);
views::Section hardwareSection(const Context& c);
views::Section ringWearSection(const Context& c);

// The magnifier beside the deck: the run-out ring just outside the label's top, 4.5 times as large.
views::View runOutZoom(const Context& c);
// The Player look's large face in one layout, small, as a button that picks that layout.
views::View layoutCard(const Context& c, PlayerLayout layout);

namespace detail {
views::View choice(std::function<void()> choose, const views::View& label, const QString& name, bool selected);
}

template <typename T>
views::View choiceButton(const views::Binding<DeckCustomization::Options>& options, T DeckCustomization::Options::*member, T value,
                         const views::View& label, const QString& name, bool selected)
{
    return detail::choice([bound = options.project(member), value] { bound.set(value); }, label, name, selected);
}

}  // namespace CustomizeParts
