/*
 * Builds two capsule views for a preview: an undo note with a button and a one-line hint. Both
 * give their row the same look and pass it to overlay, which places and animates it. Size travels
 * in a loop through each Model: the drawn capsule reports its measured size, capsuleSize keeps it,
 * and the next body computes the position from it. UndoNoteTimer switches the note on and off,
 * through the host's binding when there is one, and BuilderFirstVisitCoordinator does so for the
 * hint. The appear and disappear calls that drive them hang on the whole overlay, not on the
 * capsule inside it.
 */
#include "BuilderCapsules.h"

#include "Display/BuilderUndoLayout.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <State/UndoManager.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>
#include <Transition.h>

namespace BuilderCapsule {

using namespace views;

View look(const View& row)
{
    return row.padding(EdgeInsets{7, 14, 7, 14})
        .background(MaterialFill(Material::regular).clipShape(Capsule(RoundedCornerStyle::continuous)))
        .background(Capsule(RoundedCornerStyle::continuous).fill(Color::rgb255(28, 26, 24, 0.88)))
        .overlay(Capsule(RoundedCornerStyle::continuous).strokeBorder(Color::white().opacity(0.12), 1))
        .shadow(Color::black().opacity(0.4), 12, 0, 4)
        // Light text on a dark capsule over any wallpaper: the material is the dark one, whatever the window's.
        .environment(colorScheme, ColorScheme::dark)
        .fixedSize();
}

View messageText(const QString& message)
{
    return Text(message).font(Font::system(12)).foregroundColor(Color::rgb(0.94, 0.93, 0.90)).lineLimit(1);
}

// The capsule arrives from 6 points away at 94% of its size while fading in, but leaves with a
// fade alone. With reduced motion nothing moves or scales, so both directions are the plain fade.
AnyTransition transition(bool reduceMotion)
{
    if (reduceMotion) return AnyTransition::opacity();
    return AnyTransition::asymmetric(AnyTransition::offset(0, 6).combined(AnyTransition::scale(0.94)).combined(AnyTransition::opacity()),
                                     AnyTransition::opacity());
}

Animation animation(bool reduceMotion) { return reduceMotion ? Animation::easeInOut(0.22) : Animation::spring(0.35, 0.82); }

// Turns the corner that BuilderUndoLayout picks into the centre that position expects, by adding
// half the capsule's size: a 220 by 32 capsule is centred 110 right of and 16 below its corner.
// The result is only as good as capsuleSize, which is the Model's starting guess until the first
// measurement comes back.
View placed(const View& capsule, QSizeF size, QSizeF capsuleSize, const std::optional<QRectF>& avoidRect, std::function<void(QSizeF)> measured)
{
    const QPointF corner = BuilderUndoLayout::calculatePosition(capsuleSize, size, avoidRect, 18, 12);
    // The reader sits in the background so that it takes the capsule's own size without affecting
    // its layout. It has to be attached before position, because it must measure the capsule and
    // not the area it is placed in.
    const View sized = capsule.background(GeometryReader([measured](const GeometryProxy& proxy) {
        return Color::clear().onChange(proxy.size, [measured](const QSizeF&, const QSizeF& s) { measured(s); }, true);
    }));
    return sized.position(corner.x() + capsuleSize.width() / 2, corner.y() + capsuleSize.height() / 2);
}

View overlay(bool shows, const View& capsule, QSizeF capsuleSize, const std::optional<QRectF>& avoidRect, std::function<void(QSizeF)> measured,
             bool reduceMotion)
{
    // The closure runs after this function has returned, so it captures by copy, including the
    // rectangle behind the avoidRect reference.
    return GeometryReader([=](const GeometryProxy& proxy) {
               View content = EmptyView();
               if (shows) content = placed(capsule, proxy.size, capsuleSize, avoidRect, measured).transition(transition(reduceMotion));
               // The clear colour keeps the stack as large as the preview even when content is
               // empty, and the top leading alignment gives placed the origin its coordinates
               // count from.
               return ZStack(Alignment::topLeading(), {Color::clear(), content});
           })
        .animation(animation(reduceMotion), AnimationValue(shows))
        .animation(animation(reduceMotion), AnimationValue(avoidRect.value_or(QRectF())))
        // Hidden, it lets every click through to the preview.
        .allowsHitTesting(shows);
}

}  // namespace BuilderCapsule

// ---- Undo note ------------------------------------------------------------------------------------

BuilderUndoNote::Model::Model(std::shared_ptr<views::TaskClock> clock, double duration)
    : timer(std::move(clock), duration, [this](bool v) {
          // The binding is looked up at the moment the timer fires, so it is the one the latest
          // body stored. The internal flag is written as well, so visible() has a current value
          // whichever of the two it reads. The timer is declared after both fields, so they are
          // built before it and outlive it.
          if (externalIsVisible) externalIsVisible->set(v);
          internalIsVisible.set(v);
      })
{
}

// The clock and the duration are handed over once, here; body refreshes the binding on each render
// but leaves these two alone.
BuilderUndoNote::State BuilderUndoNote::makeState() const { return State{std::make_shared<Model>(clock, duration)}; }

views::View BuilderUndoNote::body(const views::StateRef<State>& state, const views::Environment& env) const
{
    using namespace views;
    const std::shared_ptr<Model> m = state->model;
    m->externalIsVisible = externalIsVisible;
    const bool reduce = env[reduceMotion];
    const bool visible = m->visible();
    UndoManager* undo = env[undoManager];
    const std::function<void()> callback = onUndo;
    const QString text = message;
    // The click and the shortcut share this closure, so both go through the timer. It receives the
    // host's callback and, if the environment has an undo manager, a way to call that. Either
    // function may be empty, and calling an empty std::function throws.
    const auto undoNow = [m, callback, undo] {
        m->timer.undo(callback, undo ? std::function<void()>([undo] { undo->undo(); }) : std::function<void()>());
    };
    const KeyboardShortcut shortcut = KeyboardShortcut::command(Qt::Key_Z);
    const std::optional<QRectF> avoid = avoidRect;
    const bool external = externalIsVisible.has_value();

    const View button = Button(undoNow, Text(QStringLiteral("Undo ") + shortcut.text())
                                            .font(Font::system(12, FontWeight::medium))
                                            .foregroundColor(Color::rgb(0.56, 0.72, 1.0)))
                            .buttonStyle(ButtonStyleKind::plain)
                            .help(QStringLiteral("Undo this change (") + shortcut.text() + QStringLiteral(")"))
                            .tag(QStringLiteral("undo-note-button"))
                            // The key reaches the note's Undo, ahead of the window's own, only while it shows.
                            .background(Button(QString(), undoNow).keyboardShortcut(shortcut).frame(0, 0).clipped().opacity(0).accessibilityHidden(true));
    const View capsule = BuilderCapsule::look(HStack(VerticalAlignment::center(), 12, {BuilderCapsule::messageText(text), button})).tag(QStringLiteral("undo-note"));
    return BuilderCapsule::overlay(visible, capsule, m->capsuleSize(), avoid, [m](QSizeF s) { m->capsuleSize.set(s); }, reduce)
        .onAppear([m, text, external] { m->timer.appeared(text, external); })
        .onChange(text, [m](const QString&, const QString& now) { m->timer.messageChanged(now); })
        .onDisappear([m] { m->timer.disappeared(); });
}

// ---- First-visit hint -----------------------------------------------------------------------------

BuilderFirstVisitHint::Model::Model(BuilderFirstVisitCoordinator* c) : coordinator(c)
{
    if (!coordinator) return;
    // The present state is copied before connecting, because the signal reports only later
    // changes. Without a coordinator the flag stays false and the hint never shows.
    showsCapsule.set(coordinator->showsCapsule());
    connection = QObject::connect(coordinator, &BuilderFirstVisitCoordinator::changed, coordinator,
                                  [this] { showsCapsule.set(coordinator->showsCapsule()); });
}

// The connection's context is the coordinator, not this model, so Qt would go on calling the
// lambda with a dangling this if the coordinator lived longer. With no coordinator the connection
// is empty and disconnecting it does nothing.
BuilderFirstVisitHint::Model::~Model() { QObject::disconnect(connection); }

BuilderFirstVisitHint::State BuilderFirstVisitHint::makeState() const { return State{std::make_shared<Model>(coordinator)}; }

views::View BuilderFirstVisitHint::body(const views::StateRef<State>& state, const views::Environment& env) const
{
    using namespace views;
    const std::shared_ptr<Model> m = state->model;
    const bool reduce = env[reduceMotion];
    const bool shows = m->showsCapsule();
    const auto highlight = highlightPart;
    const std::optional<QRectF> avoid = avoidRect;
    BuilderFirstVisitCoordinator* c = coordinator;

    const View capsule = BuilderCapsule::look(BuilderCapsule::messageText(BuilderFirstVisitLogic::capsuleMessage()))
                             .contentShape(Capsule(RoundedCornerStyle::continuous))
                             .onTapGesture([c, highlight] {
                                 if (c) c->registerClick(highlight);
                             })
                             .tag(QStringLiteral("first-visit-hint"));
    return BuilderCapsule::overlay(shows, capsule, m->capsuleSize(), avoid, [m](QSizeF s) { m->capsuleSize.set(s); }, reduce)
        .onAppear([c, highlight] {
            if (c) c->startIfNeeded(allBuilderParts(), highlight);
        })
        .onDisappear([c, highlight] {
            if (c) c->cancel(highlight);
        });
}
