/*
 * Offers to show the user's own desktop icons and widgets in the preview, with a switch, a status
 * capsule and a consent view that explains it first. What appears follows from showsDesktop and
 * from the state of desktopItems, and the buttons act on those same two. Both answers in the
 * consent view clear explainsDesktop; declining also turns showing off, while accepting lets
 * desktopItems go ahead.
 */
#include "WallpaperBuilder.h"

#include <Containers/Containers.h>
#include <Controls/ControlStyles.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

using namespace views;
using Kind = DesktopItemsSnapshot::Phase::Kind;

namespace {

// The frosted capsule the switch and the status sit on, so both read over any wallpaper.
View onCapsule(const View& content)
{
    // One shape both clips the material and draws the rim, so their edges agree. The clip applies
    // to the material alone, not to the content on top.
    const Shape capsule = Capsule(RoundedCornerStyle::continuous);
    return content.background(MaterialFill(Material::ultraThin).clipShape(capsule)).overlay(capsule.stroke(Color::white().opacity(0.18), 0.5));
}

View symbol(const QString& name, const Color& color) { return Image::systemName(name).font(Font::system(12)).foregroundColor(color); }

View illustrationIcon(const QString& name)
{
    // The dark shadow keeps the white symbol readable where the picture behind it is light.
    return Image::systemName(name).font(Font::system(14)).foregroundColor(Color::white()).shadow(Color::black().opacity(0.4), 1, 0, 1);
}

// The desktop's icons as the illustration draws them: a document beside a column of folders and a photo.
View consentIcons()
{
    return HStack(VerticalAlignment::top(), 8,
                  {illustrationIcon(QStringLiteral("doc.text.fill")),
                   VStack(8, {illustrationIcon(QStringLiteral("folder.fill")), illustrationIcon(QStringLiteral("photo.fill")),
                              illustrationIcon(QStringLiteral("folder.fill"))})});
}

View privacyNote()
{
    // The text takes all the width left, so the box spans its container. Padding set before the
    // background lies inside the box; the one after it is the gap to the neighbours.
    return HStack(VerticalAlignment::top(), 9,
                  {Image::systemName(QStringLiteral("shield.fill")).foregroundColor(Color::secondary()),
                   Text(QStringLiteral("Only your desktop icons and widgets, never your windows. Kept in memory while the builder is open, never "
                                       "saved or sent."))
                       .font(Font::callout())
                       .foregroundColor(Color::secondary())
                       .frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()))})
        .multilineTextAlignment(TextAlignment::leading)
        .padding(EdgeInsets{10, 12, 10, 12})
        .background(RoundedRectangle(12, RoundedCornerStyle::continuous).fill(Color::quaternary().opacity(0.5)))
        .padding(EdgeInsets{14, 0, 18, 0});
}

// Both buttons get a frame that stretches without limit, so the row divides its width evenly
// between them whatever the length of their titles.
View consentButtonLabel(const View& button) { return button.frame(FlexFrame().maxWidth(INFINITY)); }

}  // namespace

View WallpaperBuilder::desktopToggle()
{
    // A switch that could only ever fail is not offered.
    if (!desktopItems().canCapture()) return EmptyView();
    // The getter captures this, so it first locks life_: once that is released, lock gives null
    // and the switch reads off without touching the builder. The setter goes through whileAlive
    // and is handed the builder instead.
    const std::weak_ptr<int> alive = life_;
    const Binding<bool> shows([alive, this] { return alive.lock() && showsDesktop(); },
                              whileAlive([](WallpaperBuilder& b, const bool& on) { b.setShowsDesktop(on); }));
    // The inner padding is part of the capsule; the 12 added after onCapsule keeps the capsule off
    // the preview's edge.
    return onCapsule(Toggle(QStringLiteral("Show My Desktop"), shows)
                         .toggleStyle(ToggleStyleKind::switchStyle)
                         .controlSize(ControlSize::mini)
                         .font(Font::system(12))
                         .fixedSize()
                         .padding(EdgeInsets{5, 10, 5, 8}))
        .padding(12)
        .tag(QStringLiteral("desktop-toggle"));
}

// Shared layout for the waiting, denied and failed states. The contain behaviour groups the
// capsule for screen readers while its button stays an element of its own.
View WallpaperBuilder::statusCapsule(const View& icon, const QString& message, const QString& button, std::function<void()> action)
{
    return onCapsule(HStack(VerticalAlignment::center(), 8,
                            {icon, Text(message).font(Font::system(12)).lineLimit(1),
                             Button(button, std::move(action)).buttonStyle(ButtonStyleKind::bordered).controlSize(ControlSize::small)})
                         .padding(EdgeInsets{5, 12, 5, 6}))
        .accessibilityElement(AccessibilityChildBehavior::contain)
        .padding(Edges::top, 12)
        .tag(QStringLiteral("desktop-status"));
}

View WallpaperBuilder::desktopStatus()
{
    // A phase is reported just while the desktop is meant to be shown and can be captured, so a
    // leftover failure disappears when the switch goes off.
    if (!showsDesktop() || !desktopItems().canCapture()) return EmptyView();
    // Used by both Check Again and Try Again: waiting and failed differ in their wording, not in
    // what their button does.
    const auto recheck = whileAlive([](WallpaperBuilder& b) { b.desktopItems().recheck(); });
    switch (desktopItems().phase().kind) {
    // These states have nothing to report here, so no capsule covers the picture.
    case Kind::off:
    case Kind::needsPermission:
    case Kind::ready: return EmptyView();
    case Kind::waiting:
        return statusCapsule(ProgressView().controlSize(ControlSize::small), QStringLiteral("Getting your desktop…"), QStringLiteral("Check Again"), recheck);
    case Kind::denied:
        return statusCapsule(symbol(QStringLiteral("lock.fill"), Color::orange()), QStringLiteral("Screen Recording is off"),
                             QStringLiteral("Open Settings"), whileAlive([](WallpaperBuilder& b) { b.desktopItems().openScreenRecordingSettings(); }));
    case Kind::failed:
        return statusCapsule(symbol(QStringLiteral("exclamationmark.circle"), Color::secondary()), QStringLiteral("Couldn't find your desktop icons"),
                             QStringLiteral("Try Again"), recheck);
    }
    // All the cases above return, so this is reached just for a kind that is not listed; the
    // function still has to return a view.
    return EmptyView();
}

View WallpaperBuilder::consentIllustration() const
{
    View picture = Color::black();
    // Black stands in until there is a drawing. A filled image can spill past its frame, hence the
    // clipping to 152 by 95 below.
    if (const auto& d = drawing()) picture = Image(d->image, 1).resizable().scaledToFill();
    const View topLeading = illustrationIcon(QStringLiteral("folder.fill")).padding(EdgeInsets{15, 8, 0, 0});
    // The stack aligns to the top right, where the icon group goes. The lone folder belongs in the
    // opposite corner, so it gets a frame that fills the stack and has its own alignment. The
    // shadow comes after clipShape, which would otherwise cut it off.
    return ZStack(Alignment::topTrailing(),
                  {picture.frame(152, 95).clipped(), consentIcons().padding(EdgeInsets{12, 0, 0, 10}),
                   topLeading.frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::topLeading())),
                   Color::black().opacity(0.28).frame(std::nullopt, 3.5).frame(FlexFrame().maxHeight(INFINITY).alignment(Alignment::top()))})
        .frame(152, 95)
        .clipShape(RoundedRectangle(8, RoundedCornerStyle::continuous))
        .shadow(Color::black().opacity(0.3), 8, 0, 6)
        .padding(Edges::bottom, 16)
        .accessibilityHidden(true)
        .tag(QStringLiteral("consent-illustration"));
}

View WallpaperBuilder::desktopConsent()
{
    // The cancel and default shortcuts let the keyboard answer the question too. The handlers go
    // through whileAlive, like the others here.
    const View buttons =
        HStack(10, {consentButtonLabel(Button(QStringLiteral("Not Now"), ButtonRole::cancel, whileAlive([](WallpaperBuilder& b) { b.declineDesktop(); }))
                                           .keyboardShortcut(KeyboardShortcut::cancelAction())),
                    consentButtonLabel(Button(QStringLiteral("Continue"), whileAlive([](WallpaperBuilder& b) { b.acceptDesktop(); }))
                                           .keyboardShortcut(KeyboardShortcut::defaultAction()))})
            .controlSize(ControlSize::large);
    // The stack adds no spacing; the children bring their own: 16 below the illustration, 8 below
    // the headline, and 14 above and 18 below the privacy note. A new child needs its own padding.
    return VStack(HorizontalAlignment::center(), 0,
                  {consentIllustration(), Text(QStringLiteral("Show your desktop icons and widgets in the preview?")).font(Font::headline()).padding(Edges::bottom, 8),
                   Text(QStringLiteral("They appear right where they sit on your desktop, so you can place the turntable around them.")),
                   privacyNote(), buttons});
}

void WallpaperBuilder::declineDesktop()
{
    // Closing the explanation alone would leave the request to show the desktop standing, so it is
    // withdrawn as well.
    setShowsDesktop(false);
    explainsDesktop.set(false);
}

// Leaves showsDesktop as it is, so it counts on the switch being on already; with it off,
// desktopStatus stays empty whatever phase follows.
void WallpaperBuilder::acceptDesktop()
{
    explainsDesktop.set(false);
    desktopItems().confirmExplanation();
}
