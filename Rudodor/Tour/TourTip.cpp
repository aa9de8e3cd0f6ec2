/*
 * Draws the tour's tips and ties them to places in the window. `tourTip` wraps a view in a popover
 * place that registers its step with the guide on appearing and withdraws it on disappearing; when
 * the guide's current step equals the offered one, the place shows a `BuilderTip`. That card adds
 * the Next and Skip row and the keys to a plain `TourTip`, and its buttons call back into the
 * guide, whose change of step closes one popover and opens another. A null guide stands for the
 * shared one throughout.
 */
#include "TourTip.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <Input/Gestures.h>
#include <ImageView.h>
#include <Shape.h>
#include <State/ViewGraph.h>
#include <TextView.h>

using namespace views;
using Step = NewFeaturesTourGuide::Step;

namespace {

NewFeaturesTourGuide& guideOr(NewFeaturesTourGuide* guide) { return guide ? *guide : NewFeaturesTourGuide::shared(); }

// Taken from the palette for the current color scheme, so the tint follows light and dark.
Color tint(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Highlight)); }

// The place behind `tourTip`: an identity of its own for as long as the view lives, registered with
// the guide while on screen.
struct TourTipPopover {
    View content;
    std::optional<Step> step;
    std::optional<QString> text;
    PopoverEdge edge = PopoverEdge::top;
    TourTipAnchor anchor;
    NewFeaturesTourGuide* guide = nullptr;

    // Each place draws its own id, kept in view state so that it survives redraws. A fresh id per
    // redraw would leave stale entries in the guide's map.
    struct State {
        QUuid anchorID = QUuid::createUuid();
        bool operator==(const State&) const = default;
    };

    View body(const StateRef<State>& state, const Environment&) const
    {
        NewFeaturesTourGuide* g = &guideOr(guide);
        const QUuid id = state->anchorID;
        const std::optional<Step> offered = step;
        // Reading the guide's step here redraws the place when the tour moves.
        const std::optional<Step> current = g->step();
        // A place offering `drag` shows its card only while the guide stands at `drag`; with no
        // tour running `current` is empty and nothing shows. The popover gets this as a constant
        // binding, so it can't write a new value back: the guide's state decides.
        const bool shown = offered && current && *offered == *current;
        const std::optional<QString> ownText = text;
        // Captures values rather than `this`, since the popover may build the card after this
        // struct is gone.
        const auto card = [g, offered, ownText]() -> View {
            if (!offered) return EmptyView();
            return View(BuilderTip{*offered, ownText.value_or(NewFeaturesTourGuide::defaultText(*offered)), g});
        };
        View attached = content;
        if (anchor.rect) {
            const QRectF r = *anchor.rect;
            // A clear rectangle serves as the popover's target inside the content. For a rect at
            // (20, 10) sized 100 by 40, it is framed 100 by 40 and moved by 20 and 10 from the top
            // left corner. It takes no hits, so presses still reach the content beneath.
            const View place = Color::clear()
                                   .frame(r.width(), r.height())
                                   .allowsHitTesting(false)
                                   .popover(Binding<bool>::constant(shown), edge, card, false)
                                   .offset(r.x(), r.y());
            attached = content.overlay(place, Alignment::topLeading());
        } else {
            attached = content.popover(Binding<bool>::constant(shown), edge, card, false);
        }
        // The change handler covers a view that stays on screen while its step changes. Steps
        // number from 1, so 0 is free to mean that none is offered.
        return attached.onAppear([g, id, offered] { g->setAnchor(id, offered); })
            .onChange(offered ? int(*offered) : 0, [g, id, offered] { g->setAnchor(id, offered); })
            .onDisappear([g, id] { g->removeAnchor(id); });
    }
};

}  // namespace

QString tourCounter(Step step)
{
    // `mat` has the raw value 2 and gives "2 of 5". The count is of all steps, so the number jumps
    // when one is skipped.
    return QStringLiteral("%1 of %2").arg(int(step)).arg(NewFeaturesTourGuide::stepCount);
}

View TourTip::body(const Environment& env) const
{
    NewFeaturesTourGuide* g = &guideOr(guide);
    const View symbol = View(Image::systemName(NewFeaturesTourGuide::symbolName(step)))
                            .font(Font::system(22))
                            .foregroundColor(tint(env))
                            .frame(34, std::nullopt)
                            .accessibilityHidden(true);
    // The text keeps its full height and wraps instead of being cut, and the wide frame pushes the
    // close button to the right edge.
    const View words = VStack(HorizontalAlignment::leading(), 2,
                              {Text(NewFeaturesTourGuide::title(step)).font(Font::headline()),
                               Text(text).foregroundColor(Color::secondary()).fixedSize(false, true)})
                           .frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()));
    const View close = Button([g] { g->end(); }, View(Image::systemName(QStringLiteral("xmark")))
                                                       .font(Font::system(10, FontWeight::semibold))
                                                       .foregroundColor(Color::tertiary()))
                           .buttonStyle(ButtonStyleKind::plain)
                           .help(QStringLiteral("End the tour"))
                           .accessibilityLabel(QStringLiteral("End the tour"))
                           .tag(QStringLiteral("tour-close"));
    const View header = HStack(VerticalAlignment::top(), 10, {symbol, words, close})
                            .padding(EdgeInsets{13, 14, 11, 13});
    return VStack(HorizontalAlignment::center(), 0, {header, Divider().padding(Edges::horizontal, 14), actions}).frame(width, std::nullopt);
}

View BuilderTip::body(const Environment& env) const
{
    NewFeaturesTourGuide* g = &guideOr(guide);
    // The spacer takes the free width, which keeps the buttons at the left and the counter at the
    // right.
    const View row = HStack(VerticalAlignment::center(), 16,
                            {Button([g] { g->advance(); }, Text("Next").fontWeight(FontWeight::medium).foregroundColor(tint(env)))
                                 .accessibilityLabel(QStringLiteral("Next"))
                                 .tag(QStringLiteral("tour-next")),
                             Button([g] { g->end(); }, Text("Skip Tour").foregroundColor(Color::secondary()))
                                 .accessibilityLabel(QStringLiteral("Skip Tour"))
                                 .tag(QStringLiteral("tour-skip")),
                             Spacer(0),
                             Text(tourCounter(step)).font(Font::caption()).foregroundColor(Color::secondary()).tag(QStringLiteral("tour-counter"))})
                         .buttonStyle(ButtonStyleKind::plain)
                         .padding(EdgeInsets{8, 14, 10, 14});
    // Drawn labels carry the tint, so the card answers Return and Escape itself, as the default
    // and cancel buttons would.
    return View(TourTip{step, text, row, g})
        .onKeyPress([g](const KeyPress& k) {
            // The Enter key of the number pad arrives with the keypad modifier, so that one is let
            // through. With Shift, Control or another modifier the key is reported as not handled.
            if (k.modifiers & ~Qt::KeypadModifier) return false;
            if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
                g->advance();
                return true;
            }
            if (k.key == Qt::Key_Escape) {
                g->end();
                return true;
            }
            return false;
        });
}

View tourTip(const View& view, std::optional<Step> step, std::optional<QString> text, PopoverEdge edge, TourTipAnchor anchor,
             NewFeaturesTourGuide* guide)
{
    return View(TourTipPopover{view, step, std::move(text), edge, anchor, guide});
}
