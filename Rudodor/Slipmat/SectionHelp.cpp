/*
 * Builds a help button and its popover around one piece of state: the button flips isShown and the
 * popover is bound to the same flag, so the two agree.
 */
#include "SectionHelp.h"

#include <Controls/Controls.h>
#include <ImageView.h>
#include <Presentation/Presentation.h>
#include <TextView.h>

using namespace views;

View SectionHelp::body(const StateRef<State>& state, const Environment&) const
{
    const QString about = QStringLiteral("About ") + title;
    // The width is held at 300 and longer text grows downwards.
    const View popover = Text(text).fixedSize(false, true).frame(300, std::nullopt, Alignment::leading()).padding(16);
    return Button([state] { state.set(&State::isShown, !state->isShown); }, Image::systemName(QStringLiteral("questionmark.circle")))
        .buttonStyle(ButtonStyleKind::borderless)
        .help(about)
        .accessibilityLabel(about)
        .popover(state.binding(&State::isShown), PopoverEdge::bottom, [popover] { return popover; });
}
