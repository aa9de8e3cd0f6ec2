/*
 * Collects from the shared store what a share card shows. ShareContent::load reads the theme and
 * its options first, because they decide which cover file is opened, then settles which song the
 * card is about. If there is no song to share it returns nothing; other missing pieces fall back
 * to defaults or stay empty.
 */
#include "ShareContent.h"

#include "Display/ShareFormat.h"
#include "Slipmat/Slipmat.h"

#include <ImageIO.h>

#include <QFile>

namespace {

const QString fallbackThemeID = QStringLiteral("walnutBare");
// Far above any cover the main program writes; a larger file is no cover of ours.
constexpr std::int64_t maxCoverPixels = 4096LL * 4096LL;

std::optional<QImage> decodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A missing, unreadable or undecodable file all come back as no picture, which load treats as
    // having no cover.
    auto image = imaging::decodeImage(file.readAll(), maxCoverPixels);
    if (!image || image->isNull()) return std::nullopt;
    return *image;
}

}  // namespace

ShareContent::ShareContent() = default;
ShareContent::ShareContent(const ShareContent&) = default;
ShareContent::ShareContent(ShareContent&&) noexcept = default;
ShareContent& ShareContent::operator=(const ShareContent&) = default;
ShareContent& ShareContent::operator=(ShareContent&&) noexcept = default;
ShareContent::~ShareContent() = default;

std::optional<ShareContent> ShareContent::load(const SharedStore& from, Date now)
{
    const QString themeID = from.loadThemeID().value_or(fallbackThemeID);
    const DeckCustomization::Options options = from.loadCustomization().options(themeID);
    std::optional<QImage> artwork = decodeFile(from.shareArtworkFileURL(options.finish));
    const PlayerState current = from.load().value_or(PlayerState::notPlaying());
    const std::optional<LastPlayed> lastPlayed = from.loadLastPlayed();

    // The cover file belongs to the song shown: the current song's, or the last played one's when
    // the state records it as the cover's track (both absent counts as the same).
    bool hasArtworkFile = false;
    if (artwork) {
        if (current.trackID) {
            hasArtworkFile = true;
        } else {
            const std::optional<QString> lastID = lastPlayed ? std::optional<QString>(lastPlayed->trackID) : std::nullopt;
            // With no current track, a last played "A" matches a recorded cover track "A" but not
            // "B".
            hasArtworkFile = lastID == current.artworkTrackID;
        }
    }
    std::optional<PlayerState> state = forSharing(current, lastPlayed, hasArtworkFile, now);
    if (!state) return std::nullopt;

    ShareContent content;
    content.theme = Theme::named(themeID);
    content.options = options;
    content.artwork = std::move(artwork);
    content.state = std::move(*state);
    if (from.loadSlipmat()) {
        // A theme ID without a named theme leaves content.theme empty, so the mat takes the
        // neutral colours.
        const Slipmat::Duotone duotone = content.theme ? content.theme->slipmatDuotone() : Slipmat::neutralDuotone();
        const QImage mat = from.renderSlipmat(Slipmat::shareSide, duotone);
        // A mat that could not be rendered leaves the slipmat unset, and the card is still made.
        if (!mat.isNull()) content.slipmat = mat;
    }
    // An ID that is not one of the classic looks falls back to classic.
    content.classicLook = json::fromRawValue<ClassicLook>(themeID).value_or(ClassicLook::classic);
    // The cover's colours are loaded only without a named theme or with the album art finish;
    // otherwise they stay unset.
    if (!content.theme || options.finish == RecordFinish::albumArt) content.artworkColors = from.loadArtworkColors();
    return content;
}
