// What the builder asks the off-screen renderer to draw, and when: the preview at the sharpness its
// size needs, the look thumbnails, and the keys their stored cards are found under.

#include "Awaiting.h"
#include "ThumbnailChain.h"
#include "WallpaperBuilder.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <cmath>
#include <unordered_map>

using LiveWallpaper::BuilderItem;
using LiveWallpaper::Preset;

namespace {

// The settings are kept beside the digest so that a design edited under the same id is noticed and
// digested again.
struct RememberedDigest {
    LiveWallpaper::Custom custom;
    QString digest;
};

// Per preset or design id, for the program's life: a key is asked for at every look card.
std::unordered_map<QString, RememberedDigest>& rememberedDigests()
{
    static std::unordered_map<QString, RememberedDigest> digests;
    return digests;
}

// Reuses the remembered digest only while the settings are still equal to those it was made from.
// A new digest replaces the old one under that id, so the table holds one entry per id however
// often a design changes.
QString customDigest(const Preset& preset)
{
    auto& remembered = rememberedDigests();
    if (const auto it = remembered.find(preset.id); it != remembered.end() && it->second.custom == preset.custom)
        return it->second.digest;
    QString digest;
    // A JSON object's keys are written sorted, so equal settings always give equal bytes.
    if (const auto json = preset.custom.toJson())
        digest = WallpaperBuilder::shortDigest(QJsonDocument(*json).toJson(QJsonDocument::Compact));
    remembered[preset.id] = {preset.custom, digest};
    return digest;
}

// Drops the fraction towards zero, so 1512.9 becomes "1512" and the key never holds a decimal
// point.
QString whole(double v) { return QString::number(qint64(std::trunc(v))); }

// The picture part that shows a section; none for Looks and Lamp.
std::optional<WallpaperParts::Part> partOf(BuilderItem item)
{
    switch (item) {
    case BuilderItem::background: return WallpaperParts::Part::background;
    case BuilderItem::mat: return WallpaperParts::Part::mat;
    case BuilderItem::record: return WallpaperParts::Part::record;
    case BuilderItem::turntable: return WallpaperParts::Part::turntable;
    case BuilderItem::looks:
    case BuilderItem::lamp: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Keeps the first 8 bytes of the hash, which makes 16 hexadecimal characters.
QString WallpaperBuilder::shortDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(8).toHex());
}

// Everything that changes the card's picture goes into the key, so a change gives a new key
// instead of a stale card. A preset "a" on a 1512 by 982 screen with a top inset of 37 gives
// "a-1512x982-", the digest, then "-37,0,0,0", in the order top, right, bottom, left.
QString WallpaperBuilder::drawingKey(const Preset& preset, const Display& display)
{
    const auto& i = display.insets;
    return preset.id + "-" + whole(display.size.width()) + "x" + whole(display.size.height()) + "-" + customDigest(preset) +
           "-" + whole(i.top) + "," + whole(i.right) + "," + whole(i.bottom) + "," + whole(i.left);
}

double WallpaperBuilder::sharpness() const
{
    const Display& d = display();
    // How many pixels the preview has for each point of the screen's width. With 1000 preview
    // points, a scale of 2 and a screen 1440 wide this is about 1.39; the last step rounds it up
    // to the next quarter, 1.5. Rounding in steps means that a slight resize mostly keeps the same
    // value and needs no new drawing.
    const double v = previewPoints() * d.scale / std::max(1.0, d.size.width());
    const double x = v >= 1 ? std::min(v, d.scale) : std::min(1.0, d.scale);
    return std::ceil(x * 4) / 4;
}

std::optional<WallpaperBuilder::Drawn> WallpaperBuilder::wantedDrawn() const
{
    const Display& d = display();
    // A look being tried out comes first, even during a drag or pinch. Otherwise a drag or pinch
    // asks for no drawing at all, and the picture on show stays until the gesture ends.
    if (const auto& trial = previewingPreset()) return Drawn{Pick{trial->look, trial->custom}, d.insets, d.size};
    if (dragStart() || pinchStart()) return std::nullopt;
    return Drawn{pick(), d.insets, d.size};
}

WallpaperBuilder::Wanted WallpaperBuilder::wanted() const { return Wanted{wantedDrawn(), sharpness()}; }

views::AsyncTask WallpaperBuilder::drawPreview(views::TaskContext task)
{
    // The builder can be gone by the time a wait ends. This weak pointer tells, and it has to be
    // checked after each wait before any member is touched.
    const std::weak_ptr<int> life = life_;
    const double sharp = sharpness();
    const auto want = wantedDrawn();
    if (!want) co_return;
    if (want == drawn() && drawnSharpness() == sharp) co_return;
    // While something is being moved, or when only the preview's size changed, each change restarts
    // the wait, so only the last of a quick run of changes is drawn.
    const bool waits = drawn() && (interactionStartDraft() || *want == *drawn());
    if (waits && !co_await task.sleep(previewWait)) co_return;
    if (life.expired()) co_return;

    const Display d = display();
    const auto renderer = services_.renderer;
    auto result = co_await Awaiting<std::optional<BuilderDrawing>>([&](auto done) {
        // The width asked for follows the sharpness: a screen 1440 wide at scale 2 and sharpness
        // 1.5 gives 1440 * 1.5 / 2 = 1080, and a sharpness equal to the scale gives the full 1440.
        renderer->builderDrawing(want->pick.look, want->pick.custom, want->insets, want->screen,
                                 d.size.width() * sharp / d.scale, sharp, std::move(done));
    });
    // A cancelled or failed drawing changes nothing, so the last good picture stays along with the
    // parts that belong to it.
    if (task.isCancelled() || life.expired() || !result) co_return;
    // These four are set with no wait between them, because hit testing relies on the parts and
    // the description matching the picture on show.
    drawing.set(BuilderImage{result->image});
    drawingParts.set(result->parts);
    drawn.set(want);
    drawnSharpness.set(sharp);
}

// Names what the thumbnails depend on: the insets and screen of the drawing on show, and which
// designs there are. The picked look is left out, so a new pick on the same screen does not change
// it.
QStringList WallpaperBuilder::thumbnailTaskID() const
{
    QStringList id;
    if (const auto& d = drawn()) {
        const auto& i = d->insets;
        id << QStringLiteral("%1,%2,%3,%4-%5x%6").arg(i.top).arg(i.right).arg(i.bottom).arg(i.left)
                  .arg(d->screen.width()).arg(d->screen.height());
    } else {
        id << QString();
    }
    for (const auto& design : designs()) id << design.id;
    return id;
}

views::AsyncTask WallpaperBuilder::drawThumbnails(views::TaskContext task)
{
    const std::weak_ptr<int> life = life_;
    // Thumbnails wait for the first preview drawing, and take their screen and insets from it and
    // not from the current display.
    if (!drawn()) co_return;
    const Drawn target = *drawn();
    Display screen = display();
    screen.size = target.screen;
    screen.insets = target.insets;

    std::vector<Preset> items = LiveWallpaper::presets();
    for (const auto& design : designs()) items.push_back(design.preset());
    const auto renderer = services_.renderer;

    for (const Preset& item : items) {
        const QString key = drawingKey(item, screen);
        if (task.isCancelled() || life.expired()) co_return;
        // A card that is already shown, or that the renderer has stored, is passed over; one the
        // renderer still holds as an image is taken over without a new drawing.
        if (thumbnails().contains(key)) continue;
        if (renderer->storedCard(key)) continue;
        if (auto cached = renderer->image(key)) {
            auto all = thumbnails();
            all[key] = BuilderImage{*cached};
            thumbnails.set(std::move(all));
            continue;
        }
        // A drawing once started is awaited and kept even when the task is cancelled meanwhile; the
        // cancellation takes effect at the next item.
        auto image = co_await Awaiting<std::optional<QImage>>([&](auto done) {
            // The chain may start this drawing much later, so the callback holds copies of all it
            // needs.
            ThumbnailChain::shared().run(
                [renderer, key, item, target](ThumbnailChain::Done answer) {
                    renderer->thumbnail(key, item.look, item.custom, target.insets, target.screen, thumbnailWidth,
                                        std::move(answer));
                },
                std::move(done));
        });
        if (life.expired()) co_return;
        // Read again after the wait, since other cards may have been added meanwhile. A failed
        // drawing leaves no entry, so a later run can try it again.
        auto all = thumbnails();
        if (image)
            all[key] = BuilderImage{*image};
        else
            all.erase(key);
        thumbnails.set(std::move(all));
    }
}

void WallpaperBuilder::itemChanged(BuilderItem item)
{
    if (selectedFromPreview()) {
        const auto selected = previewParts.selectedPart();
        // Picking a part on the preview also switches the section, and that switch must not undo
        // the pick. The arm is shown in the turntable's section, so it counts as a match there.
        // The check for a selected part comes first because Looks and Lamp have no part, and two
        // empty values would compare equal.
        const bool matches = selected && (selected == partOf(item) ||
                                          (item == BuilderItem::turntable && selected == WallpaperParts::Part::arm));
        if (matches) return;
        selectedFromPreview.set(false);
    }
    outlinePart(item);
}

void WallpaperBuilder::outlinePart(BuilderItem item)
{
    // Stops the previous outline's timer, which could otherwise clear the new outline too early if
    // both mark the same part.
    outlineTask_.cancel();
    const auto part = partOf(item);
    if (!part) {
        previewParts.selectedPart.set(std::nullopt);
        return;
    }
    previewParts.selectedPart.set(part);
    const std::weak_ptr<int> life = life_;
    outlineTask_ = views::TaskHandle::start(services_.clock, [this, life, part](views::TaskContext t) -> views::AsyncTask {
        if (!co_await t.sleep(outlineSeconds) || life.expired()) co_return;
        // Clears only the outline this timer was started for: another part, or the same one picked
        // on the preview meanwhile, stays selected.
        if (previewParts.selectedPart() == part && !selectedFromPreview()) previewParts.selectedPart.set(std::nullopt);
    });
}
