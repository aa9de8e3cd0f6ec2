// The desktop-icons layer of the preview: the switch, the capsule that says why the icons are not
// there and what to do, the explanation before the permission is asked, this desktop's own backend
// that finds no icons, and sheets of them all.

#include "BuilderFixture.h"
#include "HostedView.h"
#include "PixelProbe.h"

#include <Color.h>
#include <Containers/Containers.h>
#include <TextView.h>
#include <TestSupport.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace buildertest;
using namespace views;
using Kind = DesktopItemsSnapshot::Phase::Kind;

namespace {

constexpr QSizeF layerSize(640, 400);

// The switch and the capsule over a plain preview, rebuilt from the builder on every draw.
struct DesktopLayer {
    WallpaperBuilder* b;
    View body(const Environment&) const
    {
        return ZStack(Alignment::topLeading(), {Color::rgb(0.36, 0.27, 0.2), b->desktopStatus().frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::top())),
                                                b->desktopToggle().frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::bottomTrailing()))})
            .frame(layerSize.width(), layerSize.height());
    }
};

struct ConsentSheet {
    WallpaperBuilder* b;
    View body(const Environment&) const
    {
        // As the builder presents it.
        return b->desktopConsent().multilineTextAlignment(TextAlignment::center).fixedSize(false, true).padding(EdgeInsets{22, 22, 18, 22}).frame(360, std::nullopt);
    }
};

// A builder on screen as the window keeps it: the snapshot open for display 7, the switch forwarded
// to it and the explanation shown while it needs permission.
struct Desktop : BuilderFixture {
    std::unique_ptr<WallpaperBuilder> b;
    std::unique_ptr<HostedView> shown;

    explicit Desktop(bool askedBefore = false, std::shared_ptr<DesktopCaptureBackend> backend = nullptr)
    {
        if (askedBefore) defaults.set(true, DesktopItemsPreview::askedKey());
        if (backend) {
            WallpaperBuilder::Services s;
            s.defaults = &defaults;
            s.renderer = renderer;
            s.capture = backend;
            s.clock = clock;
            b = std::make_unique<WallpaperBuilder>(nullptr, std::move(s));
        } else {
            b = make();
        }
        b->desktopItems().open(b->showsDesktop(), 7, 2);
    }
    void follow()
    {
        if (b->desktopItems().enabled() != b->showsDesktop()) b->desktopItems().setEnabled(b->showsDesktop());
        b->explainsDesktop.set(b->desktopItems().phase().kind == Kind::needsPermission);
        if (shown) shown->settle();
    }
    void switchTo(bool on)
    {
        b->setShowsDesktop(on);
        follow();
    }
    void show() { shown = std::make_unique<HostedView>(View(DesktopLayer{b.get()}), layerSize.toSize()); }
    Kind kind() const { return b->desktopItems().phase().kind; }
};

QStringList labelsOf(const std::vector<AccessibilityNode>& nodes)
{
    QStringList out;
    for (const auto& n : nodes) {
        if (!n.label.isEmpty()) out << n.label;
        out << labelsOf(n.children);
    }
    return out;
}

QStringList statusTexts(WallpaperBuilder& b) { return labelsOf(ViewLayout::make(b.desktopStatus(), layerSize).accessibilityElements()); }

// The window's element named `name`, searched through the whole tree Qt sees.
QAccessibleInterface* findNamed(QAccessibleInterface* in, const QString& name)
{
    if (!in) return nullptr;
    if (in->text(QAccessible::Name) == name) return in;
    for (int i = 0; i < in->childCount(); ++i)
        if (auto* found = findNamed(in->child(i), name)) return found;
    return nullptr;
}

void press(HostedView& shown, const QString& name, const QString& action = QAccessibleActionInterface::pressAction())
{
    QAccessibleInterface* e = findNamed(QAccessible::queryAccessibleInterface(shown.host.get()), name);
    ASSERT_TRUE(e && e->actionInterface()) << name.toStdString();
    e->actionInterface()->doAction(action);
    shown.settle();
}

}  // namespace

TEST(DesktopIconsLayer, TheCapsuleSaysWhyTheIconsAreMissingAndOnlyWhileTheSwitchIsOn)
{
    const QStringList waiting{"Getting your desktop…", "Check Again"};
    const QStringList failed{"Couldn't find your desktop icons", "Try Again"};

    Desktop d;
    EXPECT_TRUE(statusTexts(*d.b).isEmpty()) << "switched off";
    d.switchTo(true);
    ASSERT_EQ(d.kind(), Kind::waiting);
    EXPECT_EQ(statusTexts(*d.b), waiting);
    d.capture->captures.front().done(std::nullopt);
    d.capture->captures.pop_front();
    ASSERT_EQ(d.kind(), Kind::failed);
    EXPECT_EQ(statusTexts(*d.b), failed);
    // Off again, the capsule goes whatever the snapshot last had.
    d.b->setShowsDesktop(false);
    EXPECT_TRUE(statusTexts(*d.b).isEmpty());
    d.follow();
    d.switchTo(true);
    ASSERT_FALSE(d.capture->captures.empty());
    QImage icons(20, 20, QImage::Format_ARGB32_Premultiplied);
    icons.fill(Qt::white);
    d.capture->captures.back().done(icons);
    ASSERT_EQ(d.kind(), Kind::ready);
    EXPECT_TRUE(statusTexts(*d.b).isEmpty()) << "the icons show instead";

    // Asked before and still not allowed: "Screen Recording is off" at once, and no explanation.
    Desktop refused(true);
    refused.capture->access = false;
    refused.switchTo(true);
    EXPECT_EQ(refused.kind(), Kind::denied);
    EXPECT_FALSE(refused.b->explainsDesktop());
    EXPECT_EQ(statusTexts(*refused.b), (QStringList{"Screen Recording is off", "Open Settings"}));

    // Never asked: the explanation comes first and no capsule shows under it.
    Desktop first;
    first.capture->access = false;
    first.switchTo(true);
    EXPECT_EQ(first.kind(), Kind::needsPermission);
    EXPECT_TRUE(first.b->explainsDesktop());
    EXPECT_TRUE(statusTexts(*first.b).isEmpty());
}

TEST(DesktopIconsLayer, TheCapsuleButtonsRecheckOrOpenTheSettings)
{
    Desktop d;
    d.show();
    d.switchTo(true);
    ASSERT_EQ(d.capture->captures.size(), 1u);
    press(*d.shown, "Check Again");
    EXPECT_EQ(d.capture->captures.size(), 2u) << "a new capture";
    EXPECT_EQ(d.kind(), Kind::waiting);

    d.capture->captures.back().done(std::nullopt);
    d.shown->settle();
    ASSERT_EQ(d.kind(), Kind::failed);
    press(*d.shown, "Try Again");
    EXPECT_EQ(d.capture->captures.size(), 3u);

    // A recheck that finds the permission gone turns the capsule into "Screen Recording is off".
    d.capture->captures.back().done(std::nullopt);
    d.capture->access = false;
    d.shown->settle();
    press(*d.shown, "Try Again");
    EXPECT_EQ(d.kind(), Kind::denied);
    EXPECT_EQ(statusTexts(*d.b).value(0), "Screen Recording is off");
    press(*d.shown, "Open Settings");
    EXPECT_EQ(d.capture->settingsOpened, 1);
}

TEST(DesktopIconsLayer, TheSwitchIsKeptInTheSettings)
{
    Desktop d;
    d.show();
    QAccessibleInterface* toggle = findNamed(QAccessible::queryAccessibleInterface(d.shown->host.get()), "Show My Desktop");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->state().checked);
    press(*d.shown, "Show My Desktop", QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(d.defaults.boolForKey(DesktopItemsPreview::enabledKey()));
    EXPECT_TRUE(d.b->showsDesktop());
}

TEST(DesktopIconsLayer, TheExplanationDeclinesWithEscapeAndGoesOnWithReturn)
{
    // "Not Now", or Escape: the switch goes back off and the sheet closes.
    for (bool byKey : {false, true}) {
        Desktop d;
        d.capture->access = false;
        d.switchTo(true);
        ASSERT_TRUE(d.b->explainsDesktop());
        HostedView sheet(View(ConsentSheet{d.b.get()}), {360, 420});
        if (byKey) EXPECT_TRUE(sheet.key(Qt::Key_Escape));
        else press(sheet, "Not Now");
        d.follow();
        EXPECT_FALSE(d.b->showsDesktop()) << byKey;
        EXPECT_FALSE(d.b->explainsDesktop()) << byKey;
        EXPECT_EQ(d.kind(), Kind::off) << byKey;
        EXPECT_EQ(d.capture->requests, 0) << "nothing was asked " << byKey;
    }

    // "Continue", or Return: the system is asked; refused, the capsule says Screen Recording is off.
    for (bool byKey : {false, true}) {
        Desktop d;
        d.capture->access = false;
        d.capture->grantOnRequest = false;
        d.switchTo(true);
        HostedView sheet(View(ConsentSheet{d.b.get()}), {360, 420});
        if (byKey) EXPECT_TRUE(sheet.key(Qt::Key_Return));
        else press(sheet, "Continue");
        EXPECT_FALSE(d.b->explainsDesktop());
        EXPECT_EQ(d.capture->requests, 1) << byKey;
        EXPECT_EQ(d.kind(), Kind::denied) << byKey;
        EXPECT_EQ(statusTexts(*d.b).value(0), "Screen Recording is off");
    }

    // Allowed already by the time Continue is pressed: it captures without asking.
    Desktop allowed;
    allowed.capture->access = false;
    allowed.switchTo(true);
    allowed.capture->access = true;
    allowed.b->acceptDesktop();
    EXPECT_EQ(allowed.capture->requests, 0);
    EXPECT_EQ(allowed.capture->captures.size(), 1u);
    EXPECT_EQ(statusTexts(*allowed.b).value(0), "Getting your desktop…");
}

TEST(DesktopIconsLayer, ThisDesktopCannotCaptureSoOffersNoSwitchAndNoCapsule)
{
    // Even with the setting left on, nothing is offered that could only fail.
    Desktop d(false, DesktopCaptureBackend::system());
    d.switchTo(true);
    d.show();
    EXPECT_FALSE(d.b->explainsDesktop()) << "there is no permission to explain";
    EXPECT_FALSE(findNamed(QAccessible::queryAccessibleInterface(d.shown->host.get()), "Show My Desktop"));
    for (int settled = 0; settled < 3; ++settled) {
        EXPECT_TRUE(statusTexts(*d.b).isEmpty()) << "no \"Couldn't find your desktop icons\" with its \"Try Again\"";
        d.shown->settle();
        QCoreApplication::processEvents();
    }
    // The preview stays as it is: no capsule in the top or bottom corner.
    const QImage image = render(View(DesktopLayer{d.b.get()}), layerSize, 1);
    const auto plain = near(QColor::fromRgbF(0.36, 0.27, 0.2), 6);
    for (QPointF at : {QPointF(320, 24), QPointF(600, 380), QPointF(560, 385)}) EXPECT_TRUE(plain(colorAt(image, at))) << at.x() << "," << at.y();
}

TEST(DesktopIconsLayer, TheIllustrationShowsThePreviewDrawingOrBlack)
{
    Desktop d;
    const auto centre = [&](double scale) {
        const ViewLayout layout = ViewLayout::make(View(ConsentSheet{d.b.get()}), {360, 460}, scale);
        const auto frame = layout.frame("consent-illustration");
        EXPECT_TRUE(frame);
        // Below the icons and the strip, left of the icon column.
        return colorAt(layout.render(), frame->topLeft() + QPointF(60, 70));
    };
    for (double scale : {1.0, 2.0}) {
        EXPECT_TRUE(near(Qt::black, 10)(centre(scale))) << scale;
        QImage drawing(300, 190, QImage::Format_ARGB32_Premultiplied);
        drawing.fill(QColor(20, 160, 200));
        d.b->drawing.set(BuilderImage{drawing});
        EXPECT_TRUE(near(QColor(20, 160, 200), 12)(centre(scale))) << scale;
        d.b->drawing.set(std::nullopt);
    }
}

TEST(DesktopIconsLayer, Sheet)
{
    for (double scale : {1.0, 2.0}) {
        std::vector<QImage> pictures;
        Desktop d;
        d.switchTo(true);
        pictures.push_back(render(View(DesktopLayer{d.b.get()}), layerSize, scale));
        d.capture->captures.front().done(std::nullopt);
        pictures.push_back(render(View(DesktopLayer{d.b.get()}), layerSize, scale));
        Desktop refused(true);
        refused.capture->access = false;
        refused.switchTo(true);
        pictures.push_back(render(View(DesktopLayer{refused.b.get()}), layerSize, scale));
        QImage drawing(300, 190, QImage::Format_ARGB32_Premultiplied);
        drawing.fill(QColor(92, 70, 52));
        refused.b->drawing.set(BuilderImage{drawing});
        pictures.push_back(renderImage(View(ConsentSheet{refused.b.get()}).background(Color::rgb(0.93, 0.93, 0.93)), scale));
        ASSERT_TRUE(sheetOf(pictures).save(testsupport::sheetPath(QStringLiteral("desktop-icons@%1x.png").arg(int(scale)))));
    }
}
