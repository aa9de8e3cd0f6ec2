#pragma once
// The user's adjustments of a live-wallpaper look (deck position and size, desk, paper pattern, mat and
// its colour, lamp, tonearm, record label, colour and pressing), kept per look. Every way of making or
// changing a value normalises it, so a stored value always lies within its ranges.

#include "Json.h"

#include <QString>

#include <optional>
#include <tuple>

class UserDefaults;

namespace LiveWallpaper {

class Custom {
public:
    enum class Desk {
        walnut, oak, ash, nero, rosewood, cork, herringbone, slate, oxblood, travertine, inkpaper, teak,
        butcherblock, bamboo, burl, birdseye, zebrawood, concrete, terrazzo, linoleum, steel, lacquer, smokedglass
    };
    enum class Pattern { suminagashi, enso, soundfigure, contours };
    enum class Pad {
        bare, leather, felt, cork, baize, tray, runner, dyedfelt, suede, blackleather, oxblood, tweed, boucle, cane,
        rubber, slate, whitemarble, washi, denim, velvet
    };
    enum class RecordStyle { classic, translucent, splatter, marble, split, picture };
    enum class Arm { straight, curved };
    enum class ArmFinish { silver, black, brass };

    // A colour for the mat (also used by the record and tonearm colour pickers): a chosen colour,
    // the mat's own colour, or the colour of the album cover.
    class PadColor {
    public:
        enum class Kind { color, own, album };

        static PadColor color(QString text) { return PadColor(Kind::color, std::move(text)); }
        static PadColor own() { return PadColor(Kind::own, {}); }
        static PadColor album() { return PadColor(Kind::album, {}); }
        // "#rrggbb" from three channels 0…1: a channel not above 0 (or NaN) is 0, others round half away.
        static PadColor color(double red, double green, double blue);
        // "own" and "album" exactly; otherwise a "#" and six hexadecimal digits, lower-cased.
        static std::optional<PadColor> fromRawValue(const QString& raw);

        Kind kind() const { return kind_; }
        QString rawValue() const;
        QString name() const;
        // The channels of a chosen colour, 0…1 each; absent for the own and album colours or a bad text.
        std::optional<std::tuple<double, double, double>> components() const;

        bool operator==(const PadColor& other) const { return rawValue() == other.rawValue(); }

    private:
        PadColor(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        QString text_;
    };

    // The colour of the record.
    class Dodaz {
    public:
        enum class Kind { color, black, album };

        static Dodaz color(QString text) { return Dodaz(Kind::color, std::move(text)); }
        static Dodaz black() { return Dodaz(Kind::black, {}); }
        static Dodaz album() { return Dodaz(Kind::album, {}); }
        // "black" and "album" exactly; otherwise only a colour as a mat colour reads it.
        static std::optional<Dodaz> fromRawValue(const QString& raw);

        Kind kind() const { return kind_; }
        QString rawValue() const;
        QString name() const;

        bool operator==(const Dodaz& other) const { return rawValue() == other.rawValue(); }

    private:
        Dodaz(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        QString text_;
    };

    // The lamp's light; each number is clamped into its range (NaN takes the default).
    class Lamp {
    public:
        enum class Direction { topLeft, top, topRight };

        Lamp() = default;
        Lamp(double warmth, double level, double spread, Direction direction, double shadow, bool dimWhenPaused);

        double warmth() const { return warmth_; }      // -1…1, 0 by default
        double level() const { return level_; }        // 0.6…1.3, 1 by default
        double spread() const { return spread_; }      // 0.7…1.4, 1 by default
        Direction direction() const { return direction_; }
        double shadow() const { return shadow_; }      // 0.4…1.8, 1 by default
        bool dimWhenPaused() const { return dimWhenPaused_; }

        void setWarmth(double value);
        void setLevel(double value);
        void setSpread(double value);
        void setDirection(Direction value) { direction_ = value; }
        void setShadow(double value);
        void setDimWhenPaused(bool value) { dimWhenPaused_ = value; }

        bool isDefault() const { return *this == Lamp(); }
        bool operator==(const Lamp&) const = default;

        // Tolerant field by field; only a non-object fails.
        static json::Result<Lamp> fromJson(const QJsonValue& value, const QString& path);
        // Only the fields that differ from their defaults.
        json::Result<QJsonObject> toJson() const;

    private:
        double warmth_ = 0;
        double level_ = 1;
        double spread_ = 1;
        Direction direction_ = Direction::topLeft;
        double shadow_ = 1;
        bool dimWhenPaused_ = false;
    };

    static constexpr double positionMin = 0, positionMax = 1;
    static constexpr double sizeMin = 0.6, sizeMax = 1.4;
    static constexpr double labelSizeMin = 0.7, labelSizeMax = 1.3;
    static constexpr double warmthMin = -1, warmthMax = 1;
    static constexpr double levelMin = 0.6, levelMax = 1.3;
    static constexpr double spreadMin = 0.7, spreadMax = 1.4;
    static constexpr double shadowMin = 0.4, shadowMax = 1.8;

    // The look as it ships.
    Custom() = default;
    Custom(double x, double y, double size, std::optional<Desk> desk, std::optional<Pad> pad,
           std::optional<PadColor> padColor, Lamp lamp, std::optional<Arm> arm, std::optional<ArmFinish> armFinish,
           std::optional<double> labelSize, std::optional<Dodaz> dodaz, std::optional<RecordStyle> recordStyle,
           std::optional<QString> armColor, std::optional<Pattern> pattern);

    double x() const { return x_; }
    double y() const { return y_; }
    double size() const { return size_; }
    const std::optional<Desk>& desk() const { return desk_; }
    const std::optional<Pattern>& pattern() const { return pattern_; }
    const std::optional<Pad>& pad() const { return pad_; }
    const std::optional<PadColor>& padColor() const { return padColor_; }
    const Lamp& lamp() const { return lamp_; }
    const std::optional<Arm>& arm() const { return arm_; }
    const std::optional<ArmFinish>& armFinish() const { return armFinish_; }
    const std::optional<double>& labelSize() const { return labelSize_; }
    const std::optional<Dodaz>& dodaz() const { return dodaz_; }
    const std::optional<RecordStyle>& recordStyle() const { return recordStyle_; }
    const std::optional<QString>& armColor() const { return armColor_; }

    void setX(double value);
    void setY(double value);
    void setSize(double value);
    void setDesk(std::optional<Desk> value) { desk_ = value; }
    void setPattern(std::optional<Pattern> value);
    void setPad(std::optional<Pad> value) { pad_ = value; }
    void setPadColor(std::optional<PadColor> value) { padColor_ = std::move(value); }
    void setLamp(Lamp value) { lamp_ = value; }
    void setArm(std::optional<Arm> value) { arm_ = value; }
    void setArmFinish(std::optional<ArmFinish> value) { armFinish_ = value; }
    void setLabelSize(std::optional<double> value);
    void setDodaz(std::optional<Dodaz> value);
    void setRecordStyle(std::optional<RecordStyle> value);
    void setArmColor(std::optional<QString> value);

    bool isDefault() const { return *this == Custom(); }
    bool operator==(const Custom&) const = default;

    // Tolerant key by key (legacy mat spellings included); only a non-object fails. The default value
    // encodes as an empty object.
    static json::Result<Custom> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;

private:
    double x_ = 1;
    double y_ = 1;
    double size_ = 1;
    std::optional<Desk> desk_;
    std::optional<Pattern> pattern_;
    std::optional<Pad> pad_;
    std::optional<PadColor> padColor_;
    Lamp lamp_;
    std::optional<Arm> arm_;
    std::optional<ArmFinish> armFinish_;
    std::optional<double> labelSize_;
    std::optional<Dodaz> dodaz_;
    std::optional<RecordStyle> recordStyle_;
    std::optional<QString> armColor_;
};

// Display names.
QString name(Custom::Desk desk);
QString name(Custom::Pattern pattern);
QString name(Custom::Pad pad);
QString name(Custom::RecordStyle style);
QString name(Custom::Arm arm);
QString name(Custom::ArmFinish finish);
QString name(Custom::Lamp::Direction direction);

// A mat's stored key ("none" for the bare desk), and the reading that also takes older spellings in
// any case ("Black-Leather", "marble", ...).
QString rawValue(Custom::Pad pad);
std::optional<Custom::Pad> padFromRawValue(const QString& raw);

// Whether the mat can be coloured, and when not, the sentence that says why.
bool takesColor(Custom::Pad pad);
std::optional<QString> noColor(Custom::Pad pad);
// A picture disc has no record colour.
bool takesDodaz(Custom::RecordStyle style);

// "liveWallpaperCustom": one object of look ids to settings.
QString customKey();
// The look's saved settings; the default value when nothing readable is saved.
Custom custom(const QString& forLook, const UserDefaults& in);
// Rewrites the look's known keys and keeps those written by other versions; saving the default value
// removes the look's entry, and the setting goes once no entry is left.
std::expected<void, QString> save(const Custom& custom, const QString& forLook, UserDefaults& in);

}  // namespace LiveWallpaper

ORVO_JSON_ENUM(LiveWallpaper::Custom::Desk, {LiveWallpaper::Custom::Desk::walnut, "walnut"},
               {LiveWallpaper::Custom::Desk::oak, "oak"}, {LiveWallpaper::Custom::Desk::ash, "ash"},
               {LiveWallpaper::Custom::Desk::nero, "nero"}, {LiveWallpaper::Custom::Desk::rosewood, "rosewood"},
               {LiveWallpaper::Custom::Desk::cork, "cork"}, {LiveWallpaper::Custom::Desk::herringbone, "herringbone"},
               {LiveWallpaper::Custom::Desk::slate, "slate"}, {LiveWallpaper::Custom::Desk::oxblood, "oxblood"},
               {LiveWallpaper::Custom::Desk::travertine, "travertine"},
               {LiveWallpaper::Custom::Desk::inkpaper, "inkpaper"}, {LiveWallpaper::Custom::Desk::teak, "teak"},
               {LiveWallpaper::Custom::Desk::butcherblock, "butcherblock"},
               {LiveWallpaper::Custom::Desk::bamboo, "bamboo"}, {LiveWallpaper::Custom::Desk::burl, "burl"},
               {LiveWallpaper::Custom::Desk::birdseye, "birdseye"},
               {LiveWallpaper::Custom::Desk::zebrawood, "zebrawood"},
               {LiveWallpaper::Custom::Desk::concrete, "concrete"},
               {LiveWallpaper::Custom::Desk::terrazzo, "terrazzo"},
               {LiveWallpaper::Custom::Desk::linoleum, "linoleum"}, {LiveWallpaper::Custom::Desk::steel, "steel"},
               {LiveWallpaper::Custom::Desk::lacquer, "lacquer"},
               {LiveWallpaper::Custom::Desk::smokedglass, "smokedglass"});
ORVO_JSON_ENUM(LiveWallpaper::Custom::Pattern, {LiveWallpaper::Custom::Pattern::suminagashi, "suminagashi"},
               {LiveWallpaper::Custom::Pattern::enso, "enso"},
               {LiveWallpaper::Custom::Pattern::soundfigure, "soundfigure"},
               {LiveWallpaper::Custom::Pattern::contours, "contours"});
ORVO_JSON_ENUM(LiveWallpaper::Custom::Pad, {LiveWallpaper::Custom::Pad::bare, "none"},
               {LiveWallpaper::Custom::Pad::leather, "leather"}, {LiveWallpaper::Custom::Pad::felt, "felt"},
               {LiveWallpaper::Custom::Pad::cork, "cork"}, {LiveWallpaper::Custom::Pad::baize, "baize"},
               {LiveWallpaper::Custom::Pad::tray, "tray"}, {LiveWallpaper::Custom::Pad::runner, "runner"},
               {LiveWallpaper::Custom::Pad::dyedfelt, "dyedfelt"}, {LiveWallpaper::Custom::Pad::suede, "suede"},
               {LiveWallpaper::Custom::Pad::blackleather, "blackleather"},
               {LiveWallpaper::Custom::Pad::oxblood, "oxblood"}, {LiveWallpaper::Custom::Pad::tweed, "tweed"},
               {LiveWallpaper::Custom::Pad::boucle, "boucle"}, {LiveWallpaper::Custom::Pad::cane, "cane"},
               {LiveWallpaper::Custom::Pad::rubber, "rubber"}, {LiveWallpaper::Custom::Pad::slate, "slate"},
               {LiveWallpaper::Custom::Pad::whitemarble, "whitemarble"},
               {LiveWallpaper::Custom::Pad::washi, "washi"}, {LiveWallpaper::Custom::Pad::denim, "denim"},
               {LiveWallpaper::Custom::Pad::velvet, "velvet"});
ORVO_JSON_ENUM(LiveWallpaper::Custom::RecordStyle, {LiveWallpaper::Custom::RecordStyle::classic, "classic"},
               {LiveWallpaper::Custom::RecordStyle::translucent, "translucent"},
               {LiveWallpaper::Custom::RecordStyle::splatter, "splatter"},
               {LiveWallpaper::Custom::RecordStyle::marble, "marble"},
               {LiveWallpaper::Custom::RecordStyle::split, "split"},
               {LiveWallpaper::Custom::RecordStyle::picture, "picture"});
ORVO_JSON_ENUM(LiveWallpaper::Custom::Arm, {LiveWallpaper::Custom::Arm::straight, "straight"},
               {LiveWallpaper::Custom::Arm::curved, "curved"});
ORVO_JSON_ENUM(LiveWallpaper::Custom::ArmFinish, {LiveWallpaper::Custom::ArmFinish::silver, "silver"},
               {LiveWallpaper::Custom::ArmFinish::black, "black"}, {LiveWallpaper::Custom::ArmFinish::brass, "brass"});
ORVO_JSON_ENUM(LiveWallpaper::Custom::Lamp::Direction, {LiveWallpaper::Custom::Lamp::Direction::topLeft, "topLeft"},
               {LiveWallpaper::Custom::Lamp::Direction::top, "top"},
               {LiveWallpaper::Custom::Lamp::Direction::topRight, "topRight"});
