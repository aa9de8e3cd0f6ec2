/*
 * Holds the gallery window's state and carries out its actions against the shared store and the
 * user defaults. Saving a theme, scene, platter or customisation compares with the store first,
 * then writes, then updates the field in memory; noteDeckChange() tells the widgets and notify()
 * the window. reload() rebuilds the fields from the store once appeared() has set the sidebar.
 * Services left empty are skipped. Callbacks that may come late hold a weak pointer to alive_, and
 * card requests also a run number, so an answer that no longer applies is dropped.
 */
#include "GalleryModel.h"

#include "GalleryLayout.h"

#include "Display/FullScreenPayload.h"
#include "Logger.h"
#include "Notes/Singles.h"
#include "Artwork/LastPlayed.h"
#include "Slipmat/Slipmat.h"
#include "UserDefaults.h"

#include <QFile>
#include <QUrl>

namespace {


// A file that can't be opened gives nothing, while an empty one gives an empty array, so a value
// doesn't mean that the bytes decode.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

std::optional<QImage> imageAt(const QString& path)
{
    QImage image(path);
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

GalleryModel::GalleryModel(GalleryServices services) : s_(std::move(services)), state_(sampleState())
{
    // Assigned directly, because setColumnVisibility() would store this starting value as if it
    // were a choice.
    columnVisibility_ = initialVisibility();
    if (s_.holdSceneCards) cardsHeld_ = s_.holdSceneCards();
}

GalleryModel::~GalleryModel()
{
    *alive_ = false;
    // The clock is shared and can outlive the model. The reload is dropped here, while
    // disappeared() runs it at once.
    if (trailingReload_ && s_.clock) s_.clock->cancel(*trailingReload_);
}

const PlayerState& GalleryModel::sampleState()
{
    static const PlayerState sample = [] {
        PlayerState s = PlayerState::notPlaying();
        s.trackID = QStringLiteral("sample");
        s.title = QStringLiteral("Linden Street Lullaby");
        s.artist = QStringLiteral("The Pale Orchard");
        s.isPlaying = true;
        return s;
    }();
    return sample;
}

// Runs the handler on the caller's stack, so the fields must be consistent before the call.
void GalleryModel::notify()
{
    if (changed_) changed_();
}

// ---- User defaults ----

std::optional<bool> GalleryModel::storedBool(const QString& key) const
{
    // Absent is kept apart from false, because wallpaperRule() and initialVisibility() treat a
    // choice never made differently from a refusal.
    if (!s_.defaults) return std::nullopt;
    const QVariant v = s_.defaults->objectForKey(key);
    // Only a Boolean counts; anything else stored there reads as absent.
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

bool GalleryModel::defaultBool(const QString& key, bool fallback) const { return storedBool(key).value_or(fallback); }

QString GalleryModel::shelf() const
{
    const auto v = s_.defaults ? s_.defaults->stringForKey(shelfKey()) : std::nullopt;
    return v.value_or(QStringLiteral("all"));
}

void GalleryModel::setShelf(const QString& value)
{
    // Read before the write, since the branches below need the shelf being left.
    const QString old = shelf();
    if (old == value) return;
    if (s_.defaults) (void)s_.defaults->set(value, shelfKey());
    // The new shelf is stored by now, so setColumnVisibility() files the result under the key of
    // the shelf being entered. A move between two turntable filters takes neither branch and
    // leaves the sidebar alone.
    if (value == QLatin1StringView("wallpaper")) {
        wallpaperRule();
    } else if (old == QLatin1StringView("wallpaper")) {
        setColumnVisibility(windowWidth_ < GalleryLayout::narrowWidth || !sidebarShown() ? ColumnVisibility::detailOnly : ColumnVisibility::all);
    }
    notify();
    loadSceneCards();
}

bool GalleryModel::sidebarShown() const { return defaultBool(sidebarShownKey(), true); }
bool GalleryModel::showsSong() const { return defaultBool(showsSongKey(), true); }

void GalleryModel::setShowsSong(bool on)
{
    if (showsSong() == on) return;
    if (s_.defaults) (void)s_.defaults->set(on, showsSongKey());
    reload();
}

bool GalleryModel::feedbackDone() const { return defaultBool(feedbackAskDoneKey(), false); }

QString GalleryModel::fullScreenScene() const
{
    const auto v = s_.defaults ? s_.defaults->stringForKey(fullScreenSceneKey()) : std::nullopt;
    return v.value_or(QStringLiteral("colorfield"));
}

void GalleryModel::setFullScreenScene(const QString& scene)
{
    if (s_.defaults) (void)s_.defaults->set(scene, fullScreenSceneKey());
    notify();
}

bool GalleryModel::wallpaperOn() const { return defaultBool(liveWallpaperOnKey(), false); }

void GalleryModel::toggleSuitsWallpaper()
{
    suitsWallpaper_ = !suitsWallpaper_;
    notify();
}

void GalleryModel::setWallpaper(std::optional<Wallpaper> wallpaper)
{
    wallpaper_ = std::move(wallpaper);
    notify();
}

// ---- Shelves ----

bool GalleryModel::showsTurntables() const
{
    const QString s = shelf();
    // Rules out the three other shelves, so a filter's name or an unknown value counts as
    // turntables.
    return s != QLatin1StringView("resting") && s != QLatin1StringView("fullscreen") && s != QLatin1StringView("wallpaper");
}

QString GalleryModel::shelfTitle() const
{
    const QString s = shelf();
    if (s == QLatin1StringView("resting")) return QStringLiteral("When Idle");
    if (s == QLatin1StringView("fullscreen")) return QStringLiteral("Full Screen");
    if (s == QLatin1StringView("wallpaper")) return QStringLiteral("Wallpaper");
    return QStringLiteral("Turntables");
}

QString GalleryModel::shelfSelection() const { return showsTurntables() ? QStringLiteral("all") : shelf(); }

void GalleryModel::chooseShelfRow(const QString& tag) { setShelf(tag); }

const std::vector<Theme>& GalleryModel::themes() const
{
    if (s_.themes) return s_.themes();
    return Theme::available();
}

QStringList GalleryModel::deckIDs() const
{
    return GalleryPicks::ordered(GalleryPicks::picks(GalleryPicks::category(shelf()), themes()), activeRanking());
}

std::vector<GalleryPicks::Chip> GalleryModel::chips() const { return GalleryPicks::chips(shelf(), themes()); }

const std::vector<WallpaperMatch::Ranking>* GalleryModel::activeRanking() const
{
    // The pointer returned leads into wallpaper_, so it must not be kept past the next
    // setWallpaper().
    if (!suitsWallpaper_ || !showsTurntables() || !wallpaper_) return nullptr;
    return &wallpaper_->ranking;
}

QString GalleryModel::title(const QString& pickID) const { return GalleryPicks::title(pickID, themes()); }
QString GalleryModel::sceneInUse() const { return GalleryPicks::sceneInUse(fullScreenScene()); }
RestingDeck GalleryModel::restingDeck() const { return GalleryPicks::restingDeck(selectedID_, themes()); }
bool GalleryModel::isInUse(RestingStyle style) const { return RestingScene(style) == restingScene_; }

std::optional<QString> GalleryModel::availabilityNote(RestingStyle style) const
{
    if (::isAvailable(style, restingDeck())) return std::nullopt;
    // Without the :: the name would find this member instead of the free function.
    return ::availabilityNote(style);
}

bool GalleryModel::ownSceneInUse() const { return !restingScene_.matchingPreset().has_value(); }
bool GalleryModel::showsPlatterPicker() const { return restingScene_.onRecord == RestingScene::OnRecord::away; }

// Can show from day 7, a week before checkFeedbackAsk() may raise the alert. Without a first-use
// date the count is 0 and the card stays hidden.
bool GalleryModel::showsFeedbackCard() const
{
    // The ask's mark is read both as the window holds it and as the defaults hold it now.
    return !feedbackDone() && !(s_.defaults && s_.defaults->boolForKey(feedbackAskDoneKey())) && feedbackDaysSinceFirstUse() >= 7;
}

double GalleryModel::sceneCardHeight() const
{
    return GalleryLayout::sceneCardHeight(s_.mainScreenSize ? s_.mainScreenSize() : QSizeF(1440, 900));
}

// ---- Measures and the sidebar ----

int GalleryModel::columns() const { return GalleryLayout::columns(windowWidth_); }
double GalleryModel::cellScale() const { return GalleryLayout::cellScale(gridWidth_, windowWidth_); }

void GalleryModel::setGridWidth(double width)
{
    // A repeated measure stops here, so a redraw that reports the same width doesn't set off
    // another.
    if (gridWidth_ == width) return;
    gridWidth_ = width;
    notify();
}

void GalleryModel::setWindowWidth(double width)
{
    const double previous = windowWidth_;
    if (previous == width) return;
    // Stored before the rules run, because setColumnVisibility() reads it: the hide on shrinking
    // below 900 is then taken as automatic and not saved.
    windowWidth_ = width;
    const bool narrow = width < GalleryLayout::narrowWidth;
    // Only crossing 900 acts. From 1040 to 880 the sidebar hides and from 880 to 920 the shelf's
    // rule applies again, while 880 to 860 leaves alone a sidebar opened by hand.
    if (narrow != (previous < GalleryLayout::narrowWidth)) {
        if (narrow) setColumnVisibility(ColumnVisibility::detailOnly);
        else if (shelf() == QLatin1StringView("wallpaper")) wallpaperRule();
        else applyRemembered();
    }
    notify();
}

void GalleryModel::setColumnVisibility(ColumnVisibility visibility)
{
    if (columnVisibility_ == visibility) return;
    columnVisibility_ = visibility;
    // Below the narrow width the sidebar hides by itself, and that must not overwrite the choice.
    if (windowWidth_ >= GalleryLayout::narrowWidth && s_.defaults) {
        const bool shown = visibility != ColumnVisibility::detailOnly;
        (void)s_.defaults->set(shown, shelf() == QLatin1StringView("wallpaper") ? wallpaperSidebarShownKey() : sidebarShownKey());
    }
    notify();
}

void GalleryModel::applyRemembered()
{
    setColumnVisibility(windowWidth_ < GalleryLayout::narrowWidth || !sidebarShown() ? ColumnVisibility::detailOnly : ColumnVisibility::all);
}

void GalleryModel::wallpaperRule()
{
    // A stored choice decides from 900 up. Without one the width alone does: 1400 hides the
    // sidebar and 1600 shows it.
    if (const auto d = storedBool(wallpaperSidebarShownKey())) {
        setColumnVisibility(windowWidth_ < GalleryLayout::narrowWidth || !*d ? ColumnVisibility::detailOnly : ColumnVisibility::all);
    } else {
        setColumnVisibility(windowWidth_ < GalleryLayout::wallpaperSidebarWidth ? ColumnVisibility::detailOnly : ColumnVisibility::all);
    }
}

ColumnVisibility GalleryModel::initialVisibility() const
{
    // An absent value equals neither true nor false, so the Wallpaper shelf starts hidden unless
    // "shown" was stored, and the others start shown unless "hidden" was. The width plays no part
    // until appeared() applies the full rule.
    if (shelf() == QLatin1StringView("wallpaper"))
        return storedBool(wallpaperSidebarShownKey()) == true ? ColumnVisibility::all : ColumnVisibility::detailOnly;
    return storedBool(sidebarShownKey()) == false ? ColumnVisibility::detailOnly : ColumnVisibility::all;
}

// ---- Picks and saves ----

void GalleryModel::apply(const QString& themeID)
{
    // Compared with the store and not with selectedID_, which can lag behind it. An ID already
    // saved only brings the field into line, without reloading the widgets.
    const QString current = s_.store ? s_.store->loadThemeID().value_or(GalleryPicks::savedDefault()) : GalleryPicks::savedDefault();
    if (current == themeID) {
        selectedID_ = themeID;
        notify();
        return;
    }
    if (s_.store) {
        if (const auto saved = s_.store->saveThemeID(themeID); !saved) {
            // A failed save leaves selectedID_ and the widgets as they were, so the window doesn't
            // show a pick that isn't stored.
            Logger::latency().error("Couldn't save theme: %s", saved.error());
            return;
        }
        (void)s_.store->refreshEtching(s_.store->loadDeckOptions());
    }
    selectedID_ = themeID;
    rewriteState();
    if (s_.store) {
        // Reads the theme back from the store; an ID that matches no theme gets the neutral tones.
        const auto theme = Theme::named(s_.store->loadThemeID().value_or(GalleryPicks::savedDefault()), themes());
        (void)s_.store->retoneSlipmat(theme ? theme->slipmatDuotone() : Slipmat::neutralDuotone());
    }
    // Comes after the store writes above, so widgets that reload at once can find the new theme,
    // state and slipmat.
    noteDeckChange();
    notify();
}

// True only when the scene differed and the change was told. False means an equal scene or a
// failed save, and useBuiltScene() relies on it to know whether the platter's change must still be
// told.
bool GalleryModel::saveScene(const RestingScene& scene)
{
    const RestingScene current = s_.store ? s_.store->loadRestingScene() : RestingScene::plain();
    if (current == scene) {
        restingScene_ = scene;
        notify();
        return false;
    }
    if (s_.store) {
        if (const auto saved = s_.store->saveRestingScene(scene); !saved) {
            Logger::latency().error("Couldn't save resting scene: %s", saved.error());
            return false;
        }
    }
    restingScene_ = scene;
    noteDeckChange();
    notify();
    return true;
}

void GalleryModel::saveRestingScene(const RestingScene& scene) { (void)saveScene(scene); }

void GalleryModel::savePlatter(PlatterSurface surface)
{
    const PlatterSurface current = s_.store ? s_.store->loadPlatterSurface() : PlatterSurface::machinedAluminium;
    if (current == surface) {
        platter_ = surface;
        notify();
        return;
    }
    if (s_.store) {
        if (const auto saved = s_.store->savePlatterSurface(surface); !saved) {
            Logger::latency().error("Couldn't save platter: %s", saved.error());
            return;
        }
    }
    platter_ = surface;
    noteDeckChange();
    notify();
}

void GalleryModel::useBuiltScene(const std::optional<RestingScene>& scene, PlatterSurface platter)
{
    const PlatterSurface current = s_.store ? s_.store->loadPlatterSurface() : PlatterSurface::machinedAluminium;
    // Remembered so that platter and scene share one notice: saveScene() gives it when the scene
    // was saved too, the call at the end when only the platter changed, and with neither changed
    // the widgets hear nothing.
    const bool platterChanged = current != platter;
    if (platterChanged) {
        if (s_.store) (void)s_.store->savePlatterSurface(platter);
        platter_ = platter;
    }
    if (scene) {
        const RestingScene currentScene = s_.store ? s_.store->loadRestingScene() : RestingScene::plain();
        // A scene save that tells the change tells the platter's too; one that fails must not swallow
        // the platter, which the widgets would otherwise never pick up.
        if (currentScene != *scene && saveScene(*scene)) return;
    }
    if (platterChanged) noteDeckChange();
    notify();
}

void GalleryModel::saveCustomization(const DeckCustomization& customization)
{
    // Unlike the other saves, this one does nothing without a store, not even in memory.
    if (!s_.store) return;
    if (s_.store->loadCustomization() == customization) return;
    if (const auto saved = s_.store->saveCustomization(customization); !saved) {
        Logger::latency().error("Couldn't save customization: %s", saved.error());
        return;
    }
    customization_ = customization;
    // The new options may change the spin period, so the saved state is brought into line before
    // the widgets are told.
    rewriteState();
    // The album-art finish draws on the cover's colours. They are worked out only when none are
    // saved, and an unreadable cover file leaves them empty.
    if (s_.store->loadDeckOptions().finish == RecordFinish::albumArt && s_.store->loadArtworkColors().empty()) {
        if (const auto data = readFile(s_.store->artworkFileURL())) (void)s_.store->saveArtworkColors(ArtworkColor::dominant(*data));
    }
    noteDeckChange();
    notify();
}

void GalleryModel::rewriteState()
{
    if (!s_.store) return;
    const auto saved = s_.store->load();
    if (!saved) return;
    const DeckCustomization::Options options = s_.store->loadDeckOptions();
    // Spins the saved state with the period that the present options give, as of now. An equal
    // result isn't written back.
    const PlayerState spun = saved->spinning(spinPeriod(options, *saved), s_.now ? s_.now() : Date::now());
    if (spun == *saved) return;
    (void)s_.store->save(spun);
}

void GalleryModel::noteDeckChange()
{
    if (s_.store) (void)s_.store->markChanged();
    if (s_.reloadAllTimelines) s_.reloadAllTimelines();
    if (s_.postDeckOptionsChanged) s_.postDeckOptionsChanged();
    if (!s_.clock) return;
    // Each change pushes the trailing reload back, so a burst ends in one. Changes at 0 and 3
    // seconds each reload at once, and the trailing reload comes at 8.5 seconds, not at 5.5.
    if (trailingReload_) s_.clock->cancel(*trailingReload_);
    std::weak_ptr<bool> alive = alive_;
    trailingReload_ = s_.clock->schedule(trailingReloadDelay, [this, alive] {
        if (alive.expired()) return;
        // Cleared first, so hasPendingTrailingReload() is already false while the reload runs and
        // a spent task isn't cancelled later.
        trailingReload_.reset();
        if (s_.reloadAllTimelines) s_.reloadAllTimelines();
    });
}

void GalleryModel::reload()
{
    selectedID_ = s_.store ? s_.store->loadThemeID().value_or(GalleryPicks::savedDefault()) : Theme::classicID();
    restingScene_ = s_.store ? s_.store->loadRestingScene() : RestingScene::plain();
    platter_ = s_.store ? s_.store->loadPlatterSurface() : PlatterSurface::machinedAluminium;
    customization_ = s_.store ? s_.store->loadCustomization() : DeckCustomization();
    if (showsSong()) {
        lastArtwork_.reset();
        recentCovers_.clear();
        if (s_.store) {
            const auto lastPlayed = s_.store->loadLastPlayed();
            const auto saved = s_.store->load();
            // The artwork file may by now hold another song's cover, so it counts as the last
            // played one only when the track IDs match.
            if (lastPlayed && saved && saved->artworkTrackID == lastPlayed->trackID) lastArtwork_ = imageAt(s_.store->artworkFileURL());
            // The four latest covers, less any that will not load: an older one standing in would
            // show a cover the user did not play recently.
            const QStringList files = s_.store->recentCovers(lastPlayed);
            // first() must not be asked for more than the list holds, hence the smaller of its
            // size and 4. Of six files the first four are tried, and if one fails three covers
            // remain.
            for (const QString& file : files.first(std::min<qsizetype>(files.size(), 4)))
                if (auto cover = imageAt(file)) recentCovers_.push_back(std::move(*cover));
        }
        albumGlow_ = lastArtwork_ && s_.store ? s_.store->loadAlbumGlow() : std::nullopt;
        // Without a saved track the state, artwork and colours keep what they held, which after
        // construction is the sample song with no cover.
        if (const auto saved = s_.store ? s_.store->load() : std::nullopt; saved && saved->trackID) {
            state_ = *saved;
            // Read once for both picture and colours, so the two come from the same bytes even if
            // the file is replaced meanwhile.
            const auto data = saved->hasArtwork() ? readFile(s_.store->artworkFileURL()) : std::nullopt;
            artwork_.reset();
            if (data) {
                QImage image = QImage::fromData(*data);
                if (!image.isNull()) artwork_ = std::move(image);
            }
            artworkColors_ = data ? ArtworkColor::dominant(*data) : std::vector<ArtworkColor>{};
        }
    } else {
        // What comes from the user's listening is dropped together, or a real cover would sit
        // beside the sample song.
        state_ = sampleState();
        artwork_.reset();
        lastArtwork_.reset();
        albumGlow_.reset();
        artworkColors_.clear();
        recentCovers_.clear();
    }
    notify();
}

// ---- Window lifecycle ----

void GalleryModel::appeared()
{
    if (shelf() == QLatin1StringView("wallpaper")) wallpaperRule();
    else applyRemembered();
    reload();
    // Runs before showsWelcome_ is set below, which is why checkFeedbackAsk() looks for a due
    // welcome itself; otherwise both could open together.
    checkFeedbackAsk();
    const bool requested = s_.welcomeRequested && s_.welcomeRequested();
    // Without a store nothing tells whether the welcome was seen, so only a request opens it.
    const bool due = s_.store ? (!s_.store->hasSeenWelcome() || requested) : requested;
    if (due) showWelcomeRequested();
    if (s_.loadWallpaper) {
        std::weak_ptr<bool> alive = alive_;
        s_.loadWallpaper([this, alive](std::optional<Wallpaper> w) {
            if (!alive.expired()) setWallpaper(std::move(w));
        });
    }
    loadSceneCards();
    notify();
}

void GalleryModel::disappeared()
{
    // A card still being drawn is ignored on arrival and asks for no further one.
    cancelSceneCards();
    if (!trailingReload_) return;
    if (s_.clock) s_.clock->cancel(*trailingReload_);
    trailingReload_.reset();
    if (s_.reloadAllTimelines) s_.reloadAllTimelines();
}

QString GalleryModel::deckInUse(const QString& noStore) const
{
    return s_.store ? s_.store->loadThemeID().value_or(GalleryPicks::savedDefault()) : noStore;
}

void GalleryModel::windowBecameKey()
{
    // Picks up a theme saved elsewhere in the meantime. Only the ID is read; scene, platter and
    // covers wait for reload().
    const QString id = deckInUse(Theme::classicID());
    if (id == selectedID_) return;
    selectedID_ = id;
    notify();
}

void GalleryModel::showWelcomeRequested()
{
    if (s_.clearWelcomeRequest) s_.clearWelcomeRequest();
    showsWelcome_ = true;
    notify();
}

// ---- Sheets and the alert ----

void GalleryModel::customize(const QString& pickID)
{
    customizing_ = ThemePick{pickID};
    notify();
}

void GalleryModel::endCustomizing()
{
    customizing_.reset();
    notify();
}

void GalleryModel::setShowsSceneBuilder(bool shown)
{
    showsSceneBuilder_ = shown;
    notify();
}

void GalleryModel::welcomeDismissed()
{
    showsWelcome_ = false;
    // Works once: the flag is cleared, so a later welcome doesn't open the customise sheet again.
    // The welcome is already marked closed, and a single notify() shows the swap.
    if (customizesAfterWelcome_) {
        customizesAfterWelcome_ = false;
        customizing_ = ThemePick{deckInUse(selectedID_)};
    }
    notify();
}

void GalleryModel::setAsksFeedback(bool shown)
{
    asksFeedback_ = shown;
    notify();
}

double GalleryModel::feedbackDaysSinceFirstUse() const
{
    const auto first = s_.defaults ? s_.defaults->dateForKey(feedbackFirstUseKey()) : std::nullopt;
    // No date counts as 0 days, short of both the 7 and the 14 day mark. Fractions are kept: 36
    // hours, or 129600 seconds, give 1.5.
    if (!first) return 0;
    const Date now = s_.now ? s_.now() : Date::now();
    return (now - *first) / 86400.0;
}

void GalleryModel::checkFeedbackAsk()
{
    // Until the program has a feedback form to open, there is nothing to ask for.
    if (!s_.openFeedbackForm) return;
    if (!s_.defaults || s_.defaults->boolForKey(feedbackAskDoneKey())) return;
    if (feedbackDaysSinceFirstUse() < 14) return;
    // The ask gives way to a sheet that is open or a welcome that is due. The mark isn't set yet,
    // so a later call can still make it.
    if (showsWelcome_ || customizing_ || showsSceneBuilder_) return;
    if (s_.store && !s_.store->hasSeenWelcome()) return;
    if (s_.welcomeRequested && s_.welcomeRequested()) return;
    if (s_.tourActive && s_.tourActive()) return;
    // Marked before any answer: the ask is made at most once, however it ends.
    (void)s_.defaults->set(true, feedbackAskDoneKey());
    if (s_.removeFeedbackNotifications) s_.removeFeedbackNotifications();
    setAsksFeedback(true);
}

void GalleryModel::shareFeedback()
{
    // Sets the mark itself, so the feedback card goes away even when checkFeedbackAsk() never
    // raised the alert.
    if (s_.defaults) (void)s_.defaults->set(true, feedbackAskDoneKey());
    if (s_.removeFeedbackNotifications) s_.removeFeedbackNotifications();
    if (s_.openFeedbackForm) s_.openFeedbackForm();
    setAsksFeedback(false);
}

QString GalleryModel::feedbackMessage() const
{
    const QString host = s_.feedbackHost ? s_.feedbackHost() : QString();
    return QStringLiteral("Tell us what you enjoy and what to improve. It opens a short form on ") + host + QStringLiteral(".");
}

// ---- Toolbar ----

bool GalleryModel::canToggleWallpaper() const { return s_.hasLiveWallpaper && s_.hasLiveWallpaper(); }

QString GalleryModel::wallpaperButtonTitle() const
{
    return wallpaperOn() ? QStringLiteral("Turn Off Wallpaper") : QStringLiteral("Turn On Wallpaper");
}

void GalleryModel::toggleWallpaper()
{
    if (!canToggleWallpaper() || !s_.defaults) return;
    (void)s_.defaults->set(!wallpaperOn(), liveWallpaperOnKey());
    notify();
}

bool GalleryModel::canOpenFullScreen() const { return s_.hasFullScreen && s_.hasFullScreen(); }

void GalleryModel::openFullScreen()
{
    if (canOpenFullScreen() && s_.openFullScreen) s_.openFullScreen();
}

// ---- Scene cards ----

void GalleryModel::loadSceneCards()
{
    // The new number makes an earlier run stale, which ends its chain at the next step.
    const int run = ++cardRun_;
    if (!s_.sceneCard) return;
    const QString first = sceneInUse();
    QStringList order{first};
    // The scene in use already leads the list and is skipped, so it isn't requested twice.
    for (const auto& [id, name] : FullScreenPayload::sceneNames())
        if (id != first) order << id;
    nextCard(run, order);
}

void GalleryModel::nextCard(int run, QStringList left)
{
    while (!left.isEmpty()) {
        // Checked at every step, since the notify() before the next call may have started a newer
        // run.
        if (run != cardRun_) return;
        const QString id = left.takeFirst();
        // The window light follows the hour, so its card is always drawn afresh.
        const bool fresh = id == QLatin1StringView("window") || id.startsWith(QLatin1StringView("sunpatch-"));
        if (scenePreviews_.contains(id) && !fresh) continue;
        std::weak_ptr<bool> alive = alive_;
        // The callback carries its own copy of the remaining scenes and goes on from there. The
        // loop ends with this request, so a run has one card in progress at a time.
        s_.sceneCard(id, int(GalleryLayout::designWidth), [this, alive, run, id, left](std::optional<QImage> card) {
            if (alive.expired() || run != cardRun_) return;
            // A failed drawing removes the held card, so sceneCard() falls back to the stored one
            // rather than an outdated picture.
            if (card) scenePreviews_[id] = *card;
            else scenePreviews_.erase(id);
            notify();
            nextCard(run, left);
        });
        return;
    }
}

std::optional<QImage> GalleryModel::sceneCard(const QString& scene) const
{
    if (const auto found = scenePreviews_.find(scene); found != scenePreviews_.end()) return found->second;
    if (s_.storedSceneCard) return s_.storedSceneCard(scene);
    return std::nullopt;
}
