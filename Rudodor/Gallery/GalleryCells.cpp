/*
 * Builds the views of the gallery: the framed cell, its caption and button, and the previews shown
 * inside. A preview is the real deck face, drawn with controls that do nothing and steered through
 * environment values such as options, colours and the resting scene. Playing and idle previews
 * both go through the same deck builder and differ in the state and environment they give it. The
 * photo mat is the one input read from disk here, and its decoded picture is kept between calls.
 */
#include "GalleryCells.h"

#include "Faces/ClassicFace.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/ThemedFace.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Record/RecordLabel.h"
#include "Resting/RestingEnvironment.h"
#include "Resting/SceneLayers.h"
#include "Store/SharedStore.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Theme/Theme.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Input/Gestures.h>
#include <Shape.h>
#include <TextView.h>

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

using namespace views;

namespace GalleryCells {

namespace {

// The gallery's buttons draw the transport controls but do nothing with them.
View asDrawn(PlaybackControl, const View& face) { return face; }

}  // namespace

Color accent(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Highlight)); }

View cell(const CellLook& s)
{
    // The size the cell takes up after scaling: content laid out at 300 × 200 with a scale of 0.5
    // occupies 150 × 100.
    const double w = s.width * s.scale;
    const double h = s.height * s.scale;
    // The order matters. The content is laid out and clipped at full size, then scaled, and the
    // second frame makes the layout use the scaled size. The shadow comes last, so its radius and
    // offset are not scaled.
    View v = s.content.frame(s.width, s.height)
                 .accessibilityHidden(true)
                 .clipShape(RoundedRectangle(s.radius, RoundedCornerStyle::continuous))
                 .scaleEffect(s.scale)
                 .frame(w, h)
                 .shadow(Color::black().opacity(0.2), 12, 0, 5);
    if (s.backdrop) {
        // The deck sits on a blurred strip of the desktop picture that shows as a margin around it.
        const View picture = Image(*s.backdrop, 1)
                                 .resizable()
                                 .aspectRatio(std::nullopt, ContentMode::fill)
                                 .frame(w + 20, h + 20)
                                 .clipShape(RoundedRectangle(s.radius + 8, RoundedCornerStyle::continuous))
                                 .accessibilityHidden(true);
        // The picture is 20 larger each way, so 10 shows on every side; as a background it does
        // not enlarge the cell.
        v = v.background(picture);
    }
    // Always laid out, only hidden: a cell in use takes no more room than the others.
    const double radius = s.radius;
    // Copied out so that the closure below holds plain values and does not depend on the caller's
    // look staying alive.
    const bool inUse = s.inUse;
    // The ring's frame reaches 4 beyond the cell on each side. Its 2.5 wide line is drawn inwards
    // from that edge, which leaves a gap of 1.5.
    const View ring = EnvironmentReader([radius, w, h, inUse](const Environment& env) {
        return RoundedRectangle(radius + 3, RoundedCornerStyle::continuous).strokeBorder(accent(env), 2.5).frame(w + 8, h + 8).opacity(inUse ? 1 : 0);
    });
    return v.overlay(ring).contentShape(Rectangle());
}

View tappable(const View& label, std::function<void()> action, const QString& accessibilityLabel, const QString& value, bool selected)
{
    // Selection is told to assistive technology through the traits; the label itself is drawn the
    // same either way.
    const AccessibilityTraits traits = selected ? AccessibilityTraits::isButton | AccessibilityTraits::isSelected : AccessibilityTraits::isButton;
    // A button, so that Tab reaches it, Space and Return press it and assistive technology
    // presses it as a click would.
    return Button(std::move(action), label.contentShape(Rectangle()))
        .accessibilityLabel(accessibilityLabel)
        .accessibilityValue(value)
        .accessibilityAddTraits(traits);
}

View caption(const QString& title, bool inUse, std::function<void()> customize)
{
    // The spacer takes the remaining width, so whatever follows sits at the trailing end, and the
    // single line keeps a long title from making the caption taller.
    std::vector<View> row{Text(title).lineLimit(1), Spacer(0)};
    if (inUse) {
        row.push_back(EnvironmentReader([](const Environment& env) {
            return Label(QStringLiteral("In Use"), QStringLiteral("checkmark")).font(Font::system(12)).foregroundColor(accent(env)).fixedSize();
        }));
        // An empty function means there is nothing to customize, and the button is left out rather
        // than shown without effect.
        if (customize) {
            row.push_back(tappable(Image::systemName(QStringLiteral("slider.horizontal.3")).foregroundStyle(Color::secondary()).padding(2),
                                   customize, QStringLiteral("Customize…"), QString(), false)
                              .help(QStringLiteral("Customize…")));
        }
    }
    return HStack(VerticalAlignment::center(), 6, row);
}

std::vector<MenuItem> customizeMenuItem(std::function<void()> customize)
{
    // Without an action the list is empty, so a menu can append the result without checking.
    if (!customize) return {};
    MenuItem item;
    item.title = QStringLiteral("Customize…");
    item.action = std::move(customize);
    return {item};
}

View deckPreview(const QString& pickID, const PlayerState& state, const std::optional<QImage>& artwork)
{
    // Theme names are tried first. An identifier that is neither a theme nor a classic look ends
    // up as the plain classic deck.
    if (const auto theme = Theme::named(pickID)) {
        return View(ThemedFace(*theme, state, artwork, View(ControlsRow{theme->palette, state, &asDrawn}))).background(View(WidgetBackground{*theme}));
    }
    const ClassicLook look = json::fromRawValue<ClassicLook>(pickID).value_or(ClassicLook::classic);
    const View face = View(ClassicFace(state, artwork, View(ControlsRow{std::nullopt, state, &asDrawn}))).padding(16).background(View(ClassicBackground{artwork}));
    // The look travels through the environment, set outside the resting wrapper so that both the
    // wrapper and the face within it can read it.
    return classicResting(face, state, artwork).environment(classicLookKey, look);
}

View deckCellPreview(const DeckCellInput& in)
{
    const std::optional<QImage> artwork = in.artwork ? in.artwork : in.lastArtwork;
    PlayerState state = in.state;
    // Marks the cover as belonging to the current track, also when it is the last known cover
    // standing in for a missing one.
    if (artwork) state.artworkTrackID = state.trackID;
    return deckPreview(in.pickID, state, artwork)
        .environment(deckOptions, in.customization.options(in.pickID))
        .environment(artworkColors, in.artworkColors)
        .environment(holdsRecordStill, true);
}

View idleCellPreview(const IdleCellInput& in)
{
    // The state is always "not playing", whatever the player does, and the last cover stands in as
    // artwork.
    return deckPreview(in.selectedID, PlayerState::notPlaying(), in.lastArtwork)
        .environment(deckOptions, in.customization.options(in.selectedID))
        .environment(restingScene, in.scene.value_or(RestingScene(in.style)))
        .environment(albumGlow, in.albumGlow)
        .environment(recentCovers, RecentCovers{in.recentCovers})
        .environment(platterSurface, in.platter)
        .environment(emptyLabelStyle, EmptyLabelStyle::matte)
        .environment(holdsRecordStill, true);
}

// The saved photo mat as it is on disk now; nothing without a store or a saved slipmat. The preview
// is built again at every step of a slider, so the picture is decoded again only when the file changed.
std::optional<SlipmatImage> slipmatImage(const std::optional<SharedStore>& store)
{
    // The store is asked on every call, before the kept picture is considered, so a removed
    // slipmat disappears at once.
    if (!store || !store->loadSlipmat()) return std::nullopt;
    struct Decoded {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    // One entry serves all callers and has no lock, so calls belong on one thread. Two stores used
    // in turn would replace each other's picture and decode every time.
    static Decoded last;
    const QFileInfo file(store->slipmatFileURL());
    if (!file.exists()) return std::nullopt;
    // Path, date and size must all match to reuse the picture. The initial size of -1 matches no
    // real file, so the first call decodes.
    if (file.filePath() != last.path || file.lastModified() != last.modified || file.size() != last.size) {
        QImageReader reader(file.filePath());
        // A failed decode is kept too, as a null image, so a broken file is not read again until
        // it changes.
        last = Decoded{file.filePath(), file.lastModified(), file.size(), reader.read()};
    }
    if (last.image.isNull()) return std::nullopt;
    return SlipmatImage{last.image};
}

View sceneCardPreview(const std::optional<QImage>& card)
{
    // The card stretches to whatever frame the caller gives it; until there is one, a spinner on a
    // grey ground takes its place.
    if (card) return Image(*card).resizable();
    return ZStack({Rectangle().fill(Color::quaternary()), ProgressView().controlSize(ControlSize::small)});
}

}  // namespace GalleryCells
