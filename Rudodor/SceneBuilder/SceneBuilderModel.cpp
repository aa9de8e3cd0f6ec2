/*
 * Supplies the rows and texts of the scene builder and keeps a draft of the scene, platter and
 * last-played options until the user accepts it. The setters here compare or replace part of the
 * draft and then call changed(), while the readers work their text out from the draft at each
 * call. Hovering lays one option over the draft for the preview and its captions without altering
 * the draft. useScene() ends the work: options go to the store first, then scene and platter go to
 * the caller, then the sheet is dismissed.
 */
#include "SceneBuilderSheet.h"

#include "Json.h"
#include "Logger.h"

using Lighting = RestingScene::Lighting;
using Atmosphere = RestingScene::Atmosphere;
using OnRecord = RestingScene::OnRecord;
using Beside = RestingScene::Beside;
using Grade = RestingScene::Grade;

namespace {

// Makes one row for each case of E, in the order json::allCases gives them. title() is chosen by
// overload, so an enum used here needs its own title() as well as a SceneOption maker.
template <typename E>
std::vector<std::pair<SceneOption, QString>> rowsOf(SceneOption (*make)(E))
{
    std::vector<std::pair<SceneOption, QString>> rows;
    for (E value : json::allCases<E>()) rows.emplace_back(make(value), title(value));
    return rows;
}

}  // namespace

// ---- Rows ----

std::optional<QString> SceneBuilderSheet::optionDetail(const SceneOption& option)
{
    // One overload for each kind of option. std::visit doesn't compile when no overload accepts an
    // alternative, so a new kind of option has to be given its answer here.
    struct Visitor {
        std::optional<QString> operator()(Lighting) const { return std::nullopt; }
        std::optional<QString> operator()(Atmosphere a) const
        {
            // Whatever isn't leaves gets the text about specks, so a further atmosphere needs a
            // branch of its own.
            return a == Atmosphere::leaves ? QStringLiteral("A houseplant by the window.") : QStringLiteral("Specks drifting in the sunbeam.");
        }
        std::optional<QString> operator()(OnRecord o) const
        {
            switch (o) {
            case OnRecord::none: return QStringLiteral("The record as it was left.");
            case OnRecord::brush: return QStringLiteral("A record brush across it; a pencil on a tape.");
            case OnRecord::sleeve: return QStringLiteral("Back in its paper sleeve.");
            case OnRecord::away: return QStringLiteral("The bare platter, record put away.");
            }
            // Reached just by a value outside the cases above.
            return std::nullopt;
        }
        std::optional<QString> operator()(Beside b) const
        {
            switch (b) {
            case Beside::none: return QStringLiteral("The plinth left clear.");
            case Beside::headphones: return QStringLiteral("Over-ears set down, caps in the deck\u2019s color.");
            case Beside::coffee: return QStringLiteral("A mug on a cork coaster.");
            case Beside::stack: return QStringLiteral("A few jackets dropped, the last album on top.");
            case Beside::jacket: return QStringLiteral("The record back in its jacket, leaning.");
            }
            return std::nullopt;
        }
        std::optional<QString> operator()(Grade g) const
        {
            if (g == Grade::stillLife) return QStringLiteral("Black and white, but the album.");
            return std::nullopt;
        }
        std::optional<QString> operator()(SceneOption::DustCover) const { return std::nullopt; }
        std::optional<QString> operator()(SceneOption::ArmLocked) const { return std::nullopt; }
    };
    return std::visit(Visitor{}, option.value());
}

// The kind of control tells how an option shares its group: deck switches stand alone, atmospheres
// can be on together, and the rest are one choice out of several. The photo grade falls through to
// radio too.
SceneBuilderSheet::Control SceneBuilderSheet::control(const SceneOption& option)
{
    if (std::holds_alternative<SceneOption::DustCover>(option.value()) || std::holds_alternative<SceneOption::ArmLocked>(option.value()))
        return Control::toggle;
    if (std::holds_alternative<Atmosphere>(option.value())) return Control::check;
    return Control::radio;
}

std::vector<std::pair<SceneOption, QString>> SceneBuilderSheet::lightingOptions() { return rowsOf<Lighting>(&SceneOption::lighting); }
std::vector<std::pair<SceneOption, QString>> SceneBuilderSheet::atmosphereOptions() { return rowsOf<Atmosphere>(&SceneOption::atmosphere); }
std::vector<std::pair<SceneOption, QString>> SceneBuilderSheet::onRecordOptions() { return rowsOf<OnRecord>(&SceneOption::onRecord); }
std::vector<std::pair<SceneOption, QString>> SceneBuilderSheet::besideOptions() { return rowsOf<Beside>(&SceneOption::beside); }
std::vector<std::pair<SceneOption, QString>> SceneBuilderSheet::gradeOptions() { return rowsOf<Grade>(&SceneOption::grade); }
std::vector<std::pair<SceneOption, QString>> SceneBuilderSheet::deckOptions()
{
    return {{SceneOption::dustCover(), QStringLiteral("Dust Cover")}, {SceneOption::armLocked(), QStringLiteral("Arm Locked")}};
}

// ---- The model ----

SceneBuilderSheet::Model::Model(std::optional<SharedStore> store, RestingDeck deck, QString themeName, RestingScene scene, PlatterSurface platter,
                                OnUse onUse, std::function<void()> reloadAllTimelines)
    : store_(std::move(store)), deck_(deck), themeName_(std::move(themeName)), onUse_(std::move(onUse)), reload_(std::move(reloadAllTimelines)),
      scene_(std::move(scene)), platter_(platter), lastPlayed_(store_ ? store_->loadLastPlayedOptions() : LastPlayedOptions()),
      opened_{scene_, lastPlayed_}
{
}

// What the preview draws: the draft with the hovered option picked into it, or the draft alone
// when nothing is hovered. An option this deck or scene rules out is passed over, so pointing at a
// dimmed row leaves the picture as it is.
RestingScene SceneBuilderSheet::Model::shownScene() const
{
    const RestingScene& s = scene();
    if (const auto& h = hovered(); h && !s.unavailableReason(*h, deck_)) return s.picking(*h);
    return s;
}

// Numbers the layers in the order they are appended below, after resolving the shown scene for
// this deck. If resolving keeps a brush, the dust cover and the locked arm, and no stack is drawn,
// a deck other than the cassette gives "Draw order: 1. Deck · arm locked  2. Brush  3. Dust
// Cover".
QString SceneBuilderSheet::Model::drawOrderCaption() const
{
    const RestingScene r = shownScene().resolved(deck_);
    if (r.isPlain()) return QStringLiteral("Plain: the deck with \u201cNot playing\u201d, no layers.");
    QStringList names;
    QString deckName = QStringLiteral("Deck");
    // A bare platter, a sleeve or a locked arm changes the deck's own entry instead of taking a
    // number; a brush lies over the deck and gets its own.
    if (r.onRecord == OnRecord::away) deckName += QStringLiteral(" \u00b7 bare platter");
    else if (r.onRecord == OnRecord::sleeve) deckName += QStringLiteral(" \u00b7 sleeve");
    if (r.isArmLocked) deckName += QStringLiteral(" \u00b7 arm locked");
    names << deckName;
    if (r.onRecord == OnRecord::brush) names << (deck_ == RestingDeck::cassette ? QStringLiteral("Pencil") : QStringLiteral("Brush"));
    if (r.beside != Beside::none) names << title(r.beside);
    if (r.hasDustCover) names << QStringLiteral("Dust Cover");
    if (deck_ != RestingDeck::cassette && lastPlayed().stacksRecords(r)) names << QStringLiteral("Record Stack");
    // The atmosphere is split around the lighting, since leaf shadows lie under the light and
    // motes over it. Appending both together would make the caption contradict that order.
    if (r.atmosphere.contains(Atmosphere::leaves)) names << title(Atmosphere::leaves);
    if (r.lighting != Lighting::none) names << title(r.lighting);
    if (r.atmosphere.contains(Atmosphere::motes)) names << title(Atmosphere::motes);
    if (r.grade == Grade::stillLife) names << title(Grade::stillLife);
    QStringList numbered;
    for (qsizetype i = 0; i < names.size(); ++i) numbered << QStringLiteral("%1. %2").arg(i + 1).arg(names[i]);
    return QStringLiteral("Draw order: ") + numbered.join(QStringLiteral("  "));
}

// The note appears when resolving for this deck changes the scene, meaning the deck will draw
// something other than what was picked. It follows the hover too, so the user can see it before
// choosing.
std::optional<QString> SceneBuilderSheet::Model::swapNote() const
{
    const RestingScene shown = shownScene();
    if (shown.resolved(deck_) == shown) return std::nullopt;
    return swapNoteText(themeName_);
}

QString SceneBuilderSheet::Model::layerCountText() const
{
    return QStringLiteral("%1 of %2 layers").arg(layerCount()).arg(RestingScene::maxLayers());
}

QString SceneBuilderSheet::Model::fullText() const { return isFull() ? QStringLiteral("Full: remove a layer to add another") : QString(); }

// A preset is selected when the whole scene equals it, so one added layer is enough to deselect
// it. A scene that matches no preset adds a selected "Custom" chip, whose empty style tells the
// view there is nothing to apply.
std::vector<SceneBuilderSheet::Chip> SceneBuilderSheet::Model::presetChips() const
{
    std::vector<Chip> chips;
    const RestingScene& s = scene();
    for (RestingStyle style : json::allCases<RestingStyle>()) chips.push_back(Chip{title(style), s == RestingScene(style), style});
    if (!s.matchingPreset()) chips.push_back(Chip{QStringLiteral("Custom"), true, std::nullopt});
    return chips;
}

// Selection and reason are judged against the draft and not the hovered scene, so rows don't
// change state as the pointer passes over them.
SceneBuilderSheet::OptionRow SceneBuilderSheet::Model::optionRow(const SceneOption& option, const QString& title) const
{
    const RestingScene& s = scene();
    OptionRow row{option, title, control(option), s.contains(option), std::nullopt, optionDetail(option)};
    // What the scene already holds can always be taken away again.
    if (!row.selected) row.reason = s.unavailableReason(option, deck_);
    return row;
}

// Governs the switch alone. Whether a stack is listed as drawn is asked of stacksRecords() with
// the resolved scene, in drawOrderCaption().
bool SceneBuilderSheet::Model::recordStackAvailable() const
{
    const RestingScene& s = scene();
    return deck_ != RestingDeck::cassette && !s.isPlain() && s.beside == Beside::none;
}

// Goes by the draft, so merely hovering the option that puts the record away doesn't make the
// platter rows appear.
bool SceneBuilderSheet::Model::showsPlatterRows() const { return scene().onRecord == OnRecord::away && deck_ != RestingDeck::cassette; }

// Replaces the whole draft and works out which note, if any, explains a layer that went with the
// old one. At most one note is kept, and a change that fits neither case clears the last one.
void SceneBuilderSheet::Model::apply(const RestingScene& scene)
{
    // A copy, because scene_ is overwritten next and the tests below compare before with after.
    const RestingScene old = scene_;
    scene_ = scene;
    // Motes lost along with the Sunday haze set the note, but motes lost while the new scene has
    // the haze don't. Likewise a jacket that goes sets its note unless the new scene has the
    // record put away.
    if (old.atmosphere.contains(Atmosphere::motes) && !scene.atmosphere.contains(Atmosphere::motes) && scene.lighting != Lighting::sundayHaze)
        note_ = motesClearedNote();
    else if (old.beside == Beside::jacket && scene.beside == Beside::none && scene.onRecord != OnRecord::away)
        note_ = jacketClearedNote();
    else
        note_.reset();
    changed();
}

void SceneBuilderSheet::Model::hover(const SceneOption& option, bool over)
{
    if (over) {
        // Entering the row already hovered returns early, so changed() isn't called for nothing.
        if (hovered_ == option) return;
        hovered_ = option;
    } else {
        // Leaving one row after entering the next must not clear the next one's preview.
        if (hovered_ != option) return;
        hovered_.reset();
    }
    changed();
}

void SceneBuilderSheet::Model::setPlatter(PlatterSurface platter)
{
    // Writing back the value already held is no change; the other setters below keep the same
    // rule.
    if (platter_ == platter) return;
    platter_ = platter;
    changed();
}

void SceneBuilderSheet::Model::setLastPlayed(const LastPlayedOptions& options)
{
    if (lastPlayed_ == options) return;
    lastPlayed_ = options;
    changed();
}

void SceneBuilderSheet::Model::setShowsSlipmat(bool shown)
{
    if (showsSlipmat_ == shown) return;
    showsSlipmat_ = shown;
    changed();
}

// Works once per model, as used_ isn't reset here. Without a store the last-played options are
// skipped, but scene and platter are still handed over.
void SceneBuilderSheet::Model::useScene(const std::function<void()>& dismiss)
{
    // A second press while the sheet is closing must not hand the scene over twice.
    if (used_) return;
    used_ = true;
    if (store_) {
        // The store is read again because it may have changed while the sheet was open. The merge
        // gets the draft, what is stored now and what was loaded at opening, which is enough to
        // tell the user's edits from changes made elsewhere.
        const LastPlayedOptions stored = store_->loadLastPlayedOptions();
        const LastPlayedOptions merged = lastPlayed_.saving(stored, opened_.lastPlayed);
        // When the merge equals what is stored, nothing is written and no reload is asked for
        // here.
        if (merged != stored) {
            // Not the user's to act on: the scene still goes back and the widgets reload.
            if (auto saved = store_->saveLastPlayedOptions(merged); !saved)
                Logger("sceneBuilder").error("Couldn't save last-played options: %s", saved.error());
            if (reload_) reload_();
        }
    }
    // An empty scene means unchanged since opening, so picking an option and undoing it counts as
    // no change. The platter is passed in either case. Dismissing comes last, after the results
    // have been handed over.
    if (onUse_) onUse_(scene_ == opened_.scene ? std::nullopt : std::optional<RestingScene>(scene_), platter_);
    if (dismiss) dismiss();
}

// The slipmat editor does its own saving, so the mat isn't part of the draft: the reload happens
// at once, without waiting for useScene().
void SceneBuilderSheet::Model::slipmatChanged() const
{
    if (reload_) reload_();
}
