/*
 * Normalises, encodes and stores the adjustments of each live-wallpaper look. Reading goes from
 * the stored setting through storedLooks() to Custom::fromJson(), whose constructor call runs the
 * same setters as later edits, so clamping and default handling sit in one place. Writing goes
 * through toJson(), which leaves defaults out, and save() merges the result into what is already
 * stored. Because a default is written as a missing key, save() must first strip the known keys,
 * and the two key lists near the top have to match what the toJson() methods write.
 */
#include "Display/LiveWallpaperCustom.h"

#include "Display/HexColor.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace LiveWallpaper {

namespace {

// NaN has to be caught first, because std::clamp compares with it and hands it back unchanged.
// Infinities need no such care: they land on the nearer bound.
double clampOr(double value, double low, double high, double fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

// An empty text passes, so callers check the length or emptiness themselves.
bool isHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// The enumerator's number is the index into the list, with no bounds check. Each list must
// therefore follow the declaration order and have one name per enumerator: Desk::ash is 2 and
// takes the third name, "Ebonized Ash". Inserting or moving an enumerator means changing the list
// at the same place.
template <class E>
QString nameFrom(E value, std::initializer_list<const char*> names)
{
    return QString::fromUtf8(*(names.begin() + int(value)));
}

// The keys Lamp::toJson() can write. save() deletes them before merging, so a key left out here
// would keep its old stored value after the field went back to its default.
const QStringList& lampKeys()
{
    static const QStringList keys{"warmth", "level", "spread", "direction", "shadow", "dimWhenPaused"};
    return keys;
}

// The same list for Custom::toJson(). "lamp" is in it because save() takes the lamp object out,
// merges it separately and puts it back.
const QStringList& customKeys()
{
    static const QStringList keys{"x",   "y",     "size",      "desk",  "pattern",     "pad",     "padColor",
                                  "lamp", "arm",  "armFinish", "labelSize", "dodaz", "recordStyle", "armColor"};
    return keys;
}

}  // namespace

// ---- PadColor and Dodaz --------------------------------------------------------------------

Custom::PadColor Custom::PadColor::color(double red, double green, double blue)
{
    return color(hexColor(red, green, blue));
}

std::optional<Custom::PadColor> Custom::PadColor::fromRawValue(const QString& raw)
{
    if (raw == QLatin1StringView("own")) return own();
    if (raw == QLatin1StringView("album")) return album();
    const QString lower = raw.toLower();
    // The text needs exactly seven characters, so "#FFAA00" is read as "#ffaa00", while "#fa0",
    // "ffaa00" and "Own" give nothing.
    if (lower.size() != 7 || lower.front() != u'#' || !isHexDigits(QStringView(lower).mid(1))) return std::nullopt;
    return color(lower);
}

QString Custom::PadColor::rawValue() const
{
    switch (kind_) {
    case Kind::own: return QStringLiteral("own");
    case Kind::album: return QStringLiteral("album");
    case Kind::color: break;
    }
    return text_;
}

QString Custom::PadColor::name() const
{
    switch (kind_) {
    case Kind::own: return QStringLiteral("Its Own");
    case Kind::album: return QStringLiteral("Album");
    case Kind::color: break;
    }
    return QStringLiteral("Custom");
}

std::optional<std::tuple<double, double, double>> Custom::PadColor::components() const
{
    // color(QString) takes a text without checking it, so the digits are tested again here.
    if (kind_ != Kind::color) return std::nullopt;
    const QString digits = text_.mid(1);
    if (digits.isEmpty() || !isHexDigits(digits)) return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    // Conversion fails when the digits do not fit in 64 bits.
    if (!ok) return std::nullopt;
    // Red is in the top byte: "#ff8000" gives 1, 128/255 (about 0.502) and 0.
    return std::tuple{((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

std::optional<Custom::Dodaz> Custom::Dodaz::fromRawValue(const QString& raw)
{
    if (raw == QLatin1StringView("black")) return black();
    if (raw == QLatin1StringView("album")) return album();
    const auto colour = PadColor::fromRawValue(raw);
    // PadColor also reads "own", which has no meaning for a record, so only a chosen colour
    // passes; "album" was already handled above.
    if (!colour || colour->kind() != PadColor::Kind::color) return std::nullopt;
    return color(colour->rawValue());
}

QString Custom::Dodaz::rawValue() const
{
    switch (kind_) {
    case Kind::black: return QStringLiteral("black");
    case Kind::album: return QStringLiteral("album");
    case Kind::color: break;
    }
    return text_;
}

QString Custom::Dodaz::name() const
{
    switch (kind_) {
    case Kind::black: return QStringLiteral("Black");
    case Kind::album: return QStringLiteral("Album");
    case Kind::color: break;
    }
    return QStringLiteral("Custom");
}

// ---- Lamp ----------------------------------------------------------------------------------

Custom::Lamp::Lamp(double warmth, double level, double spread, Direction direction, double shadow, bool dimWhenPaused)
    : direction_(direction), dimWhenPaused_(dimWhenPaused)
{
    // Going through the setters gives a new lamp the same limits as an edited one. Direction and
    // the pause flag have no range, so they are set directly.
    setWarmth(warmth);
    setLevel(level);
    setSpread(spread);
    setShadow(shadow);
}

// The last argument is the value for NaN and equals the member's initial value. A level of 2
// becomes 1.3, and a NaN level becomes 1.
void Custom::Lamp::setWarmth(double value) { warmth_ = clampOr(value, warmthMin, warmthMax, 0); }
void Custom::Lamp::setLevel(double value) { level_ = clampOr(value, levelMin, levelMax, 1); }
void Custom::Lamp::setSpread(double value) { spread_ = clampOr(value, spreadMin, spreadMax, 1); }
void Custom::Lamp::setShadow(double value) { shadow_ = clampOr(value, shadowMin, shadowMax, 1); }

json::Result<Custom::Lamp> Custom::Lamp::fromJson(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) return std::unexpected(json::typeError(path, "an object"));
    const json::ObjectReader r(value.toObject(), path);
    // These defaults must equal the ones toJson() leaves out; otherwise a lamp saved with a
    // default would come back different.
    return Lamp(r.orDefault<double>(QStringLiteral("warmth"), 0), r.orDefault<double>(QStringLiteral("level"), 1),
                r.orDefault<double>(QStringLiteral("spread"), 1),
                r.orDefault<Direction>(QStringLiteral("direction"), Direction::topLeft),
                r.orDefault<double>(QStringLiteral("shadow"), 1), r.orDefault<bool>(QStringLiteral("dimWhenPaused"), false));
}

json::Result<QJsonObject> Custom::Lamp::toJson() const
{
    json::ObjectWriter w;
    if (warmth_ != 0) w.set(QStringLiteral("warmth"), warmth_);
    if (level_ != 1) w.set(QStringLiteral("level"), level_);
    if (spread_ != 1) w.set(QStringLiteral("spread"), spread_);
    if (direction_ != Direction::topLeft) w.set(QStringLiteral("direction"), direction_);
    if (shadow_ != 1) w.set(QStringLiteral("shadow"), shadow_);
    if (dimWhenPaused_) w.set(QStringLiteral("dimWhenPaused"), true);
    return w.result();
}

// ---- Custom --------------------------------------------------------------------------------

Custom::Custom(double x, double y, double size, std::optional<Desk> desk, std::optional<Pad> pad,
               std::optional<PadColor> padColor, Lamp lamp, std::optional<Arm> arm, std::optional<ArmFinish> armFinish,
               std::optional<double> labelSize, std::optional<Dodaz> dodaz, std::optional<RecordStyle> recordStyle,
               std::optional<QString> armColor, std::optional<Pattern> pattern)
    : desk_(desk), pad_(pad), padColor_(std::move(padColor)), lamp_(lamp), arm_(arm), armFinish_(armFinish)
{
    // Only the fields that need normalising go through setters here; the initialiser list has
    // already taken the others as they are.
    setX(x);
    setY(y);
    setSize(size);
    setPattern(pattern);
    setLabelSize(labelSize);
    setDodaz(std::move(dodaz));
    setRecordStyle(recordStyle);
    setArmColor(std::move(armColor));
}

void Custom::setX(double value) { x_ = clampOr(value, positionMin, positionMax, 1); }
void Custom::setY(double value) { y_ = clampOr(value, positionMin, positionMax, 1); }
void Custom::setSize(double value) { size_ = clampOr(value, sizeMin, sizeMax, 1); }

void Custom::setPattern(std::optional<Pattern> value)
{
    // The default pattern is kept as absent, so choosing it and never choosing one compare equal
    // and isDefault() holds for both.
    pattern_ = value == Pattern::suminagashi ? std::nullopt : value;
}

void Custom::setLabelSize(std::optional<double> value)
{
    // Clamping comes before the comparison with 1, and NaN skips it: 2 is kept as 1.3, while 1 and
    // NaN both become absent.
    if (value && !std::isnan(*value)) value = std::clamp(*value, labelSizeMin, labelSizeMax);
    labelSize_ = (!value || std::isnan(*value) || *value == 1) ? std::nullopt : value;
}

void Custom::setDodaz(std::optional<Dodaz> value)
{
    // The trip through the raw text validates a value built by Dodaz::color(QString): upper-case
    // digits are lowered and an unreadable text becomes absent. Black, the default, is then
    // dropped as well.
    if (value) value = Dodaz::fromRawValue(value->rawValue());
    dodaz_ = (value && value->kind() == Dodaz::Kind::black) ? std::nullopt : value;
}

void Custom::setRecordStyle(std::optional<RecordStyle> value)
{
    recordStyle_ = value == RecordStyle::classic ? std::nullopt : value;
}

void Custom::setArmColor(std::optional<QString> value)
{
    // Clearing first means a refused text leaves no arm colour, not the previous one. "own" and
    // "album" are refused too, since the arm takes only a chosen colour.
    armColor_.reset();
    if (!value) return;
    const auto colour = PadColor::fromRawValue(*value);
    if (colour && colour->kind() == PadColor::Kind::color) armColor_ = colour->rawValue();
}

json::Result<Custom> Custom::fromJson(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) return std::unexpected(json::typeError(path, "an object"));
    const json::ObjectReader r(value.toObject(), path);
    // Pad, padColor and dodaz are read as plain text and then parsed by their own functions, so an
    // unreadable one becomes absent and the rest of the look still loads.
    const auto text = [&](const char* key) { return r.lossy<QString>(QString::fromUtf8(key)); };
    const auto padColour = text("padColor").and_then(&PadColor::fromRawValue);
    std::optional<Lamp> lamp;
    // A lamp that is missing or not an object falls back to the default lamp and does not fail the
    // whole look.
    if (r.object().value(QStringLiteral("lamp")).isObject())
        lamp = Lamp::fromJson(r.object().value(QStringLiteral("lamp")), path).value_or(Lamp());
    // The constructor clamps what was stored, so a size of 3 loads as 1.4. Its argument order
    // differs from the member order: pattern comes last.
    return Custom(r.orDefault<double>(QStringLiteral("x"), 1), r.orDefault<double>(QStringLiteral("y"), 1),
                  r.orDefault<double>(QStringLiteral("size"), 1), r.lossy<Desk>(QStringLiteral("desk")),
                  text("pad").and_then(&padFromRawValue), padColour, lamp.value_or(Lamp()),
                  r.lossy<Arm>(QStringLiteral("arm")), r.lossy<ArmFinish>(QStringLiteral("armFinish")),
                  r.lossy<double>(QStringLiteral("labelSize")), text("dodaz").and_then(&Dodaz::fromRawValue),
                  r.lossy<RecordStyle>(QStringLiteral("recordStyle")), text("armColor"),
                  r.lossy<Pattern>(QStringLiteral("pattern")));
}

json::Result<QJsonObject> Custom::toJson() const
{
    // The exact comparisons with 1 work because the default is stored as exactly 1. Pattern, label
    // size, record colour and record style were already made absent by their setters when they
    // equal the default.
    json::ObjectWriter w;
    if (x_ != 1) w.set(QStringLiteral("x"), x_);
    if (y_ != 1) w.set(QStringLiteral("y"), y_);
    if (size_ != 1) w.set(QStringLiteral("size"), size_);
    w.set(QStringLiteral("desk"), desk_).set(QStringLiteral("pattern"), pattern_);
    // A bare pad is a choice of its own and is written as "none"; an absent pad writes no key.
    if (pad_) w.set(QStringLiteral("pad"), rawValue(*pad_));
    if (padColor_) w.set(QStringLiteral("padColor"), padColor_->rawValue());
    if (!lamp_.isDefault()) w.set(QStringLiteral("lamp"), lamp_);
    w.set(QStringLiteral("arm"), arm_).set(QStringLiteral("armFinish"), armFinish_);
    w.set(QStringLiteral("labelSize"), labelSize_);
    if (dodaz_) w.set(QStringLiteral("dodaz"), dodaz_->rawValue());
    w.set(QStringLiteral("recordStyle"), recordStyle_).set(QStringLiteral("armColor"), armColor_);
    return w.result();
}

// ---- Names and mats ------------------------------------------------------------------------

QString name(Custom::Desk desk)
{
    return nameFrom(desk, {"Walnut", "White Oak", "Ebonized Ash", "Nero Marble", "Rosewood", "Cork",
                           "Herringbone Oak", "Slate", "Oxblood Leather", "Travertine", "Ink & Paper", "Teak",
                           "Maple Butcher Block", "Bamboo", "Burl Walnut", "Bird's-Eye Maple", "Zebrawood", "Concrete",
                           "Terrazzo", "Desk Linoleum", "Brushed Steel", "Black Lacquer", "Smoked Glass"});
}

QString name(Custom::Pattern pattern) { return nameFrom(pattern, {"Suminagashi", "Enso", "Sound Figure", "Contours"}); }

QString name(Custom::Pad pad)
{
    return nameFrom(pad, {"None", "Leather Blotter", "Felt Mat", "Cork", "Baize", "Lacquer Tray", "Linen Runner",
                          "Dyed Felt", "Suede", "Black Leather", "Oxblood Leather", "Wool Tweed", "Bouclé",
                          "Cane Weave", "Rubber Platter", "Slate", "White Marble", "Washi", "Denim", "Velvet"});
}

QString name(Custom::RecordStyle style)
{
    return nameFrom(style, {"Classic", "Translucent", "Splatter", "Marble", "Split", "Picture Disc"});
}

QString name(Custom::Arm arm) { return nameFrom(arm, {"Straight", "Curved"}); }
QString name(Custom::ArmFinish finish) { return nameFrom(finish, {"Silver", "Black", "Brass"}); }
QString name(Custom::Lamp::Direction direction) { return nameFrom(direction, {"Top Left", "Top", "Top Right"}); }

// Uses the ORVO_JSON_ENUM table in the header, where bare is spelled "none", so the stored key can
// differ from the enumerator's name.
QString rawValue(Custom::Pad pad) { return json::rawValue(pad); }

std::optional<Custom::Pad> padFromRawValue(const QString& raw)
{
    using Pad = Custom::Pad;
    // Holds only the mats with more than one spelling. Entries must be lower case, because the
    // input is lowered before the lookup.
    static const std::vector<std::pair<QStringList, Pad>> spellings{
        {{"none", "bare"}, Pad::bare},
        {{"blackleather", "black-leather", "black_leather"}, Pad::blackleather},
        {{"oxblood", "oxbloodleather", "oxblood-leather", "oxblood_leather"}, Pad::oxblood},
        {{"tweed", "wooltweed", "wool-tweed", "wool_tweed"}, Pad::tweed},
        {{"boucle", QStringLiteral("bouclé")}, Pad::boucle},
        {{"cane", "caneweave", "cane-weave", "cane_weave"}, Pad::cane},
        {{"rubber", "rubberplatter", "rubber-platter", "rubber_platter"}, Pad::rubber},
        {{"whitemarble", "white-marble", "white_marble", "marble"}, Pad::whitemarble},
    };
    const QString lower = raw.toLower();
    for (const auto& [names, pad] : spellings)
        if (names.contains(lower)) return pad;
    // Mats with a single spelling, such as "felt" or "denim", are found through the enum table; an
    // unknown word gives nothing.
    return json::fromRawValue<Pad>(lower);
}

bool takesColor(Custom::Pad pad)
{
    using Pad = Custom::Pad;
    switch (pad) {
    case Pad::leather: case Pad::felt: case Pad::baize: case Pad::tray: case Pad::runner: case Pad::dyedfelt:
    case Pad::suede: case Pad::tweed: case Pad::boucle: case Pad::denim: case Pad::velvet:
        return true;
    // A mat added to the enum counts as not colourable until it is listed above.
    default:
        return false;
    }
}

std::optional<QString> noColor(Custom::Pad pad)
{
    if (takesColor(pad)) return std::nullopt;
    // The bare desk has its own sentence because its display name is "None"; cork, for example,
    // gives "Cork stays its natural color."
    if (pad == Custom::Pad::bare) return QStringLiteral("Pick a mat to color it.");
    return name(pad) + QStringLiteral(" stays its natural color.");
}

bool takesDodaz(Custom::RecordStyle style) { return style != Custom::RecordStyle::picture; }

// ---- The per-look store --------------------------------------------------------------------

QString customKey() { return QStringLiteral("liveWallpaperCustom"); }

namespace {

// The stored looks, read look by look so that one entry another version (or damage) wrote spoils no
// other; nothing when the setting is absent or is not an object at all.
std::optional<QJsonObject> storedLooks(const UserDefaults& in)
{
    const auto data = in.dataForKey(customKey());
    if (!data) return std::nullopt;
    const auto parsed = json::parse(*data);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    return parsed->toObject();
}

}  // namespace

Custom custom(const QString& forLook, const UserDefaults& in)
{
    const auto looks = storedLooks(in);
    // An absent setting, a missing look and an entry that is not an object all end in the default
    // value, so callers get no sign of which it was.
    if (!looks) return Custom();
    const QJsonValue entry = looks->value(forLook);
    if (!entry.isObject()) return Custom();
    return Custom::fromJson(entry, forLook).value_or(Custom());
}

std::expected<void, QString> save(const Custom& custom, const QString& forLook, UserDefaults& in)
{
    QJsonObject root;
    // storedLooks() gives nothing both for an absent setting and for an unreadable one; contains()
    // below tells the two apart.
    if (const auto looks = storedLooks(in)) {
        root = *looks;
    } else if (in.contains(customKey())) {
        // Starting afresh over a value that did not read would lose every other look's settings.
        if (auto aside = in.setAside(customKey()); !aside) return aside;
    }
    // toObject() gives an empty object for a missing or wrongly typed entry, so a first save and a
    // damaged entry take the same path. The lamp must be copied out before "lamp" is removed from
    // the entry.
    QJsonObject entry = root.value(forLook).toObject();
    QJsonObject lamp = entry.value(QStringLiteral("lamp")).toObject();
    // Known keys are stripped so that fields back at their default disappear; what remains are
    // keys this code does not know.
    for (const QString& key : lampKeys()) lamp.remove(key);
    for (const QString& key : customKeys()) entry.remove(key);

    const QJsonObject fresh = custom.toJson().value_or(QJsonObject());
    for (auto it = fresh.begin(); it != fresh.end(); ++it) entry.insert(it.key(), it.value());
    const QJsonObject freshLamp = fresh.value(QStringLiteral("lamp")).toObject();
    for (auto it = freshLamp.begin(); it != freshLamp.end(); ++it) lamp.insert(it.key(), it.value());
    // Replaces the "lamp" that the loop above copied with the merged one. With {"warmth": 0.5,
    // "glow": 1} stored, saving a default lamp leaves {"glow": 1}.
    if (!lamp.isEmpty()) entry.insert(QStringLiteral("lamp"), lamp);

    // An entry that still holds unknown keys stays, even when the default value is saved.
    if (!entry.isEmpty()) root.insert(forLook, entry);
    else root.remove(forLook);

    if (root.isEmpty()) return in.removeObject(customKey());
    return in.set(json::serialize(root), customKey());
}

}  // namespace LiveWallpaper
