#pragma once
// Everything the Theme Gallery window knows and does, without drawing: the picks it saves to the
// shared folder and what it tells the rest of the system afterwards, the state it reads back, the
// sidebar's show and hide rules, the feedback ask, the lists and order of the shelves and the
// scene-card loading. The window draws from it and forwards the user's actions to it; tests drive it
// with a folder of their own, a fake widget centre and a fake clock.

#include "GalleryPicks.h"
#include "Wallpaper.h"

#include "Artwork/ArtworkColor.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Store/SharedStore.h"
#include "Surfaces/AlbumGlow.h"
#include "Surfaces/PlatterSurface.h"

#include <State/Task.h>

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class UserDefaults;

// What the gallery asks of the rest of the program. Every member may be left empty: the gallery then
// goes without it (no reload, no full-screen turntable, no cards, …).
struct GalleryServices {
    std::optional<SharedStore> store;
    UserDefaults* defaults = nullptr;
    std::function<void()> reloadAllTimelines;
    std::function<void()> postDeckOptionsChanged;
    std::function<Date()> now;
    // The main thread's continuous clock (the trailing reload).
    std::shared_ptr<views::TaskClock> clock;
    std::function<const std::vector<Theme>&()> themes;

    // The shell's welcome request and the new-features tour.
    std::function<bool()> welcomeRequested;
    std::function<void()> clearWelcomeRequest;
    std::function<bool()> tourActive;
    // The feedback ask: the delivered launch-time notification and the form in the browser.
    std::function<void()> removeFeedbackNotifications;
    std::function<void()> openFeedbackForm;
    std::function<QString()> feedbackHost;

    // The running application's controllers.
    std::function<bool()> hasFullScreen;
    std::function<void()> openFullScreen;
    std::function<bool()> hasLiveWallpaper;

    // Scene cards: drawn on request (the answer may come later), or already kept.
    std::function<void(const QString& scene, int width, std::function<void(std::optional<QImage>)> done)> sceneCard;
    std::function<std::optional<QImage>(const QString& scene)> storedSceneCard;
    // Keeps the cards in memory while the model lives; once the last holder goes they are read
    // from their files again.
    std::function<std::shared_ptr<void>()> holdSceneCards;
    std::function<QSizeF()> mainScreenSize;

    // The desktop picture's analysis.
    std::function<void(std::function<void(std::optional<Wallpaper>)>)> loadWallpaper;

    // The program's own: its store, standard defaults, widget centre, notifications and timers.
    static GalleryServices live(std::optional<SharedStore> store);
};

enum class ColumnVisibility { all, detailOnly };

class GalleryModel {
public:
    explicit GalleryModel(GalleryServices services);
    ~GalleryModel();
    GalleryModel(const GalleryModel&) = delete;
    GalleryModel& operator=(const GalleryModel&) = delete;

    // Runs after every change of what the window shows.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // The settings the window reads, which other windows and the tray change too.
    UserDefaults* defaults() const { return s_.defaults; }

    // ---- User defaults ----
    static QString shelfKey() { return QStringLiteral("galleryShelf"); }
    static QString sidebarShownKey() { return QStringLiteral("gallerySidebarShown"); }
    static QString wallpaperSidebarShownKey() { return QStringLiteral("wallpaperSidebarShown"); }
    static QString showsSongKey() { return QStringLiteral("galleryShowsSong"); }
    static QString feedbackAskDoneKey() { return QStringLiteral("feedbackAskDone"); }
    static QString feedbackFirstUseKey() { return QStringLiteral("feedbackFirstUse"); }
    static QString fullScreenSceneKey() { return QStringLiteral("fullScreenScene"); }
    static QString liveWallpaperOnKey() { return QStringLiteral("liveWallpaperOn"); }

    // The song the previews show while no song is loaded or the current song is not wanted.
    static const PlayerState& sampleState();
    // Widgets reload once more this long after the last change.
    static constexpr double trailingReloadDelay = 5.5;

    QString shelf() const;
    void setShelf(const QString& value);
    bool sidebarShown() const;
    bool showsSong() const;
    void setShowsSong(bool on);
    bool feedbackDone() const;
    QString fullScreenScene() const;
    void setFullScreenScene(const QString& scene);
    bool wallpaperOn() const;

    // ---- What the window shows ----
    const std::optional<SharedStore>& store() const { return s_.store; }
    const QString& selectedID() const { return selectedID_; }
    const PlayerState& state() const { return state_; }
    const RestingScene& restingScene() const { return restingScene_; }
    PlatterSurface platter() const { return platter_; }
    const DeckCustomization& customization() const { return customization_; }
    const std::optional<QImage>& artwork() const { return artwork_; }
    const std::optional<QImage>& lastArtwork() const { return lastArtwork_; }
    const std::vector<QImage>& recentCovers() const { return recentCovers_; }
    const std::optional<AlbumGlow>& albumGlow() const { return albumGlow_; }
    const std::vector<ArtworkColor>& artworkColors() const { return artworkColors_; }
    const std::map<QString, QImage>& scenePreviews() const { return scenePreviews_; }
    const std::optional<Wallpaper>& wallpaper() const { return wallpaper_; }
    bool suitsWallpaper() const { return suitsWallpaper_; }
    void toggleSuitsWallpaper();
    void setWallpaper(std::optional<Wallpaper> wallpaper);
    bool hasPendingTrailingReload() const { return trailingReload_.has_value(); }

    // ---- Shelves ----
    // Turntables, whatever filter the shelf value holds.
    bool showsTurntables() const;
    QString shelfTitle() const;
    // The sidebar row the shelf shows as chosen ("all" for any filter).
    QString shelfSelection() const;
    void chooseShelfRow(const QString& tag);
    const std::vector<Theme>& themes() const;
    QStringList deckIDs() const;
    std::vector<GalleryPicks::Chip> chips() const;
    const std::vector<WallpaperMatch::Ranking>* activeRanking() const;
    QString title(const QString& pickID) const;
    QString sceneInUse() const;
    RestingDeck restingDeck() const;
    // The idle style whose scene is the resting scene, if one is.
    bool isInUse(RestingStyle style) const;
    std::optional<QString> availabilityNote(RestingStyle style) const;
    bool ownSceneInUse() const;
    bool showsPlatterPicker() const;
    bool showsFeedbackCard() const;
    double sceneCardHeight() const;

    // ---- Measures and the sidebar ----
    double windowWidth() const { return windowWidth_; }
    double gridWidth() const { return gridWidth_; }
    ColumnVisibility columnVisibility() const { return columnVisibility_; }
    int columns() const;
    double cellScale() const;
    void setGridWidth(double width);
    void setWindowWidth(double width);
    // A change by the user or by the rules; remembered only at a width of 900 points or more.
    void setColumnVisibility(ColumnVisibility visibility);
    // The visibility the window starts with, from the stored defaults alone.
    ColumnVisibility initialVisibility() const;

    // ---- Picks and saves ----
    void apply(const QString& themeID);
    void saveRestingScene(const RestingScene& scene);
    void savePlatter(PlatterSurface surface);
    void useBuiltScene(const std::optional<RestingScene>& scene, PlatterSurface platter);
    void saveCustomization(const DeckCustomization& customization);
    void rewriteState();
    void noteDeckChange();
    void reload();

    // ---- Window lifecycle ----
    // The first appearance: sidebar rule, reload, feedback ask, welcome.
    void appeared();
    // Closing: a pending trailing reload runs at once.
    void disappeared();
    // Any window of the program became key.
    void windowBecameKey();
    // The shell asked for the welcome sheet.
    void showWelcomeRequested();
    // The deck in use as the saved theme says ("walnutBare" when none, `noStore` without a store).
    QString deckInUse(const QString& noStore) const;

    // ---- Sheets and the alert ----
    const std::optional<ThemePick>& customizing() const { return customizing_; }
    void customize(const QString& pickID);
    void endCustomizing();
    bool showsSceneBuilder() const { return showsSceneBuilder_; }
    void setShowsSceneBuilder(bool shown);
    bool showsWelcome() const { return showsWelcome_; }
    void setCustomizesAfterWelcome() { customizesAfterWelcome_ = true; }
    void welcomeDismissed();
    bool asksFeedback() const { return asksFeedback_; }
    void setAsksFeedback(bool shown);
    void checkFeedbackAsk();
    void shareFeedback();
    QString feedbackMessage() const;
    double feedbackDaysSinceFirstUse() const;

    // ---- Toolbar ----
    bool canToggleWallpaper() const;
    QString wallpaperButtonTitle() const;
    void toggleWallpaper();
    bool canOpenFullScreen() const;
    void openFullScreen();

    // ---- Scene cards ----
    // One card after another, the scene in use first; a new run ends the one before.
    void loadSceneCards();
    void cancelSceneCards() { ++cardRun_; }
    // The card a scene cell shows: drawn, else kept on disk, else none (a progress indicator).
    std::optional<QImage> sceneCard(const QString& scene) const;

private:
    bool saveScene(const RestingScene& scene);
    void notify();
    void wallpaperRule();
    void applyRemembered();
    void nextCard(int run, QStringList left);
    std::optional<bool> storedBool(const QString& key) const;
    bool defaultBool(const QString& key, bool fallback) const;

    GalleryServices s_;
    std::function<void()> changed_;
    QString selectedID_ = Theme::classicID();
    double gridWidth_ = 0;
    double windowWidth_ = 1040;
    ColumnVisibility columnVisibility_ = ColumnVisibility::all;
    PlayerState state_;
    std::optional<int> trailingReload_;
    RestingScene restingScene_ = RestingScene::plain();
    std::optional<QImage> lastArtwork_;
    std::vector<QImage> recentCovers_;
    std::optional<AlbumGlow> albumGlow_;
    PlatterSurface platter_ = PlatterSurface::machinedAluminium;
    std::optional<ThemePick> customizing_;
    bool customizesAfterWelcome_ = false;
    bool showsSceneBuilder_ = false;
    bool showsWelcome_ = false;
    bool asksFeedback_ = false;
    std::optional<QImage> artwork_;
    std::vector<ArtworkColor> artworkColors_;
    DeckCustomization customization_;
    std::optional<Wallpaper> wallpaper_;
    bool suitsWallpaper_ = false;
    std::map<QString, QImage> scenePreviews_;
    int cardRun_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<void> cardsHeld_;
};
