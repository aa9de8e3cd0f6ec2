/*
 * Holds the rules of the idle deck's scene: building it from a preset, changing it one option at a
 * time, judging it against a deck, and deriving what the drawing needs. A pick runs through
 * applying and then tidied, which drops layers whose partner is gone. The function problems is the
 * single source of the rules: unavailableReason compares its messages before and after a pick, and
 * resolved counts them while it removes layers. The methods are const and return new scenes, so a
 * trial never disturbs the scene it started from.
 */
#include "Resting/RestingScene.h"

#include "Player/PlayerState.h"
#include "Resting/HashCombine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using Lighting = RestingScene::Lighting;
using Atmosphere = RestingScene::Atmosphere;
using OnRecord = RestingScene::OnRecord;
using Beside = RestingScene::Beside;
using Grade = RestingScene::Grade;

namespace {

// Joins several lambdas into one callable, so std::visit picks the branch by the type held. A
// variant type that no lambda accepts fails to compile, which points to the visits to extend when
// SceneOption grows.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Decides whether leaf shadows are possible. Lightings that fall to the default, such as Dimmed,
// Sunday Haze and Afterglow, count as day, and so would a new one until it is listed here.
bool isNight(Lighting l)
{
    switch (l) {
    case Lighting::lightsLow:
    case Lighting::standby:
    case Lighting::pinspot:
    case Lighting::moonlight:
    case Lighting::neon:
    case Lighting::stringLights: return true;
    default: return false;
    }
}

// Lightings whose colour a Still Life grade would wash out.
bool isColoured(Lighting l)
{
    return l == Lighting::standby || l == Lighting::moonlight || l == Lighting::afterglow || l == Lighting::neon;
}

// A lighting that already dims the room counts towards the brightness instead of darkening further.
double darknessOffset(Lighting l)
{
    switch (l) {
    case Lighting::none: return 0;
    case Lighting::dimmed: return -0.14;
    case Lighting::lightsLow: return -0.28;
    case Lighting::standby: return -0.5;
    case Lighting::pinspot: return -0.4;
    case Lighting::sundayHaze: return -0.12;
    case Lighting::moonlight: return -0.6;
    case Lighting::afterglow: return -0.3;
    case Lighting::neon: return -0.5;
    case Lighting::stringLights: return -0.3;
    }
    return 0;
}

template <class E>
E lossyEnum(const json::ObjectReader& reader, const char* key, E plain)
{
    return reader.orDefault<E>(QString::fromLatin1(key), plain);
}

}  // namespace

RestingScene::RestingScene(RestingStyle preset)
{
    // The members already hold the plain values, so a case sets only what differs and the plain
    // preset sets nothing.
    switch (preset) {
    case RestingStyle::plain: break;
    case RestingStyle::lightsLow: lighting = Lighting::lightsLow; break;
    case RestingStyle::moonlight: lighting = Lighting::moonlight; break;
    case RestingStyle::standby: lighting = Lighting::standby; break;
    case RestingStyle::dustCover: hasDustCover = true; break;
    case RestingStyle::innerSleeve: onRecord = OnRecord::sleeve; break;
    // The jacket is only allowed while the record is away, so this preset has to set both; with
    // the jacket alone it would break a rule in problems.
    case RestingStyle::recordAway:
        onRecord = OnRecord::away;
        beside = Beside::jacket;
        break;
    case RestingStyle::armLocked:
        lighting = Lighting::dimmed;
        isArmLocked = true;
        break;
    case RestingStyle::stack:
        lighting = Lighting::dimmed;
        beside = Beside::stack;
        break;
    case RestingStyle::sundayHaze:
        lighting = Lighting::sundayHaze;
        // Motes need Sunday Haze, so the two are set together and count as two layers.
        atmosphere = {Atmosphere::motes};
        break;
    case RestingStyle::pinspot: lighting = Lighting::pinspot; break;
    case RestingStyle::brushDown: onRecord = OnRecord::brush; break;
    case RestingStyle::headphones: beside = Beside::headphones; break;
    case RestingStyle::afterglow: lighting = Lighting::afterglow; break;
    case RestingStyle::neon: lighting = Lighting::neon; break;
    case RestingStyle::houseplant: atmosphere = {Atmosphere::leaves}; break;
    case RestingStyle::stringLights: lighting = Lighting::stringLights; break;
    case RestingStyle::stillLife: grade = Grade::stillLife; break;
    case RestingStyle::coffeeBreak: beside = Beside::coffee; break;
    }
}

std::optional<RestingStyle> RestingScene::matchingPreset() const
{
    // Builds each preset and compares whole scenes, so one extra layer is enough to lose the
    // match: Lights Low with a coffee beside it equals no preset.
    for (RestingStyle style : json::allCases<RestingStyle>())
        if (RestingScene(style) == *this) return style;
    return std::nullopt;
}

int RestingScene::layerCount() const
{
    // Each atmosphere counts by itself: Sunday Haze with motes, leaves and headphones makes four
    // layers, the most that problems accepts.
    return int(lighting != Lighting::none) + int(onRecord != OnRecord::none) + int(beside != Beside::none) +
           int(hasDustCover) + int(isArmLocked) + int(grade != Grade::none) + int(atmosphere.size());
}

RestingScene RestingScene::shown(const PlayerState& state) const { return state.trackID ? plain() : *this; }

bool RestingScene::contains(const SceneOption& option) const
{
    // The none values are options as well: Lighting::none is contained exactly when no light is
    // set. DustCover and ArmLocked carry no value, so their flags answer directly.
    return std::visit(Overloaded{
                          [&](Lighting l) { return lighting == l; },
                          [&](Atmosphere a) { return atmosphere.contains(a); },
                          [&](OnRecord o) { return onRecord == o; },
                          [&](Beside b) { return beside == b; },
                          [&](SceneOption::DustCover) { return hasDustCover; },
                          [&](SceneOption::ArmLocked) { return isArmLocked; },
                          [&](Grade g) { return grade == g; },
                      },
                      option.value());
}

// Atmospheres, the dust cover and the locked arm toggle, so applying one twice restores the scene.
// The other kinds hold one value at a time and are replaced; picking the current one again changes
// nothing.
RestingScene RestingScene::applying(const SceneOption& option) const
{
    RestingScene s = *this;
    std::visit(Overloaded{
                   [&](Lighting l) { s.lighting = l; },
                   [&](Atmosphere a) {
                       // erase returns how many elements it removed, so 0 means the atmosphere was
                       // absent and is to be added.
                       if (!s.atmosphere.erase(a)) s.atmosphere.insert(a);
                   },
                   [&](OnRecord o) { s.onRecord = o; },
                   [&](Beside b) { s.beside = b; },
                   [&](SceneOption::DustCover) { s.hasDustCover = !s.hasDustCover; },
                   [&](SceneOption::ArmLocked) { s.isArmLocked = !s.isArmLocked; },
                   [&](Grade g) { s.grade = g; },
               },
               option.value());
    return s;
}

RestingScene RestingScene::tidied() const
{
    RestingScene s = *this;
    // Changing Sunday Haze to Moonlight takes the motes along, so a pick of a new light is not
    // blocked by a layer that depended on the old one.
    if (s.lighting != Lighting::sundayHaze) s.atmosphere.erase(Atmosphere::motes);
    // Likewise the jacket goes once the record is no longer away, for example after picking the
    // brush.
    if (s.beside == Beside::jacket && s.onRecord != OnRecord::away) s.beside = Beside::none;
    return s;
}

RestingScene RestingScene::picking(const SceneOption& option) const { return applying(option).tidied(); }

// Each broken rule adds one message, and both the number and the order matter elsewhere: resolved
// steers by the count, and unavailableReason reports the first new message. The scene is judged as
// it stands, without tidying.
QStringList RestingScene::problems(RestingDeck on) const
{
    QStringList out;
    const bool cassette = on == RestingDeck::cassette;
    if (cassette && (onRecord == OnRecord::sleeve || onRecord == OnRecord::away))
        out << QStringLiteral("Turntables only: a tape has no record to sleeve or put away.");
    if (cassette && beside != Beside::none)
        out << QStringLiteral("Turntables only: a tape deck has its display and keys there.");
    if (hasDustCover && beside != Beside::none)
        out << QStringLiteral("The lid closes over the whole plinth, so nothing can sit beside the deck.");
    if (hasDustCover && onRecord == OnRecord::brush)
        out << (cassette ? QStringLiteral("The door won’t close over the pencil.")
                         : QStringLiteral("The lid won’t close on the brush."));
    if (beside == Beside::jacket && onRecord != OnRecord::away)
        out << QStringLiteral("The jacket holds the record: put the record away first.");
    if (atmosphere.contains(Atmosphere::motes) && lighting != Lighting::sundayHaze)
        out << QStringLiteral("Dust only shows in a sunbeam: pick Sunday Haze.");
    // The light's title is part of the text, so the same broken rule reads differently under Neon
    // and under Moonlight, and unavailableReason then treats it as new.
    if (atmosphere.contains(Atmosphere::leaves) && isNight(lighting))
        out << QStringLiteral("Leaf shadows need daylight, and ") + title(lighting) + QStringLiteral(" is night.");
    if (grade == Grade::stillLife && isColoured(lighting))
        out << QStringLiteral("Still Life would drain the color ") + title(lighting) + QStringLiteral(" is for.");
    // This rule adds a single message however far the scene is over the limit.
    if (layerCount() > maxLayers())
        out << QString::number(maxLayers()) + QStringLiteral(" layers is the most a scene holds. Remove one first.");
    return out;
}

std::optional<QString> RestingScene::unavailableReason(const SceneOption& option, RestingDeck on) const
{
    // Whatever is already in the scene stays pickable, so a toggle can be switched off even in a
    // scene that breaks rules.
    if (contains(option)) return std::nullopt;
    // Tidying would silently drop these two picks again; judged untidied, their own rule speaks.
    const bool speaksUntidied = option == SceneOption::atmosphere(Atmosphere::motes) || option == SceneOption::beside(Beside::jacket);
    // Motes picked under Room Light show the difference: tidied, they vanish and no message
    // results; untidied, the hint to pick Sunday Haze appears.
    const RestingScene candidate = speaksUntidied ? applying(option) : picking(option);
    // Problems the scene had before the pick are left out, so an option is not blamed for them.
    const QStringList current = problems(on);
    for (const QString& message : candidate.problems(on))
        if (!current.contains(message)) return message;
    return std::nullopt;
}

RestingScene RestingScene::resolved(RestingDeck on) const
{
    RestingScene s = *this;
    if (on == RestingDeck::cassette) {
        // A tape has no sleeve and cannot be put away, so both become a closed door. That also
        // keeps the next step from adding a pencil, which the door could not close over.
        if (s.onRecord == OnRecord::sleeve || s.onRecord == OnRecord::away) {
            s.onRecord = OnRecord::none;
            s.hasDustCover = true;
        }
        // The pencil lies on the tape deck in place of the prop it cannot hold.
        if (s.onRecord == OnRecord::none && !s.hasDustCover && (s.beside == Beside::headphones || s.beside == Beside::coffee))
            s.onRecord = OnRecord::brush;
    }

    using Removal = std::function<void(RestingScene&)>;
    // The order is the priority: atmospheres are given up first and the lighting last. Leaves
    // under Neon break one rule; erasing motes changes nothing, erasing leaves brings the count to
    // 0, and the light survives.
    const std::array<Removal, 8> removals{
        [](RestingScene& r) { r.atmosphere.erase(Atmosphere::motes); },
        [](RestingScene& r) { r.atmosphere.erase(Atmosphere::leaves); },
        [](RestingScene& r) { r.grade = Grade::none; },
        [](RestingScene& r) { r.beside = Beside::none; },
        [](RestingScene& r) { r.onRecord = OnRecord::none; },
        [](RestingScene& r) { r.isArmLocked = false; },
        [](RestingScene& r) { r.hasDustCover = false; },
        [](RestingScene& r) { r.lighting = Lighting::none; },
    };
    qsizetype count = s.problems(on).size();
    // Every further round needs a strictly smaller count, so the loop ends. After a success the
    // search restarts from the top of the list, because the remaining problems may now yield to an
    // earlier removal.
    while (count > 0) {
        bool lowered = false;
        for (const Removal& remove : removals) {
            // Tried on a copy, so a removal that does not help leaves the scene untouched.
            RestingScene trial = s;
            remove(trial);
            const qsizetype trialCount = trial.problems(on).size();
            if (trialCount < count) {
                s = trial;
                count = trialCount;
                lowered = true;
                break;
            }
        }
        if (!lowered) break;
    }

    // A stack as the only layer on a cassette deck is removed and would leave the plain scene, so
    // Lights Low stands in. A scene that was plain from the start stays plain.
    if (s.isPlain() && !isPlain()) {
        RestingScene kept;
        kept.lighting = Lighting::lightsLow;
        return kept;
    }
    return s;
}

bool RestingScene::showsCoverInFull() const
{
    return grade == Grade::stillLife || lighting == Lighting::none || lighting == Lighting::afterglow;
}

double RestingScene::shade(double brightness) const
{
    // The plain scene ignores the brightness setting altogether.
    if (isPlain()) return 0;
    // Negative brightness would darken beyond the limit, and NaN would pass through std::min and
    // end as 0 in the last line, leaving the deck undimmed. Both take the full 0.4 instead.
    const double base = (std::isnan(brightness) || brightness < 0) ? dimmest() : (1 - std::min(brightness, 1.0)) * dimmest();
    // Brightness 0.35 under Dimmed gives 0.65 * 0.4 = 0.26, less 0.14 = 0.12. The base never
    // exceeds 0.4, so lightings with an offset of -0.4 or below, such as Pinspot and Moonlight,
    // always end at 0.
    return std::max(0.0, base + darknessOffset(lighting));
}

RestingScene::Keys RestingScene::keys() const
{
    if (isPlain()) return Keys::shown;
    // Lights Low alone is not required: a dust cover or an atmosphere still leaves the keys
    // ghosted, while a prop or a locked arm hides them.
    if (lighting == Lighting::lightsLow && beside == Beside::none && !isArmLocked) return Keys::ghosted;
    return Keys::hidden;
}

RestingScene::SpeedLight RestingScene::speedLight() const
{
    if (isPlain()) return SpeedLight::full();
    // Tested before the dot, so Standby stays dark even with the arm locked.
    if (lighting == Lighting::standby) return SpeedLight::off();
    return SpeedLight::dot(lighting == Lighting::moonlight || isArmLocked ? 0.35 : 0.4);
}

std::optional<QRectF> RestingScene::propArea() const
{
    // The numbers are left, top, width and height: the headphones reach from 226 to 342 across and
    // from 30 to 112 down.
    switch (beside) {
    case Beside::none: return std::nullopt;
    case Beside::headphones: return QRectF(226, 30, 116, 82);
    case Beside::coffee: return QRectF(248, 54, 66, 66);
    case Beside::stack: return QRectF(228, 32, 112, 108);
    case Beside::jacket: return QRectF(230, 38, 118, 100);
    }
    return std::nullopt;
}

// The scene is returned as stored, neither tidied nor resolved, so it may break rules; problems or
// resolved has to be asked for the deck at hand.
json::Result<RestingScene> RestingScene::fromJson(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) return std::unexpected(json::typeError(path, "an object"));
    const json::ObjectReader reader(value.toObject(), path);
    RestingScene s;
    s.lighting = lossyEnum(reader, "lighting", Lighting::none);
    s.onRecord = lossyEnum(reader, "onRecord", OnRecord::none);
    s.beside = lossyEnum(reader, "beside", Beside::none);
    s.grade = lossyEnum(reader, "grade", Grade::none);
    s.hasDustCover = reader.orDefault<bool>(QStringLiteral("hasDustCover"), false);
    s.isArmLocked = reader.orDefault<bool>(QStringLiteral("isArmLocked"), false);
    // An array of texts keeps the ones it knows; anything else is no atmosphere at all.
    if (auto texts = reader.lossy<std::vector<QString>>(QStringLiteral("atmosphere")))
        for (const QString& raw : *texts)
            if (auto a = json::fromRawValue<Atmosphere>(raw)) s.atmosphere.insert(*a);
    return s;
}

json::Result<QJsonObject> RestingScene::toJson() const
{
    json::ObjectWriter w;
    w.set(QStringLiteral("lighting"), lighting)
        .set(QStringLiteral("atmosphere"), atmosphere)
        .set(QStringLiteral("onRecord"), onRecord)
        .set(QStringLiteral("beside"), beside)
        .set(QStringLiteral("hasDustCover"), hasDustCover)
        .set(QStringLiteral("isArmLocked"), isArmLocked)
        .set(QStringLiteral("grade"), grade);
    return w.result();
}

// These titles also end up inside the messages of problems, as in "Moonlight is night.", so a new
// wording has to fit those sentences.
QString title(Lighting lighting)
{
    switch (lighting) {
    case Lighting::none: return QStringLiteral("Room Light");
    case Lighting::dimmed: return QStringLiteral("Dimmed");
    case Lighting::lightsLow: return QStringLiteral("Lights Low");
    case Lighting::standby: return QStringLiteral("Standby");
    case Lighting::pinspot: return QStringLiteral("Pinspot");
    case Lighting::sundayHaze: return QStringLiteral("Sunday Haze");
    case Lighting::moonlight: return QStringLiteral("Moonlight");
    case Lighting::afterglow: return QStringLiteral("Afterglow");
    case Lighting::neon: return QStringLiteral("Neon");
    case Lighting::stringLights: return QStringLiteral("String Lights");
    }
    return {};
}

QString title(Atmosphere atmosphere)
{
    switch (atmosphere) {
    case Atmosphere::leaves: return QStringLiteral("Leaf Shadows");
    case Atmosphere::motes: return QStringLiteral("Dust Motes");
    }
    return {};
}

QString title(OnRecord onRecord)
{
    switch (onRecord) {
    case OnRecord::none: return QStringLiteral("Just the Record");
    case OnRecord::brush: return QStringLiteral("Brush Down");
    case OnRecord::sleeve: return QStringLiteral("Inner Sleeve");
    case OnRecord::away: return QStringLiteral("Record Away");
    }
    return {};
}

QString title(Beside beside)
{
    switch (beside) {
    case Beside::none: return QStringLiteral("Nothing");
    case Beside::headphones: return QStringLiteral("Headphones");
    case Beside::coffee: return QStringLiteral("Coffee Break");
    case Beside::stack: return QStringLiteral("The Stack");
    case Beside::jacket: return QStringLiteral("Album Jacket");
    }
    return {};
}

QString title(Grade grade)
{
    switch (grade) {
    case Grade::none: return QStringLiteral("None");
    case Grade::stillLife: return QStringLiteral("Still Life");
    }
    return {};
}

// Covers the seven fields that equality compares; a field added to the scene belongs here too, or
// scenes differing only in it will collide.
std::size_t std::hash<RestingScene>::operator()(const RestingScene& scene) const noexcept
{
    std::size_t seed = 0;
    hashCombine(seed, std::size_t(scene.lighting));
    // A std::set iterates in sorted order, so equal atmospheres feed the same sequence whatever
    // order they were picked in. Adding 0x100 keeps them apart from the small enum values mixed in
    // around them.
    for (Atmosphere a : scene.atmosphere) hashCombine(seed, 0x100 + std::size_t(a));
    hashCombine(seed, std::size_t(scene.onRecord));
    hashCombine(seed, std::size_t(scene.beside));
    hashCombine(seed, std::size_t(scene.hasDustCover));
    hashCombine(seed, std::size_t(scene.isArmLocked));
    hashCombine(seed, std::size_t(scene.grade));
    return seed;
}

std::size_t std::hash<SceneOption>::operator()(const SceneOption& option) const noexcept
{
    // The variant index separates kinds that share a number: Lighting::none and Grade::none both
    // convert to 0 but start from 0 and 6.
    std::size_t seed = option.value().index();
    // The two tag types cannot be converted to a number, so they get lambdas of their own, which
    // overload resolution prefers to the generic one.
    hashCombine(seed, std::visit(Overloaded{
                                 [](SceneOption::DustCover) { return std::size_t(0); },
                                 [](SceneOption::ArmLocked) { return std::size_t(0); },
                                 [](auto e) { return std::size_t(e); },
                             },
                             option.value()));
    return seed;
}
