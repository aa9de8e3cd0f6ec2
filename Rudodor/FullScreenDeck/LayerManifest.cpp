/*
 * Turns the JSON text of a layer list into Layer records and refuses a list that breaks the deck's
 * limits. readManifest runs two passes: decodeManifest checks types and required keys through a
 * ManifestReader made anew for each entry, then checkManifest tests counts and ranges with
 * brokenRule. Each pass stops at its first failure and gives back a message, with entries counted
 * from 1. Types are settled for the whole list before a range is tested, so a wrong type in entry
 * 9 is reported ahead of a bad rect in entry 1.
 */
#include "FullScreenDeck.h"

#include "PageCalls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

using Layer = FullScreenDeck::Layer;

// Reads JSON values into the manifest's records. The first failure stops everything that follows and
// keeps where it happened; the path is only put together on the way out of a failure, so a long list
// of specks that reads cleanly builds no text at all.
class ManifestReader {
public:
    bool failed() const { return !why_.isEmpty(); }
    // Paths are built like ".drift.specks[3].size", so the leading dot is cut off:
    // "drift.specks[3].size is not a number". An entry that is no object at all has no path and
    // gives the reason alone. The cut relies on the outermost value being an object, since a path
    // that began with an index would lose its bracket.
    QString reason() const { return path_.isEmpty() ? why_ : path_.mid(1) + QLatin1Char(' ') + why_; }

    template <class T>
    void required(const QJsonObject& o, const char* key, T& out)
    {
        // Keeps the path right as well as saving work: a call that gets past this test knows that
        // a failure seen at its end came from its own key, so a sibling's failure does not pick up
        // a second name.
        if (failed()) return;
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            fail(QStringLiteral("is missing"));
        } else {
            read(v, out);
        }
        // Runs while the nested reads return, innermost first, which is why the key goes in front
        // of what is already there.
        if (failed()) path_.prepend(QLatin1Char('.') + QLatin1String(key));
    }

    template <class T>
    void optional(const QJsonObject& o, const char* key, std::optional<T>& out)
    {
        if (failed()) return;
        const QJsonValue v = o.value(QLatin1String(key));
        // An explicit null counts as absent: the field stays empty and no failure is raised.
        if (v.isUndefined() || v.isNull()) return;
        // Read into a local so that out is still empty when the value turns out to be bad.
        T value{};
        read(v, value);
        if (failed()) {
            path_.prepend(QLatin1Char('.') + QLatin1String(key));
            return;
        }
        out = std::move(value);
    }

    // Types are matched strictly, without conversion: the text "3" fails here rather than becoming
    // 3.
    void read(const QJsonValue& v, double& out)
    {
        if (!v.isDouble()) return fail(QStringLiteral("is not a number"));
        out = v.toDouble();
    }
    void read(const QJsonValue& v, bool& out)
    {
        if (!v.isBool()) return fail(QStringLiteral("is not true or false"));
        out = v.toBool();
    }
    void read(const QJsonValue& v, QString& out)
    {
        if (!v.isString()) return fail(QStringLiteral("is not text"));
        out = v.toString();
    }
    // Calls itself for nested lists and the record overloads for lists of records, and stops at
    // the first bad item. Indexes in the path count from 0, unlike the entry numbers in the
    // messages.
    template <class T>
    void read(const QJsonValue& v, std::vector<T>& out)
    {
        if (!v.isArray()) return fail(QStringLiteral("is not a list"));
        const QJsonArray array = v.toArray();
        out.reserve(size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            T item{};
            read(array.at(i), item);
            if (failed()) {
                path_.prepend(QStringLiteral("[%1]").arg(i));
                return;
            }
            out.push_back(std::move(item));
        }
    }

    // The record overloads share one pattern: object() gives the fields, then each call does
    // nothing once a failure is kept. The call order therefore decides which of several bad fields
    // is reported. Keys that are not asked for are ignored.
    void read(const QJsonValue& v, Layer::Keys& out)
    {
        const QJsonObject o = object(v);
        required(o, "loop", out.loop);
        required(o, "angles", out.angles);
    }
    void read(const QJsonValue& v, Layer::Shadow& out)
    {
        const QJsonObject o = object(v);
        required(o, "at", out.at);
        required(o, "blur", out.blur);
        required(o, "color", out.color);
    }
    void read(const QJsonValue& v, Layer::Slide& out)
    {
        const QJsonObject o = object(v);
        required(o, "from", out.from);
        required(o, "until", out.until);
        optional(o, "k", out.k);
        optional(o, "by", out.by);
    }
    void read(const QJsonValue& v, Layer::Focus& out)
    {
        const QJsonObject o = object(v);
        required(o, "mask", out.mask);
        required(o, "box", out.box);
        required(o, "radius", out.radius);
    }
    void read(const QJsonValue& v, Layer::Plane::Band& out)
    {
        const QJsonObject o = object(v);
        required(o, "rect", out.rect);
        required(o, "specks", out.specks);
    }
    void read(const QJsonValue& v, Layer::Plane& out)
    {
        const QJsonObject o = object(v);
        required(o, "at", out.at);
        required(o, "scale", out.scale);
        required(o, "spindle", out.spindle);
        required(o, "bands", out.bands);
        // Goes through the same Slide overload as a layer's own slide, so both need "from" and
        // "until".
        optional(o, "slide", out.slide);
    }
    void read(const QJsonValue& v, Layer::Drift::Speck& out)
    {
        const QJsonObject o = object(v);
        required(o, "size", out.size);
        required(o, "path", out.path);
        required(o, "alpha", out.alpha);
    }
    void read(const QJsonValue& v, Layer::Drift& out)
    {
        const QJsonObject o = object(v);
        required(o, "loop", out.loop);
        required(o, "specks", out.specks);
    }
    // Only name and rect must be present. The rest stay empty optionals, which keeps an absent
    // value distinct from zero.
    void read(const QJsonValue& v, Layer& out)
    {
        const QJsonObject o = object(v);
        required(o, "name", out.name);
        required(o, "rect", out.rect);
        optional(o, "when", out.when);
        optional(o, "pivot", out.pivot);
        optional(o, "angle", out.angle);
        optional(o, "angles", out.angles);
        optional(o, "rest", out.rest);
        optional(o, "down", out.down);
        optional(o, "up", out.up);
        optional(o, "opacity", out.opacity);
        optional(o, "scale", out.scale);
        optional(o, "key", out.key);
        optional(o, "image", out.image);
        optional(o, "blend", out.blend);
        optional(o, "alpha", out.alpha);
        optional(o, "pause", out.pause);
        optional(o, "lift", out.lift);
        optional(o, "clip", out.clip);
        optional(o, "keys", out.keys);
        optional(o, "shadow", out.shadow);
        optional(o, "wobble", out.wobble);
        optional(o, "drift", out.drift);
        optional(o, "plane", out.plane);
        optional(o, "slide", out.slide);
        optional(o, "focus", out.focus);
        optional(o, "blur", out.blur);
        optional(o, "matrix", out.matrix);
    }

private:
    // For a value of another type toObject() gives an empty object. The failure kept just before
    // makes the calls on that object return at once, so its fields are not reported as missing.
    QJsonObject object(const QJsonValue& v)
    {
        if (!failed() && !v.isObject()) fail(QStringLiteral("is not an object"));
        return v.toObject();
    }
    void fail(const QString& why)
    {
        if (!failed()) why_ = why;
    }

    // Doubles as the failure flag through failed(), so a reason must not be empty text.
    QString why_;
    QString path_;
};

bool allFinite(const std::vector<double>& numbers)
{
    return std::ranges::all_of(numbers, [](double x) { return std::isfinite(x); });
}

// The limit holds for either sign and includes maxCoordinate itself. An empty list passes, so
// callers test the size separately.
bool onADisplay(const std::vector<double>& numbers)
{
    return std::ranges::all_of(numbers, [](double x) { return std::isfinite(x) && std::abs(x) <= FullScreenDeck::maxCoordinate; });
}

bool aRadius(double r) { return std::isfinite(r) && r >= 0 && r <= FullScreenDeck::maxRadius; }

// The first rule the entry breaks, in the order the deck states them; nothing when it passes.
std::optional<QString> brokenRule(const Layer& layer)
{
    if (layer.name.isEmpty()) return QStringLiteral("the name is empty");
    if (!PageCalls::isPageName(layer.name)) return QStringLiteral("the name holds more than ASCII letters, digits and \"-\"");
    if (layer.rect.size() != 4 || !allFinite(layer.rect)) return QStringLiteral("rect is not 4 finite numbers");
    if (!onADisplay(layer.rect)) return QStringLiteral("rect lies beyond what a display shows");
    // Extra numbers are let through here, while rect, clip, down and up need their exact count.
    if (layer.pivot && layer.pivot->size() < 2) return QStringLiteral("pivot has fewer than 2 numbers");
    if (layer.clip && layer.clip->size() != 4) return QStringLiteral("clip is not 4 numbers");
    if (layer.clip && !onADisplay(*layer.clip)) return QStringLiteral("clip lies beyond what a display shows");
    // The counts are settled before the loop below, which reads element 2 without testing the
    // size.
    if (layer.down && layer.down->size() != 3) return QStringLiteral("down is not 3 numbers");
    if (layer.up && layer.up->size() != 3) return QStringLiteral("up is not 3 numbers");
    // Pointers avoid copying the optionals: *shadow is the optional and **shadow its numbers, with
    // the radius at index 2.
    for (const auto& [shadow, name] : {std::pair{&layer.down, "down"}, std::pair{&layer.up, "up"}}) {
        if (*shadow && !(onADisplay(**shadow) && aRadius((**shadow)[2])))
            return QStringLiteral("%1 is not an offset and a radius of 0 to %2").arg(QLatin1String(name)).arg(FullScreenDeck::maxRadius);
    }
    // Negative and non-finite values go first, so the next line's message is reached only by a
    // blur above the limit.
    if (layer.blur && !(std::isfinite(*layer.blur) && *layer.blur >= 0)) return QStringLiteral("blur is negative or not finite");
    if (layer.blur && !aRadius(*layer.blur)) return QStringLiteral("blur is over %1").arg(FullScreenDeck::maxRadius);
    if (layer.shadow && !aRadius(layer.shadow->blur)) return QStringLiteral("shadow.blur is not 0 to %1").arg(FullScreenDeck::maxRadius);
    if (layer.focus && !aRadius(layer.focus->radius)) return QStringLiteral("focus.radius is not 0 to %1").arg(FullScreenDeck::maxRadius);
    if (layer.matrix && (layer.matrix->size() != 16 || !allFinite(*layer.matrix))) return QStringLiteral("matrix is not 16 finite numbers");
    return std::nullopt;
}

}  // namespace

std::expected<std::vector<FullScreenDeck::Layer>, QString> FullScreenDeck::decodeManifest(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("not JSON (%1 at %2)").arg(error.errorString()).arg(error.offset));
    if (!document.isArray()) return std::unexpected(QStringLiteral("the manifest is not a list"));
    const QJsonArray entries = document.array();
    // An empty JSON list is no error and comes back as an empty vector.
    std::vector<Layer> layers;
    layers.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A fresh reader starts with no failure and an empty path, so paths begin inside the entry
        // and the entry number is added outside.
        ManifestReader reader;
        Layer layer;
        reader.read(entries.at(i), layer);
        if (reader.failed()) return std::unexpected(QStringLiteral("entry %1: %2").arg(i + 1).arg(reader.reason()));
        layers.push_back(std::move(layer));
    }
    return layers;
}

std::optional<QString> FullScreenDeck::checkManifest(const std::vector<Layer>& layers)
{
    // A list of exactly maxEntries still passes.
    if (layers.size() > maxEntries) return QStringLiteral("the manifest holds more than %1 entries").arg(maxEntries);
    for (size_t i = 0; i < layers.size(); ++i) {
        if (auto broken = brokenRule(layers[i])) return QStringLiteral("entry %1: %2").arg(i + 1).arg(*broken);
    }
    return std::nullopt;
}

std::expected<std::vector<FullScreenDeck::Layer>, QString> FullScreenDeck::readManifest(const QByteArray& text)
{
    auto layers = decodeManifest(text);
    // Hands the decoder's message on unchanged; *layers may be read only past this point.
    if (!layers) return layers;
    if (auto broken = checkManifest(*layers)) return std::unexpected(*broken);
    return layers;
}
