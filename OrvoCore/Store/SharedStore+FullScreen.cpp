/*
 * Gathers what the full-screen display shows from the files of the shared folder into one payload.
 * The player state comes first, since it decides whether a cover and album notes are looked up;
 * scene and deck options are added independently of it.
 */
#include "Store/SharedStore.h"

#include "Display/FullScreenPayload.h"
#include "Store/StoreFiles.h"

#include <QStringDecoder>

namespace {

const QString kSceneFile = QStringLiteral("fullscreen-scene.txt");

}  // namespace

std::optional<QString> SharedStore::loadFullScreenScene() const
{
    const auto bytes = storefiles::readAll(fileURL(kSceneFile));
    if (!bytes) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Converting to `QString` here runs the decoder, so `hasError` below speaks for the whole
    // text; invalid UTF-8 gives no scene.
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) return std::nullopt;
    return text.trimmed();
}

std::expected<void, QString> SharedStore::saveFullScreenScene(const QString& scene) const
{
    return AtomicFile::write(fileURL(kSceneFile), scene.toUtf8());
}

FullScreenPayload SharedStore::screenSaverPayload(bool hostRunning, bool reduceMotion, Date /*now*/) const
{
    PlayerState state = load().value_or(PlayerState::notPlaying());
    // The state is replaced before cover and notes are chosen, so these follow the replaced state
    // and not the last saved song.
    if (!hostRunning || hostQuit()) state = PlayerState::notPlaying();

    std::optional<QByteArray> cover;
    // The cover is used only if it was saved for this very track. The first test matters because
    // two empty ids would compare equal.
    if (state.trackID && state.artworkTrackID == state.trackID) cover = storefiles::readAll(artworkFileURL());

    std::optional<AlbumNotes> notes;
    if (state.album) notes = cachedAlbumNotes(state.artist, *state.album);

    std::vector<ArtworkColor> colors;
    std::optional<QString> artwork, artworkID;
    if (cover) {
        // Colours are loaded only along with a cover, so those of another track's cover don't
        // reach the payload.
        colors = loadArtworkColors();
        artwork = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(cover->toBase64());
        artworkID = *state.trackID + QStringLiteral("@300");
    }

    const QString scene = loadFullScreenScene().value_or(FullScreenPayload::defaultScene());
    return FullScreenPayload(state, notes, colors, artwork, artworkID, scene, reduceMotion,
                             loadDeckOptions().spinPeriod, std::nullopt, std::nullopt);
}
