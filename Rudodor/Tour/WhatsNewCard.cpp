#include "WhatsNewCard.h"

#include "Onboarding/NewFeaturesTour.h"
#include "RecordIcon.h"
#include "UserDefaults.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>
#include <WindowScene.h>

#include <QGuiApplication>
#include <QScreen>

using namespace views;

View WhatsNewCard::body(const Environment& env) const
{
    NewFeaturesTourGuide* g = guide ? guide : &NewFeaturesTourGuide::shared();
    const DismissAction close = env[dismiss];
    const auto wrapped = [](View text) { return text.fixedSize(false, true); };
    const View buttons =
        VStack(HorizontalAlignment::center(), 10,
               {Button(QStringLiteral("Show Me"),
                       [close, g] {
                           close();
                           g->start();
                       })
                    .frame(FlexFrame().maxWidth(INFINITY))
                    .buttonStyle(ButtonStyleKind::borderedProminent)
                    .controlSize(ControlSize::large)
                    .keyboardShortcut(KeyboardShortcut::defaultAction())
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
        .frame(width, std::nullopt);
}

QWidget* makeWhatsNewWindow(UserDefaults& defaults, NewFeaturesTourGuide* guide)
{
    WindowScene scene;
    scene.id = WhatsNewNames::windowID();
    scene.title = WhatsNewNames::windowTitle();
    scene.resizable = false;
    scene.restoresFrame = false;
    scene.content = [guide] { return View(WhatsNewCard{guide}); };
    const QSize size = idealSize(scene.content(), Environment()).expandedTo(QSize(int(WhatsNewCard::width), 100));
    scene.defaultSize = size;
    auto* window = new SceneWindow(scene);
    // The card is the whole window: no title bar over it.
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // Whichever way the window goes, this version's card has been seen.
    QObject::connect(window, &QObject::destroyed, [&defaults] { NewFeaturesTour::markShown(defaults); });
    return window;
}
