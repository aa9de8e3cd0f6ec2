#include "SectionHelp.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <ShapeStyle.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>

using namespace views;

View SectionHelp::paragraph() const
{
    // The width is fixed and the height follows the text, however long.
    return Text(text)
        .multilineTextAlignment(TextAlignment::leading)
        .fixedSize(false, true)
        .frame(popoverWidth - 32, std::nullopt, Alignment::leading())
        .padding(16);
}

View SectionHelp::body(const StateRef<State>& state, const Environment&) const
{
    const SectionHelp help = *this;
    const View button = Button([state] { state.update([](State& s) { s.isShown = !s.isShown; }); },
                               View(Image::systemName(QStringLiteral("questionmark.circle"))))
                            .buttonStyle(ButtonStyleKind::borderless)
                            .foregroundStyle(ShapeStyle(Color::secondary()))
                            .help(helpText())
                            .accessibilityLabel(helpText());
    // The arrow at the button's trailing edge: the popover opens to the right of the "?", whose own
    // leading edge then carries the arrow.
    return button.popover(state.binding(&State::isShown), PopoverEdge::leading, [help] { return help.paragraph(); })
        .environment(isEnabled, true);
}

View sectionHeader(const QString& title, const QString& help)
{
    const QString tag = title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral("-help");
    return HStack(VerticalAlignment::center(), 4, {Text(title), View(SectionHelp{title, help}).tag(tag)});
}
