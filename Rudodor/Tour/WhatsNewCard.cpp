/*
 * Builds the card as one stack of views and hosts it in a frameless window of its own. Both
 * buttons go through the environment's dismiss action first and then tell the guide to start or to
 * end; the Return key shares the first button's closure. The window's size is measured from the
 * card before the window exists, and its destruction is what files the version as shown. The
 * settings object is captured by reference for that moment, so it must outlive the window.
 */
#include "WhatsNewCard.h"

#include "Onboarding/NewFeaturesTour.h"
#include "RecordIcon.h"
#include "UserDefaults.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <Input/Gestures.h>
#include <Shape.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>
#include <WindowScene.h>

#include <QGuiApplication>
#include <QScreen>

using namespace views;

namespace {

// The desktop's push button keeps to its text's width; this one spans the card, in the accent, as
// tall as an extra-large control.
View prominentLabel(const QString& title, const Environment& env)
{
    // Highlight and HighlightedText are a pair meant to be read together, so changing one without
    // the other can cost contrast in one of the colour schemes.
    const QPalette palette = controlPalette(env[colorScheme]);
    return Text(title)
        .font(Font::system(15, FontWeight::medium))
        .foregroundColor(Color::fromQColor(palette.color(QPalette::HighlightedText)))
        .frame(FlexFrame().maxWidth(INFINITY).minHeight(36))
        .background(RoundedRectangle(8, RoundedCornerStyle::continuous).fill(Color::fromQColor(palette.color(QPalette::Highlight))))
        .contentShape(Rectangle());
}

}  // namespace

View WhatsNewCard::body(const Environment& env) const
{
    NewFeaturesTourGuide* g = guide ? guide : &NewFeaturesTourGuide::shared();
    const DismissAction close = env[dismiss];
    const auto wrapped = [](View text) { return text.fixedSize(false, true); };
    // The closure is kept by the button and by the key handler and runs after this call has
    // returned, so it holds the dismiss action and the guide pointer by value.
    const auto showMe = [close, g] {
        close();
        g->start();
    };
    const View buttons =
        VStack(HorizontalAlignment::center(), 10,
               {Button(showMe, prominentLabel(QStringLiteral("Show Me"), env))
                    .accessibilityLabel(QStringLiteral("Show Me"))
                    .tag(QStringLiteral("show-me")),
                Button(QStringLiteral("No Thanks"),
                       [close, g] {
                           close();
                           g->end();
                       })
                    .controlSize(ControlSize::large)
                    .keyboardShortcut(KeyboardShortcut::cancelAction())
                    .tag(QStringLiteral("no-thanks"))});
    return VStack(HorizontalAlignment::center(), 0,
                  {RecordIcon::view(76).frame(76, 76).accessibilityHidden(true),
                   wrapped(Text("What's new in Rudodor").font(Font::system(20, FontWeight::bold))).padding(Edges::top, 8),
                   wrapped(Text(QStringLiteral("Version %1").arg(NewFeaturesTour::version())).font(Font::callout()).foregroundColor(Color::secondary()))
                       .padding(Edges::top, 1),
                   wrapped(Text("Now you can build your own Turntable Wallpaper and set the turntable on your own desktop picture."))
                       .font(Font::body())
                       .padding(Edges::top, 12),
                   wrapped(Text("Also, the arm swings back to its rest when you pause, and the wallpaper turns on faster."))
                       .font(Font::callout())
                       .foregroundColor(Color::secondary())
                       .padding(Edges::top, 10),
                   buttons.padding(Edges::top, 20)})
        .multilineTextAlignment(TextAlignment::center)
        .padding(EdgeInsets{40, 30, 26, 30})
        .frame(width, std::nullopt)
        // Show Me's label is drawn, so the card takes Return for it, as a default button would.
        .onKeyPress([showMe](const KeyPress& k) {
            // Qt sets the keypad modifier for the numeric pad's Enter, so it is masked out before
            // the test. With Shift, Control or Alt held the handler reports the key as not taken.
            if ((k.key != Qt::Key_Return && k.key != Qt::Key_Enter) || (k.modifiers & ~Qt::KeypadModifier)) return false;
            showMe();
            return true;
        });
}

QWidget* makeWhatsNewWindow(UserDefaults& defaults, NewFeaturesTourGuide* guide)
{
    WindowScene scene;
    scene.id = WhatsNewNames::windowID();
    scene.title = WhatsNewNames::windowTitle();
    scene.resizable = false;
    scene.restoresFrame = false;
    scene.content = [guide] { return View(WhatsNewCard{guide}); };
    // Measured in a default environment, as no window exists yet. expandedTo keeps the larger of
    // each dimension: 380 by 420 stays as it is, 380 by 60 would become 380 by 100.
    const QSize size = idealSize(scene.content(), Environment()).expandedTo(QSize(int(WhatsNewCard::width), 100));
    scene.defaultSize = size;
    auto* window = new SceneWindow(scene);
    // The card is the whole window: no title bar over it.
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Half the size is taken off the centre to get the top left corner: a centre of (960, 540)
        // and a card of 380 by 420 give (770, 330).
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // Whichever way the window goes, this version's card has been seen.
    QObject::connect(window, &QObject::destroyed, [&defaults] { NewFeaturesTour::markShown(defaults); });
    return window;
}
