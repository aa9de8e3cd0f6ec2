/*
 * Reads and writes the deck options as JSON and works out which of them apply to a theme. Loading
 * is lenient inside one options object but strict about the frame around it. Numbers are kept as
 * read and are forced into range when options() resolves a theme, so drawing code should take its
 * values from there and not from `all` or `themes` directly. The resolution picks one options
 * object, lets the theme replace a `pressing` finish, and clamps last.
 */
#include "Options/DeckCustomization.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kPictureDisc = QStringLiteral("pictureDisc");

// A set of hidden parts as stored: texts that name no part are skipped; anything but an array of
// texts hides nothing.
std::set<DeckPart> hiddenPartsFrom(const QJsonValue& value)
{
    if (!value.isArray()) return {};
    std::set<DeckPart> parts;
    for (const QJsonValue& element : value.toArray()) {
        // One element that is not text discards the parts already gathered: ["lamp", 3] hides
        // nothing, while ["lamp", "other"] still hides the lamp.
        if (!element.isString()) return {};
        if (auto part = json::fromRawValue<DeckPart>(element.toString())) parts.insert(*part);
    }
    return parts;
}

}  // namespace

// ---- Options ----

bool DeckCustomization::Options::showsProgressBar() const
{
    // The bar needs company: with no track text and the controls off it is not shown, even when
    // showsProgress is set. tracksPosition() relies on this to tell whether the song position is
    // needed.
    return showsProgress && (trackText != TrackTextStyle::none || controls != ControlsStyle::off);
}

// The default spin of 18 seconds leaves the base unchanged. A base of 3 at a spin of 30 gives 5
// seconds; at 4/3 it would give about 0.22 and is raised to 1.
double DeckCustomization::Options::reelPeriod(double base) const { return std::max(base * spinPeriod / 18.0, 1.0); }

bool DeckCustomization::Options::hides(DeckPart part) const
{
    // The clamp has a flag of its own and is off by default, so an entry for it in hiddenParts has
    // no effect here.
    if (part == DeckPart::clamp) return !showsClamp;
    return hiddenParts.contains(part);
}

DeckCustomization::Options DeckCustomization::Options::clamped() const
{
    Options o = *this;
    const Range range = spinPeriods();
    // NaN is handled apart because std::clamp would let it through, every comparison with it being
    // false. It becomes the lower bound, 4/3, while a period of 100 becomes 30.
    o.spinPeriod = std::isnan(spinPeriod) ? range.lowerBound : std::clamp(spinPeriod, range.lowerBound, range.upperBound);
    // An absent position stays absent, so the deck's usual place is not mistaken for position 0.
    if (armPosition) o.armPosition = std::isnan(*armPosition) ? 0.0 : std::clamp(*armPosition, 0.0, 1.0);
    // A picture disc is tied to the standard label, whatever size was chosen. The choice is
    // changed in this copy only, so it returns when the finish does.
    if (finish == RecordFinish::pictureDisc) o.labelSize = LabelSize::standard;
    return o;
}

// Only a value that is not an object is an error. Ranges are not checked here: a spinPeriod of 500
// is loaded as 500 and cut to 30 by clamped(). The defaults given here repeat the member
// initialisers in the header, so a change to one has to be made in both.
json::Result<DeckCustomization::Options> DeckCustomization::Options::fromJson(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) return std::unexpected(json::typeError(path, "an object"));
    const json::ObjectReader r(value.toObject(), path);
    Options o;
    o.spinPeriod = r.orDefault<double>(QStringLiteral("spinPeriod"), 18);
    o.armPosition = r.lossy<double>(QStringLiteral("armPosition"));
    o.labelSize = r.orDefault(QStringLiteral("labelSize"), LabelSize::standard);
    o.finish = r.orDefault(QStringLiteral("finish"), RecordFinish::pressing);
    o.trackText = r.orDefault(QStringLiteral("trackText"), TrackTextStyle::titleAndArtist);
    o.songFont = r.orDefault(QStringLiteral("songFont"), SongFont::deck);
    o.sleeveBackground = r.orDefault(QStringLiteral("sleeveBackground"), SleeveBackground::classic);
    o.playerLayout = r.orDefault(QStringLiteral("playerLayout"), PlayerLayout::centred);
    o.armShape = r.orDefault(QStringLiteral("armShape"), ArmShape::deck);
    o.controls = r.orDefault(QStringLiteral("controls"), ControlsStyle::all);
    o.showsLights = r.orDefault(QStringLiteral("showsLights"), true);
    // Read from the raw object because hiddenPartsFrom has its own rules for bad elements. A
    // missing member is no array, so it hides nothing.
    o.hiddenParts = hiddenPartsFrom(r.object().value(QStringLiteral("hiddenParts")));
    o.showsClamp = r.orDefault(QStringLiteral("showsClamp"), false);
    o.showsProgress = r.orDefault(QStringLiteral("showsProgress"), true);
    // Absent in a file stays absent: the loader fills the arm setting from the older file.
    o.follows = r.lossy<bool>(QStringLiteral("follows"));
    // Absence replaces the initial false with no value; singlesAs7Inch() reads both as false.
    o.sevenInch = r.lossy<bool>(QStringLiteral("sevenInch"));
    o.etchStyle = r.orDefault(QStringLiteral("etchStyle"), EtchStyle::scratched);
    o.etchContent = r.orDefault(QStringLiteral("etchContent"), EtchContent::serialDate);
    o.etchName = r.lossy<QString>(QStringLiteral("etchName"));
    o.etchMessage = r.lossy<QString>(QStringLiteral("etchMessage"));
    o.etchKeepsSerial = r.orDefault(QStringLiteral("etchKeepsSerial"), true);
    o.ringWear = r.orDefault(QStringLiteral("ringWear"), true);
    o.wearTexture = r.orDefault(QStringLiteral("wearTexture"), WearTexture::realistic);
    o.wearSoftensLabel = r.orDefault(QStringLiteral("wearSoftensLabel"), true);
    return o;
}

// Writes the values as held, without clamping. The keys must match those in fromJson, or a setting
// would fall back to its default at the next load.
json::Result<QJsonObject> DeckCustomization::Options::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("spinPeriod"), spinPeriod)
        .set(QStringLiteral("armPosition"), armPosition)
        .set(QStringLiteral("labelSize"), labelSize)
        .set(QStringLiteral("finish"), finish)
        .set(QStringLiteral("trackText"), trackText)
        .set(QStringLiteral("songFont"), songFont)
        .set(QStringLiteral("sleeveBackground"), sleeveBackground)
        .set(QStringLiteral("playerLayout"), playerLayout)
        .set(QStringLiteral("armShape"), armShape)
        .set(QStringLiteral("controls"), controls)
        .set(QStringLiteral("showsLights"), showsLights)
        .set(QStringLiteral("hiddenParts"), hiddenParts)
        .set(QStringLiteral("showsClamp"), showsClamp)
        .set(QStringLiteral("showsProgress"), showsProgress)
        .set(QStringLiteral("follows"), follows)
        .set(QStringLiteral("sevenInch"), sevenInch)
        .set(QStringLiteral("etchStyle"), etchStyle)
        .set(QStringLiteral("etchContent"), etchContent)
        .set(QStringLiteral("etchName"), etchName)
        .set(QStringLiteral("etchMessage"), etchMessage)
        .set(QStringLiteral("etchKeepsSerial"), etchKeepsSerial)
        .set(QStringLiteral("ringWear"), ringWear)
        .set(QStringLiteral("wearTexture"), wearTexture)
        .set(QStringLiteral("wearSoftensLabel"), wearSoftensLabel)
        .result();
}

// ---- DeckCustomization ----

DeckCustomization::Options DeckCustomization::options(const QString& themeID) const
{
    const auto own = themes.find(themeID);
    // There is no merging: once a theme has an entry, later changes to `all` no longer reach it.
    Options o = own != themes.end() ? own->second : all;
    if (themeID == kPictureDisc) {
        // `pressing` stands for no special choice, so it gives way to the look. Another finish,
        // such as `clear`, is kept even on this theme.
        if (o.finish == RecordFinish::pressing) o.finish = RecordFinish::pictureDisc;
        // The look etches nothing unless the user gave it settings of its own.
        if (own == themes.end()) o.etchStyle = EtchStyle::off;
    }
    if (const auto look = json::fromRawValue<ClassicLook>(themeID))
        if (const auto finish = ownFinish(*look); finish && o.finish == RecordFinish::pressing) o.finish = *finish;
    // Clamping has to come after the finish is settled, since a picture disc set above also forces
    // the standard label.
    return o.clamped();
}

// The scale is geometric, so equal slider steps change the speed by equal factors: 0 gives 30
// seconds, 0.5 about 6.3 and 1 gives 4/3. The ends match spinPeriods(), so a new range means new
// constants here and in slider().
double DeckCustomization::spinPeriod(double atSlider) { return 30.0 * std::pow(4.0 / 90.0, atSlider); }

// The inverse of spinPeriod(atSlider): 30 gives 0, 4/3 gives 1 and the default 18 about 0.16. The
// period must be above zero for the logarithm to be finite.
double DeckCustomization::slider(double forSpinPeriod) { return std::log(forSpinPeriod / 30.0) / std::log(4.0 / 90.0); }

json::Result<DeckCustomization> DeckCustomization::fromJson(const QJsonValue& value, const QString& path)
{
    // The required reads return plain values, so a failure comes out through finish(), and the
    // result must be taken from there.
    auto r = json::ObjectReader::of(value, path);
    DeckCustomization c;
    c.all = r.required<Options>(QStringLiteral("all"));
    c.themes = r.required<std::map<QString, Options>>(QStringLiteral("themes"));
    return r.finish(c);
}

json::Result<QJsonObject> DeckCustomization::toJson() const
{
    return json::ObjectWriter().set(QStringLiteral("all"), all).set(QStringLiteral("themes"), themes).result();
}

// ---- SavedTonearm ----

json::Result<SavedTonearm> SavedTonearm::fromJson(const QJsonValue& value, const QString& path)
{
    // Unlike the deck options there is no fallback: a missing `moves` is an error, not the initial
    // true.
    auto r = json::ObjectReader::of(value, path);
    SavedTonearm t;
    t.moves = r.required<bool>(QStringLiteral("moves"));
    return r.finish(t);
}

