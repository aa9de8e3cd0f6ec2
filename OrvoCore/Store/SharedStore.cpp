/*
 * Locates the shared folder and keeps the player state, the chosen theme and the cover files in
 * it. Both appGroup overloads end in a store that holds just the folder path, so nothing is cached
 * and each load reads the disk again. State and theme pass through storefiles as whole JSON
 * documents, while covers are written as raw bytes. The cover ties these together: saveArtwork
 * reads the state first, writes the pictures and then saves the state with the cover's track in
 * it.
 */
#include "Store/SharedStore.h"

#include "AppGroup.h"
#include "AtomicFile.h"
#include "Bundle.h"
#include "Store/StoreFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString kStateFile = QStringLiteral("state.json");
const QString kThemeFile = QStringLiteral("theme.json");
const QString kLegacyThemeFile = QStringLiteral("theme.txt");

// The whole content of "theme.json".
struct SavedTheme {
    QString id;

    static json::Result<SavedTheme> fromJson(const QJsonValue& value, const QString& path)
    {
        auto r = json::ObjectReader::of(value, path);
        SavedTheme t;
        t.id = r.required<QString>(QStringLiteral("id"));
        return r.finish(t);
    }
    json::Result<QJsonObject> toJson() const { return json::ObjectWriter().set(QStringLiteral("id"), id).result(); }
};

}  // namespace

// ---- Finding the folder ----

std::optional<SharedStore> SharedStore::appGroup(const Bundle& bundle)
{
    // Evaluated once per process; a test host returns before the bundle is asked for anything.
    static const bool testHost = Bundle::isTestHost();
    if (testHost) return std::nullopt;
    return appGroup(bundle.objectForInfoDictionaryKey(appGroupInfoKey()));
}

std::optional<SharedStore> SharedStore::appGroup(const QVariant& groupIdentifier)
{
    // The type is tested because toString() would convert other values: a number 42 would become
    // the identifier "42". An invalid variant, as from an absent key, stops here too.
    if (groupIdentifier.metaType().id() != QMetaType::QString) return std::nullopt;
    const auto folder = AppGroup::ensureContainer(groupIdentifier.toString());
    if (!folder) return std::nullopt;
    return SharedStore(*folder);
}

// ---- "state.json" ----

std::optional<PlayerState> SharedStore::load() const { return storefiles::readDocument<PlayerState>(fileURL(kStateFile)); }

std::expected<void, QString> SharedStore::save(const PlayerState& state) const
{
    return storefiles::writeDocument(fileURL(kStateFile), state);
}

// ---- The chosen theme ----

std::optional<QString> SharedStore::loadThemeID() const
{
    // A "theme.json" that exists but does not decode also falls through to the older text file,
    // which saveThemeID leaves in place.
    if (const auto theme = storefiles::readDocument<SavedTheme>(fileURL(kThemeFile))) return theme->id;
    const auto bytes = storefiles::readAll(fileURL(kLegacyThemeFile));
    if (!bytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(*bytes);
    // The error flag is meaningful only after the conversion above has run. Invalid bytes would
    // otherwise come back as replacement characters inside an id. An empty file is no error and
    // gives an empty id, not nothing.
    if (utf8.hasError()) return std::nullopt;
    return text.trimmed();
}

std::expected<void, QString> SharedStore::saveThemeID(const QString& themeID) const
{
    return storefiles::writeDocument(fileURL(kThemeFile), SavedTheme{themeID});
}

// ---- The cover ----

std::expected<bool, QString> SharedStore::saveArtwork(const QByteArray& data, const std::optional<QByteArray>& large,
                                                      const QString& forTrackID) const
{
    std::optional<PlayerState> state = load();
    // The cover of a track that is no longer current is dropped, not stored.
    if (!state || !state->trackID || *state->trackID != forTrackID) return false;

    if (auto written = AtomicFile::write(artworkFileURL(), data); !written) return std::unexpected(written.error());
    if (large) {
        if (auto written = AtomicFile::write(largeArtworkFileURL(), *large); !written) return std::unexpected(written.error());
    } else {
        QFile::remove(largeArtworkFileURL());  // a larger cover never outlives its track
    }

    // Set only after the picture files are dealt with, so a failed write returns before the state
    // can name this track's cover.
    state->artworkTrackID = forTrackID;
    if (auto saved = save(*state); !saved) return std::unexpected(saved.error());
    return true;
}

QString SharedStore::shareArtworkFileURL(RecordFinish finish) const
{
    // A picture disc without a larger file falls back to the ordinary path, which is returned
    // without checking that it exists.
    if (finish == RecordFinish::pictureDisc && QFileInfo::exists(largeArtworkFileURL())) return largeArtworkFileURL();
    return artworkFileURL();
}
