/*
 * Keeps the user's saved designs as one JSON array in the settings. Reading decodes each element
 * into an entry that holds the original JSON beside the design, if one could be made of it.
 * Saving, renaming and deleting load the whole list, change it in memory and write it back whole.
 * What gets stored is the original JSON, so a change counts only once it has reached that half of
 * the entry.
 */
#include "Display/LiveWallpaperDesigns.h"

#include "Display/LiveWallpaperLooks.h"
#include "Logger.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace LiveWallpaper {

namespace {

// `raw` is what goes back to the settings; `design` is what callers get to see. An entry without a
// design is hidden but still holds its place in the list.
struct Entry {
    QJsonValue raw;
    std::optional<Design> design;
};

// The stored list; nothing when the setting is absent or is not a list at all.
std::optional<QJsonArray> storedList(const UserDefaults& in)
{
    const auto data = in.dataForKey(designsKey());
    if (!data) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    return document.array();
}

// Gives one entry per stored element in stored order, so writing the result back keeps the order.
// An absent or unreadable list comes out empty, and `write` has to tell the two apart itself.
std::vector<Entry> entries(const UserDefaults& in)
{
    const auto stored = storedList(in);
    if (!stored) return {};

    std::vector<Entry> out;
    for (const QJsonValue& element : *stored) {
        auto design = Design::fromJson(element, {});
        Entry entry{element, std::nullopt};
        // A design that decodes but whose look is not offered is treated as unreadable. One with
        // "sunpatch-oak" stays hidden while "Sun Patch" is absent from `shippingScenes()`, and
        // shows up once that family is added.
        if (design && ids().contains(design->look)) entry.design = std::move(*design);
        out.push_back(std::move(entry));
    }
    return out;
}

void write(const std::vector<Entry>& list, UserDefaults& in)
{
    std::expected<void, QString> written;
    // A stored value that is no list was read as no designs; writing over it would lose them for good.
    if (in.contains(designsKey()) && !storedList(in)) {
        // This must come before the removal or replacement below. If it fails, the return keeps
        // both from running.
        if (written = in.setAside(designsKey()); !written) {
            Logger("wallpaper").error("Couldn't store the wallpaper designs: %{public}s", written.error());
            return;
        }
    }
    // An empty list removes the setting instead of storing "[]"; `storedList` then finds nothing,
    // which also reads as no designs.
    if (list.empty()) {
        written = in.removeObject(designsKey());
    } else {
        QJsonArray array;
        for (const Entry& e : list) array.append(e.raw);
        written = in.set(json::serialize(array), designsKey());
    }
    if (!written) Logger("wallpaper").error("Couldn't store the wallpaper designs: %{public}s", written.error());
}

QString trimmed(const QString& name) { return name.trimmed(); }

}  // namespace

json::Result<Design> Design::fromJson(const QJsonValue& value, const QString& path)
{
    // The fields are read without a check after each one; `finish` alone decides between the
    // design and an error.
    auto r = json::ObjectReader::of(value, path);
    Design d;
    d.id = r.required<QString>(QStringLiteral("id"));
    d.name = r.required<QString>(QStringLiteral("name"));
    d.look = r.required<QString>(QStringLiteral("look"));
    d.custom = r.required<Custom>(QStringLiteral("custom"));
    return r.finish(std::move(d));
}

// The keys must stay the ones `fromJson` requires, since `saveDesign` stores this object and
// `entries` decodes it later.
json::Result<QJsonObject> Design::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("look"), look)
        .set(QStringLiteral("custom"), custom)
        .result();
}

QString designsKey() { return QStringLiteral("liveWallpaperDesigns"); }

std::vector<Design> designs(const UserDefaults& in)
{
    std::vector<Design> out;
    for (const Entry& e : entries(in))
        if (e.design) out.push_back(*e.design);
    return out;
}

std::optional<Design> saveDesign(const QString& named, const QString& look, const Custom& custom, UserDefaults& in)
{
    std::vector<Entry> list = entries(in);
    // Hidden entries don't use up the limit: 49 readable and 5 hidden ones still leave room for
    // one more, while 50 readable ones leave none.
    const auto readable = std::count_if(list.begin(), list.end(), [](const Entry& e) { return bool(e.design); });
    if (readable >= maxDesigns) return std::nullopt;

    // The stored look can differ from the one passed in. "lamplight-walnut" with an oak desk and
    // no mat setting is saved as "lamplight-oak" with neither set.
    const LookAndCustom plain = plainest(look, custom);
    QString name = trimmed(named);
    // No taken names are passed, so a proposed name gets no number here.
    if (name.isEmpty()) name = designName(plain.look, plain.custom, {});
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Design design{QStringLiteral("design-") + uuid, name, plain.look, plain.custom};

    list.insert(list.begin(), Entry{QJsonValue(design.toJson().value_or(QJsonObject())), design});
    write(list, in);
    return design;
}

void renameDesign(const QString& id, const QString& to, UserDefaults& in)
{
    const QString name = trimmed(to);
    if (name.isEmpty()) return;
    std::vector<Entry> list = entries(in);
    // Hidden entries have no design and can't match, even if their JSON holds the same id.
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.design && e.design->id == id; });
    if (entry == list.end() || !entry->raw.isObject()) return;
    // This is a copy, so it has to be assigned back to `raw` below. The entry's decoded design
    // keeps the old name, which does no harm because the list is dropped after writing.
    QJsonObject object = entry->raw.toObject();
    object.insert(QStringLiteral("name"), name);
    entry->raw = object;
    write(list, in);
}

void deleteDesign(const QString& id, UserDefaults& in)
{
    std::vector<Entry> list = entries(in);
    std::erase_if(list, [&](const Entry& e) { return e.design && e.design->id == id; });
    // The list is written even when no id matched, unlike in `renameDesign`, which returns first.
    write(list, in);
}

QString designName(const QString& look, const Custom& custom, const QStringList& taken)
{
    QString base;
    if (look.startsWith(QStringLiteral("lamplight-"))) {
        const OwnParts own = ownParts(look);
        // A mat chosen in the settings wins over the look's own, and a bare one adds nothing to
        // the name.
        const Custom::Pad mat = custom.pad().value_or(own.pad);
        base = name(custom.desk().value_or(own.desk));
        if (mat != Custom::Pad::bare) base += QStringLiteral(" with ") + name(mat);
    } else if (look.startsWith(QStringLiteral("picture-"))) {
        base = QStringLiteral("Your Wallpaper");
    } else {
        // Stays "Design" when the look is not in the catalogue.
        base = QStringLiteral("Design");
        for (const Look& l : allLooks()) {
            if (l.id == look) {
                base = l.name();
                break;
            }
        }
    }
    if (!taken.contains(base)) return base;
    // Numbers start at 2 because the plain name counts as the first. With "Your Wallpaper" and
    // "Your Wallpaper 2" taken, the result is "Your Wallpaper 3".
    for (int n = 2;; ++n) {
        const QString numbered = base + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(numbered)) return numbered;
    }
}

}  // namespace LiveWallpaper
