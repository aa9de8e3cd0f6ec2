// Scene cards: their keys, the memory cache while something holds it and the files on disk, the
// requests served one at a time, and the pass that draws the missing ones a minute after launch.

#include "CardFiles.h"
#include "ScenePreviews.h"

#include "Display/FullScreenPayload.h"
#include "Display/LiveWallpaperLooks.h"
#include "Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {

// Waited twice before a pass: once in startRefreshing() before it looks for missing cards, then
// again in scheduleRefresh().
constexpr double refreshDelay = 60;
constexpr double refreshWidth = 356;

// One writer at a time, off the main thread.
QThreadPool& savers()
{
    // The pool is never deleted, so no destructor waits for it at exit: finishSaving() is what
    // makes sure that queued files are written. With a single thread, two saves of the same card
    // land in the order they were asked.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

}  // namespace

// Only the window and the sun patches look different by the hour, so their keys carry the light of
// that hour; any other scene is its own key.
QString ScenePreviews::cardKey(const QString& scene, const QDateTime& localTime)
{
    const bool window = scene == QStringLiteral("window");
    if (!window && !scene.startsWith(QStringLiteral("sunpatch-"))) return scene;
    const QTime time = localTime.time();
    // Minutes count as a fraction, 14:30 being 14.5, and an invalid time is taken as noon.
    const double hour = time.isValid() ? time.hour() + time.minute() / 60.0 : 12;
    return window ? QStringLiteral("window-") + FullScreenPayload::windowLight(hour)
                  : scene + QLatin1Char('-') + LiveWallpaper::sunPatch(hour);
}

QString ScenePreviews::cardFolder() const
{
    // Converting an infinite or NaN size to an integer is undefined, hence the 0. Fractions are
    // cut off: 320.5 by 200 ends the folder's name in "320x200". As version and size are both in
    // the name, a change of either starts with an empty folder.
    const auto whole = [](double v) { return QString::number(qint64(std::isfinite(v) ? v : 0)); };
    return s_.cardsFolder + QLatin1Char('/') + s_.version + QLatin1Char('-') + whole(s_.cardSize.width()) + QLatin1Char('x') +
           whole(s_.cardSize.height());
}

std::optional<QString> ScenePreviews::cardFile(const QString& key) const
{
    // A key is the builder's or a scene's name for a card, not a path: one that would reach outside
    // the card folder, or name the folder itself, is never read or written.
    if (key.isEmpty() || key == QStringLiteral(".") || key == QStringLiteral("..") || key.contains(QLatin1Char('/')) ||
        key.contains(QChar(u'\0')))
        return std::nullopt;
    return cardFolder() + QLatin1Char('/') + key + QStringLiteral(".heic");
}

std::shared_ptr<void> ScenePreviews::holdCards()
{
    // The int is a mere token and the deleter does the work: copies of the handle share one hold,
    // which ends with the last copy. A handle may outlive the previews, so the deleter checks
    // `life_` before touching them.
    ++cardHolders_;
    std::weak_ptr<int> life = life_;
    return std::shared_ptr<void>(new int(0), [this, life](int* hold) {
        delete hold;
        if (!life.expired()) letGoOfCards();
    });
}

void ScenePreviews::letGoOfCards()
{
    // With two holders the first to leave changes nothing; the last empties the memory cache, and
    // the files stay.
    if (--cardHolders_ > 0) return;
    cache_.clear();
    if (s_.giveBackMemory) s_.giveBackMemory();
}

void ScenePreviews::keep(const QString& key, const QImage& card)
{
    // With no holder nothing is cached, and each image() call reads the file again.
    if (cardHolders_ > 0) cache_[key] = card;
}

std::optional<QImage> ScenePreviews::image(const QString& key)
{
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    const auto file = cardFile(key);
    if (!file) return std::nullopt;
    auto read = CardFiles::read(*file);
    if (!read) return std::nullopt;
    // Set before keep(), so that the cached copy has the ratio too: at a ratio of 2, 712 pixels
    // show as 356 points.
    read->setDevicePixelRatio(s_.pixelRatio);
    keep(key, *read);
    return read;
}

std::optional<QImage> ScenePreviews::storedCard(const QString& scene)
{
    if (auto card = image(cardKey(scene))) return card;
    if (scene != QStringLiteral("window") && !scene.startsWith(QStringLiteral("sunpatch-"))) return std::nullopt;
    // Between renders, the card of another hour rather than none.
    const QString prefix = scene + QLatin1Char('-');
    std::optional<QFileInfo> newest;
    for (const QFileInfo& entry : QDir(cardFolder()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // The dash in the prefix keeps out a scene whose name merely begins with this one's.
        if (!entry.fileName().startsWith(prefix)) continue;
        if (!newest || entry.lastModified() > newest->lastModified()) newest = entry;
    }
    if (!newest) return std::nullopt;
    // completeBaseName() drops only the last suffix, which gives back the key that cardFile()
    // added ".heic" to, even if it has dots.
    return image(newest->completeBaseName());
}

void ScenePreviews::card(const QString& scene, double width, ImageDone done)
{
    card(scene, cardKey(scene), LiveWallpaper::Custom(), std::nullopt, s_.cardSize, width, std::move(done));
}

void ScenePreviews::card(const QString& scene, const QString& key, const LiveWallpaper::Custom& custom,
                         const std::optional<LiveWallpaper::Insets>& insets, const QSizeF& size, double width, ImageDone done)
{
    // A card already there is answered before this call returns, so callers must be ready for
    // `done` to run at once.
    if (auto found = image(key)) return done(found);
    const Request request{scene, custom, insets, size, 1.0, width};
    // Each path through the job calls `next` after `done`; a path that left it out would hold up
    // the cards waiting behind.
    enqueue(cardJobs_, cardBusy_, Job{[this, request, key, done](std::function<void()> next) {
        // A card asked twice is drawn once: the second request finds the first one's card.
        if (auto found = image(key)) {
            done(found);
            return next();
        }
        renderCard(request, key, [done, next](std::optional<QImage> card) {
            done(std::move(card));
            next();
        });
    }});
}

void ScenePreviews::renderCard(const Request& request, const QString& key, ImageDone done)
{
    if (const auto it = cache_.find(key); it != cache_.end()) return done(it->second);
    std::weak_ptr<int> life = life_;
    s_.pages->card(request, [this, life, key, done](std::optional<PreviewPages::Card> card) {
        // When the previews are gone nobody is answered, as `this` can no longer be used.
        if (life.expired()) return;
        if (!card) return done(std::nullopt);
        // Kept and saved before `done`, which takes the image away by move.
        keep(key, card->image);
        save(card->file, key);
        done(std::move(card->image));
    });
}

void ScenePreviews::save(const QByteArray& encoded, const QString& key)
{
    const auto file = cardFile(key);
    if (!file) return;  // kept in memory only
    // Runs on the saver's thread, perhaps after the previews are gone, so it captures copies and
    // never `this`.
    savers().start([encoded, key, path = *file, folder = cardFolder(), version = s_.version] {
        CardFiles::prepareFolder(folder, version);
        if (CardFiles::write(encoded, path) == CardFiles::Written::failed)
            Logger::latency().error("Couldn't save the %{public}s scene's preview", key);
    });
}

void ScenePreviews::finishSaving() { savers().waitForDone(); }

QStringList ScenePreviews::missingScenes()
{
    QStringList missing;
    for (const auto& [id, name] : FullScreenPayload::sceneNames()) {
        // The key is that of the present hour, so a window card from another hour does not count,
        // though storedCard() would still show it.
        const QString key = cardKey(id);
        if (cache_.count(key)) continue;
        const auto file = cardFile(key);
        if (file && QFileInfo::exists(*file)) continue;
        missing << id;
    }
    return missing;
}

void ScenePreviews::startRefreshing()
{
    std::weak_ptr<int> life = life_;
    s_.clock->schedule(refreshDelay, [this, life] {
        if (life.expired()) return;
        if (!missingScenes().isEmpty()) scheduleRefresh();
    });
}

void ScenePreviews::scheduleRefresh()
{
    std::weak_ptr<int> life = life_;
    refresher_ = s_.clock->schedule(refreshDelay, [this, life] {
        if (!life.expired()) refresh();
    });
}

void ScenePreviews::refresh()
{
    // In Low Power Mode the pass waits and is offered again later.
    if (s_.lowPower && s_.lowPower()) return scheduleRefresh();
    refreshEach(missingScenes());
}

void ScenePreviews::refreshEach(QStringList scenes)
{
    if (scenes.isEmpty()) {
        refresher_ = 0;
        return;
    }
    const QString scene = scenes.takeFirst();
    std::weak_ptr<int> life = life_;
    // The next scene is asked for only when this one is answered, so other requests can get in
    // between. The result is ignored: a scene that failed is passed over, not tried again in this
    // pass.
    card(scene, refreshWidth, [this, life, scenes](std::optional<QImage>) {
        if (!life.expired()) refreshEach(scenes);
    });
}
