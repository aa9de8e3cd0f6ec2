#pragma once
// What a deck shows while nothing is loaded: a light, atmospheres, something on the record, a prop
// beside the deck, the dust cover, the locked arm and a colour grade; with the rules that keep a scene
// showable on each kind of deck and the values the drawing reads from it.

#include "Json.h"
#include "Resting/RestingStyle.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <set>
#include <variant>

class PlayerState;
class SceneOption;

struct RestingScene {
    enum class Lighting { none, dimmed, lightsLow, standby, pinspot, sundayHaze, moonlight, afterglow, neon, stringLights };
    enum class Atmosphere { leaves, motes };
    enum class OnRecord { none, brush, sleeve, away };
    enum class Beside { none, headphones, coffee, stack, jacket };
    enum class Grade { none, stillLife };

    // How the deck's own keys are drawn.
    enum class Keys { shown, ghosted, hidden };

    // How the deck's speed light is drawn: a dot of some opacity, fully lit, or dark.
    struct SpeedLight {
        enum class Kind { dot, full, off };
        Kind kind = Kind::full;
        double opacity = 1;  // meaningful for a dot only

        static SpeedLight dot(double opacity) { return {Kind::dot, opacity}; }
        static SpeedLight full() { return {Kind::full, 1}; }
        static SpeedLight off() { return {Kind::off, 0}; }
        bool operator==(const SpeedLight&) const = default;
    };

    Lighting lighting = Lighting::none;
    std::set<Atmosphere> atmosphere;
    OnRecord onRecord = OnRecord::none;
    Beside beside = Beside::none;
    bool hasDustCover = false;  // on a cassette deck: the door is closed
    bool isArmLocked = false;
    Grade grade = Grade::none;

    RestingScene() = default;
    explicit RestingScene(RestingStyle preset);

    static RestingScene plain() { return {}; }
    static constexpr int maxLayers() { return 4; }
    static constexpr double dimmest() { return 0.4; }

    // The first preset, in declaration order, whose scene equals this one.
    std::optional<RestingStyle> matchingPreset() const;
    bool isPlain() const { return *this == plain(); }
    int layerCount() const;
    // The plain scene while a track is loaded; this scene otherwise.
    RestingScene shown(const PlayerState& state) const;

    bool contains(const SceneOption& option) const;
    // The option applied, then tidied: motes only stay under Sunday Haze, the jacket only holds a
    // record that is away.
    RestingScene picking(const SceneOption& option) const;
    // Why the scene cannot be shown as it is on that deck, in rule order; empty when it can.
    QStringList problems(RestingDeck on) const;
    // The message that picking the option would add on that deck; nothing when it adds none.
    std::optional<QString> unavailableReason(const SceneOption& option, RestingDeck on) const;
    // A scene that deck can show, taking layers away one kind at a time; a chosen scene never
    // collapses into the plain one.
    RestingScene resolved(RestingDeck on) const;

    // ---- What the drawing reads ----

    bool showsCoverInFull() const;
    // How much the resting deck is darkened, 0 to `dimmest`.
    double shade(double brightness) const;
    Keys keys() const;
    SpeedLight speedLight() const;
    // Where the prop beside the deck stands, in the resting views' drawing coordinates.
    std::optional<QRectF> propArea() const;

    bool operator==(const RestingScene&) const = default;

    // Tolerant key by key: a missing or unknown value takes the plain value; only a non-object fails.
    static json::Result<RestingScene> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;

private:
    // The option applied without tidying.
    RestingScene applying(const SceneOption& option) const;
    RestingScene tidied() const;
};

ORVO_JSON_ENUM(RestingScene::Lighting, {RestingScene::Lighting::none, "none"}, {RestingScene::Lighting::dimmed, "dimmed"},
               {RestingScene::Lighting::lightsLow, "lightsLow"}, {RestingScene::Lighting::standby, "standby"},
               {RestingScene::Lighting::pinspot, "pinspot"}, {RestingScene::Lighting::sundayHaze, "sundayHaze"},
               {RestingScene::Lighting::moonlight, "moonlight"}, {RestingScene::Lighting::afterglow, "afterglow"},
               {RestingScene::Lighting::neon, "neon"}, {RestingScene::Lighting::stringLights, "stringLights"});
ORVO_JSON_ENUM(RestingScene::Atmosphere, {RestingScene::Atmosphere::leaves, "leaves"},
               {RestingScene::Atmosphere::motes, "motes"});
ORVO_JSON_ENUM(RestingScene::OnRecord, {RestingScene::OnRecord::none, "none"}, {RestingScene::OnRecord::brush, "brush"},
               {RestingScene::OnRecord::sleeve, "sleeve"}, {RestingScene::OnRecord::away, "away"});
ORVO_JSON_ENUM(RestingScene::Beside, {RestingScene::Beside::none, "none"}, {RestingScene::Beside::headphones, "headphones"},
               {RestingScene::Beside::coffee, "coffee"}, {RestingScene::Beside::stack, "stack"},
               {RestingScene::Beside::jacket, "jacket"});
ORVO_JSON_ENUM(RestingScene::Grade, {RestingScene::Grade::none, "none"}, {RestingScene::Grade::stillLife, "stillLife"});

QString title(RestingScene::Lighting lighting);
QString title(RestingScene::Atmosphere atmosphere);
QString title(RestingScene::OnRecord onRecord);
QString title(RestingScene::Beside beside);
QString title(RestingScene::Grade grade);

// One pickable element of a resting scene.
class SceneOption {
public:
    struct DustCover {
        bool operator==(const DustCover&) const = default;
    };
    struct ArmLocked {
        bool operator==(const ArmLocked&) const = default;
    };
    using Value = std::variant<RestingScene::Lighting, RestingScene::Atmosphere, RestingScene::OnRecord,
                               RestingScene::Beside, DustCover, ArmLocked, RestingScene::Grade>;

    static SceneOption lighting(RestingScene::Lighting l) { return SceneOption(l); }
    static SceneOption atmosphere(RestingScene::Atmosphere a) { return SceneOption(a); }
    static SceneOption onRecord(RestingScene::OnRecord o) { return SceneOption(o); }
    static SceneOption beside(RestingScene::Beside b) { return SceneOption(b); }
    static SceneOption dustCover() { return SceneOption(DustCover{}); }
    static SceneOption armLocked() { return SceneOption(ArmLocked{}); }
    static SceneOption grade(RestingScene::Grade g) { return SceneOption(g); }

    const Value& value() const { return value_; }

    bool operator==(const SceneOption&) const = default;

private:
    explicit SceneOption(Value value) : value_(value) {}
    Value value_;
};

template <>
struct std::hash<RestingScene> {
    std::size_t operator()(const RestingScene& scene) const noexcept;
};

template <>
struct std::hash<SceneOption> {
    std::size_t operator()(const SceneOption& option) const noexcept;
};
