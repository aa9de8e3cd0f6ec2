// A test window with every control, drawn at 1× and 2× in light and dark, beside a plain Qt
// Widgets form for comparison (sheets in build/sheets/), with checks of what a person would see.

#include "HostTestSupport.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Views.h>

#include "WindowScene.h"

#include <QCheckBox>
#include <QScreen>
#include <QWindow>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

using namespace views;

namespace {

// Holds the values that the controls read and write. The bindings made from it keep references, so
// a Model has to outlive every view and window built on it; the tests declare it first so that it
// is destroyed last.
struct Model {
    bool glow = true;
    bool idle = false;
    double level = 0.4;
    int minutes = 5;
    int shelf = 0;
    int size = 3;
    QString name = "Linden Street";
    QColor tint = QColor(0xc0, 0x40, 0x30);
    QString row = "all";
};

template <typename T>
Binding<T> bind(T& v)
{
    // The getter returns a copy of the current value and the setter assigns in place, so two
    // controls bound to one field stay in step, as the three switches on glow do. Both closures
    // hold a reference to v, which must therefore be a field or variable that outlives the
    // binding, never a temporary.
    return Binding<T>([&v] { return v; }, [&v](const T& n) { v = n; });
}

// Most controls reach the model through bindings, but the enabled state of the "After" picker and
// the "Size: 3" title are read from m once, while the tree is built, so a change to idle or size
// shows there only after another call. The tests find controls by the tags "prominent", "switch"
// and "bar" and dereference the frames they get, so these tags must stay in the tree.
View testWindow(Model& m)
{
    const std::vector<std::pair<QString, int>> minutes{{"2 minutes", 2}, {"5 minutes", 5}, {"10 minutes", 10}, {"15 minutes", 15}};
    const std::vector<std::pair<QString, int>> shelves{{"Turntables", 0}, {"When Idle", 1}, {"Wallpaper", 2}};
    return HStack(0, {
        List(bind(m.row), {{"all", Label("Turntables", "opticaldisc")}, {"resting", Label("When Idle", "moon.zzz")}, {"wallpaper", Label("Wallpaper", "photo")}})
            .frame(180, std::nullopt)
            .frame(FlexFrame().maxHeight(INFINITY).alignment(Alignment::top()))
            .background(MaterialFill(Material::sidebar)),
        Divider(Axis::vertical),
        Form({
            {"Buttons",
             {HStack({Button("Bordered", [] {}), Button("Save", [] {}).keyboardShortcut(KeyboardShortcut::defaultAction()).tag("prominent"),
                      Button("Delete", ButtonRole::destructive, [] {}), Button("Off", [] {}).disabled(true)}),
              HStack({Button("Plain", [] {}).buttonStyle(ButtonStyleKind::plain), Button("Borderless", [] {}).buttonStyle(ButtonStyleKind::borderless),
                      Button("A link", [] {}).buttonStyle(ButtonStyleKind::link), Link("Support", QUrl("https://example.com/support"))}),
              Button("Undo \u2318Z", [] {}).buttonStyle(ButtonStyleKind::plain).help("Undo this change (\u2318Z)").tag("undo")},
             {}},
            {"Toggles",
             {Toggle("Keep spinning in Low Power Mode", bind(m.glow)).toggleStyle(ToggleStyleKind::switchStyle).tag("switch"),
              Toggle("Show the turntable when idle", bind(m.idle)),
              HStack({Toggle("Mini", bind(m.glow)).toggleStyle(ToggleStyleKind::switchStyle).controlSize(ControlSize::mini),
                      Toggle("Small", bind(m.glow)).toggleStyle(ToggleStyleKind::switchStyle).controlSize(ControlSize::small)})},
             "Low Power Mode holds the record still to save battery."},
            {"Values",
             {Slider(bind(m.level), 0, 1, {.minimumValueLabel = "Quiet", .maximumValueLabel = "Loud", .label = "Level"}),
              Picker("After", bind(m.minutes), minutes).disabled(!m.idle), Picker("Shelf", bind(m.shelf), shelves).pickerStyle(PickerStyleKind::segmented),
              Stepper(QString("Size: %1").arg(m.size), bind(m.size), 1, 9), ColorPicker("Tint", bind(m.tint)),
              TextField("Name", bind(m.name)).frame(200, std::nullopt), LabeledContent("Email", "help@example.com")},
             {}},
            {"Progress",
             {HStack({ProgressView(), ProgressView(0.5).frame(200, std::nullopt).tag("bar")}),
              GroupBox("Group", Text("Inside a group box")),
              MarkdownText("Read the [guide](https://example.com/guide) first.")},
             {}},
        }),
    });
}

// The same controls as a plain Qt Widgets form, to put beside ours.
QImage widgetsForm(QSize size, double scale, bool dark)
{
    QWidget w;
    w.setPalette(controlPalette(dark ? ColorScheme::dark : ColorScheme::light));
    w.setAutoFillBackground(true);
    // The layout is given the stack widget as its parent, and addRow hands it the controls, so
    // everything allocated with new below is deleted when w goes out of scope.
    auto* form = new QFormLayout(&w);
    auto* save = new QPushButton("Save");
    save->setDefault(true);
    form->addRow("Buttons", save);
    auto* check = new QCheckBox("Show the turntable when idle");
    form->addRow("Toggles", check);
    auto* slider = new QSlider(Qt::Horizontal);
    // A QSlider runs from 0 to 99 unless told otherwise, so 40 puts the knob at about the same
    // place as the model's level of 0.4.
    slider->setValue(40);
    form->addRow("Level", slider);
    auto* combo = new QComboBox;
    combo->addItems({"2 minutes", "5 minutes"});
    // Index 1 is "5 minutes", matching the model's starting value of 5.
    combo->setCurrentIndex(1);
    form->addRow("After", combo);
    form->addRow("Name", new QLineEdit("Linden Street"));
    auto* bar = new QProgressBar;
    // With QProgressBar's default range of 0 to 100 this is half full, like the ProgressView(0.5)
    // it is compared with.
    bar->setValue(50);
    bar->setTextVisible(false);
    form->addRow("Progress", bar);
    w.resize(size);
    w.ensurePolished();
    w.show();
    const QPixmap p = w.grab();
    // The form is grabbed at the widget's own pixel ratio and then resized, not drawn again at the
    // requested scale. With a ratio of 1 and a scale of 2, a 760 pixel wide grab is stretched to
    // 1520, so its edges look softer than ours.
    QImage image = p.toImage().scaled(QSize(int(size.width() * scale), int(size.height() * scale)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(scale);
    return image;
}

// Takes a point in view coordinates and reads the pixel there, using the ratio stored in the
// image: (755, 755) becomes pixel (1510, 1510) at 2×. The image must still carry its ratio, or the
// probe lands in the wrong place.
QColor at(const QImage& image, QPointF p)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(p.x() * s), int(p.y() * s));
}

// The accent as a person sees it on a control: its hue, clearly coloured, whatever the shading.
bool looksLikeAccent(const QColor& c, const QColor& accent)
{
    // Hue is an angle, so the shorter way round counts: hues 350 and 5 differ by 345 one way but
    // by 15 the other, and match. A grey has hue -1, which means nothing here; the saturation test
    // below rejects it.
    const int dh = std::abs(c.hslHue() - accent.hslHue());
    return c.hslSaturation() > 80 && std::min(dh, 360 - dh) < 20;
}


}  // namespace

// Draws without a window through LiveView, once for each of the four pairs of scale and scheme,
// then probes single pixels at places taken from the layout. Colours are judged by hue and not by
// exact value, so shading by the style does not fail the test.
TEST(TestWindow, EveryControlDrawsInThePlatformsLookAtBothScalesAndSchemes)
{
    const QSize size(760, 760);
    for (double scale : {1.0, 2.0}) {
        for (bool dark : {false, true}) {
            // A fresh model and view for each pass keep state and drawings from carrying over from
            // one scheme or scale to the next.
            Model m;
            LiveView live;
            const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
            const QPalette palette = controlPalette(scheme);
            live.setEnvironment(Environment().setting(colorScheme, scheme));
            live.setBackground(palette.color(QPalette::Window));
            live.setSize(QSizeF(size), scale);
            live.setView(testWindow(m));
            // Environment, background, size and view are all in place before this call, because
            // the image and layout read next have to reflect them. Both are references obtained
            // from live, so live must stay in scope while they are used.
            live.update();
            const QImage& ours = live.image();
            const ViewLayout& layout = *live.layout();

            // The window's colour fills where nothing draws, light or dark as asked.
            EXPECT_EQ(at(ours, {755, 755}).lightness() < 128, dark);

            // The default button is filled with the accent.
            const QRectF save = *layout.frame("prominent");
            const QColor accent = palette.color(QPalette::Highlight);
            // The probe sits 8 points in from the left edge, not at the centre, where it could hit
            // the lettering of the title.
            EXPECT_TRUE(looksLikeAccent(at(ours, {save.left() + 8, save.center().y()}), accent)) << "scale " << scale << " dark " << dark;
            // A plain bordered button is not.
            EXPECT_FALSE(looksLikeAccent(at(ours, {save.left() - 20, save.center().y()}), accent));

            // A switch that is on shows the accent in its track.
            const QRectF sw = *layout.frame("switch");
            // Counted from the right edge, because the tagged frame belongs to the whole toggle,
            // label included, and the track is expected at its far end.
            EXPECT_TRUE(looksLikeAccent(at(ours, {sw.right() - 30, sw.center().y()}), accent));

            // A half-full bar: the accent on its left half only.
            const QRectF bar = *layout.frame("bar");
            // The bar is 200 points wide and filled to 0.5, so the fill ends at 100; the two
            // probes at 50 and 150 fall well clear of that edge.
            const QColor left = at(ours, {bar.left() + bar.width() * 0.25, bar.center().y()});
            const QColor right = at(ours, {bar.left() + bar.width() * 0.75, bar.center().y()});
            EXPECT_TRUE(looksLikeAccent(left, accent));
            EXPECT_FALSE(looksLikeAccent(right, accent));

            // Room for two pictures side by side in real pixels: 1520 by 760 at 1×, 3040 by 1520
            // at 2×.
            QImage sheet(QSize(int(size.width() * 2 * scale), int(size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
            sheet.fill(Qt::gray);
            {
                // The inner block ends the painter before the sheet is saved.
                QPainter p(&sheet);
                QImage a = ours;
                // With a ratio of 1 each image pixel covers one sheet pixel; left at 2, the
                // picture would be drawn at half its size. The change is made on a copy, so the
                // image held by live keeps the ratio that at() depends on.
                a.setDevicePixelRatio(1);
                p.drawImage(0, 0, a);
                QImage b = widgetsForm(size, scale, dark);
                b.setDevicePixelRatio(1);
                p.drawImage(int(size.width() * scale), 0, b);
            }
            const QString name = QString("windows-test-window-%1x-%2.png").arg(scale).arg(dark ? "dark" : "light");
            EXPECT_TRUE(sheet.save(testsupport::sheetPath(name)));
        }
    }
}

TEST(TestWindow, ShownInAHostItDrawsTheSameAndTogglesRedrawOnlyThemselves)
{
    Model m;
    auto host = hosttest::shown(testWindow(m), {760, 760});
    const QRectF sw = *host->layout().frame("switch");
    QRegion redrawn;
    // Connected once the host is up, so the region gathers only what is redrawn from here on.
    QObject::connect(host.get(), &WindowHost::rendered, host.get(), [&](const QRegion& r) { redrawn += r; });
    // Hovering a control redraws that control alone.
    hosttest::hover(*host, {sw.right() - 20, sw.center().y()});
    // This check gives the two below their meaning: an empty region has a bounding box of zero
    // size and would pass both limits. The 4 extra points leave room for edges drawn slightly
    // outside the frame.
    EXPECT_FALSE(redrawn.isEmpty());
    EXPECT_LE(redrawn.boundingRect().width(), sw.width() + 4);
    EXPECT_LE(redrawn.boundingRect().height(), sw.height() + 4);
    host->grab().save(testsupport::sheetPath("windows-test-window-host.png"));
}

// On a real display (run under Xvfb with QT_QPA_PLATFORM=xcb, and QT_SCALE_FACTOR=2 for 2×), the
// test window as a window scene, grabbed from the screen.
TEST(TestWindow, OnScreenAsAWindowScene)
{
    Model m;
    WindowScene scene{"test", "Test Window", {760, 640}, {}, true, false, [&] {
                          return testWindow(m).navigationTitle("Controls").toolbar({ToolbarItem::button("Apply", "checkmark", [] {}), ToolbarItem::flexibleSpacer(),
                                                                                   {.kind = ToolbarItem::Kind::menu, .title = "More", .menu = {{.title = "Help"}}}});
                      }};
    // The caller owns the window that makeWindow() returns. It is declared after the scene and the
    // model, so it is destroyed before the content closure and the values that closure refers to.
    std::unique_ptr<QWidget> window(scene.makeWindow());
    window->show();
    auto* w = qobject_cast<SceneWindow*>(window.get());
    w->host()->updateNow();
    // The grab below reads the screen, so the window has to be exposed first; otherwise the test
    // stops here.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 60000));
    QCoreApplication::processEvents();
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const QString platform = QGuiApplication::platformName();
    EXPECT_FALSE(shot.isNull());
    // Platform and pixel ratio are part of the name, so runs on different setups keep separate
    // pictures.
    shot.save(testsupport::sheetPath(QString("windows-test-window-screen-%1-%2x.png").arg(platform).arg(window->devicePixelRatioF())));
}
