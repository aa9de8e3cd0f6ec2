/*
 * Keeps the user's placed widgets in a JSON file: an object whose "widgets" array holds one object
 * per widget. load() and anyPlaced() share parse(), which tells a document that isn't ours
 * (nothing) from one without widgets (an empty list). When parsing fails, load() moves the file
 * aside, while anyPlaced() only looks and changes nothing. save() writes the form that parse()
 * reads.
 */
#include "WidgetPlacements.h"

#include "AtomicFile.h"
#include "Logger.h"
#include "Xdg.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

const Logger& widgetPlacementsLog()
{
    static const Logger logger("widgets");
    return logger;
}

std::optional<double> finiteNumber(const QJsonValue& value)
{
    // A missing key and a number written as text, such as "12", both fail isDouble(); whole
    // numbers such as 40 pass.
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

// The placements in a document, or nothing when the document is not ours.
std::optional<std::vector<PlacedWidget>> parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An empty file is a parse error, so it counts as damaged and not as "no widgets".
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue list = document.object().value(QStringLiteral("widgets"));
    // A document of just {} is valid and holds no widgets, so load() leaves it in place.
    if (list.isUndefined() || list.isNull()) return std::vector<PlacedWidget>{};
    if (!list.isArray()) return std::nullopt;
    std::vector<PlacedWidget> widgets;
    for (const QJsonValue& item : list.toArray()) {
        // One bad entry costs only itself: of three entries with one lacking "x", two are
        // returned.
        auto placed = item.isObject() ? PlacedWidget::fromJson(item.toObject()) : std::nullopt;
        if (!placed) {
            widgetPlacementsLog().error("Skipped a placed widget that can't be read");
            continue;
        }
        widgets.push_back(std::move(*placed));
    }
    return widgets;
}

}  // namespace

QJsonObject PlacedWidget::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("family"), family},
                       {QStringLiteral("x"), position.x()},
                       {QStringLiteral("y"), position.y()}};
    // Left out when empty; fromJson() reads a missing key back as an empty screen, so the value
    // survives the round trip.
    if (!screen.isEmpty()) object.insert(QStringLiteral("screen"), screen);
    return object;
}

std::optional<PlacedWidget> PlacedWidget::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue family = object.value(QStringLiteral("family"));
    const auto x = finiteNumber(object.value(QStringLiteral("x")));
    const auto y = finiteNumber(object.value(QStringLiteral("y")));
    // The id and kind must have text, whereas the family only has to be a string and may be empty.
    if (!id.isString() || id.toString().isEmpty() || !kind.isString() || kind.toString().isEmpty() || !family.isString() ||
        !x || !y)
        return std::nullopt;
    const QJsonValue screen = object.value(QStringLiteral("screen"));
    // The screen is optional, but one of the wrong type rejects the whole entry.
    if (!screen.isUndefined() && !screen.isNull() && !screen.isString()) return std::nullopt;
    return PlacedWidget{id.toString(), kind.toString(), family.toString(), QPointF(*x, *y), screen.toString()};
}

namespace WidgetPlacements {

QString defaultPath() { return Xdg::configHome() + QStringLiteral("/rudodor/widgets.json"); }

Loaded load(const QString& path)
{
    QFile file(path);
    // No file simply means nothing was saved yet, so this isn't logged.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        widgetPlacementsLog().error("Couldn't read the placed widgets: %{public}s", file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The second member is set only when a damaged file was moved aside.
    if (auto widgets = parse(bytes)) return {std::move(*widgets), std::nullopt};

    // Set aside rather than lost: the next save would otherwise replace it.
    const QString aside =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // QFile::rename() won't replace an existing file, so an earlier damaged copy is never
    // overwritten; the milliseconds in the name keep copies apart.
    if (QFile::rename(path, aside)) {
        widgetPlacementsLog().error("The placed widgets file was damaged; kept it as %{public}s", QFileInfo(aside).fileName());
        return {{}, aside};
    }
    widgetPlacementsLog().error("The placed widgets file was damaged and couldn't be moved aside");
    return {};
}

std::expected<void, QString> save(const QString& path, const std::vector<PlacedWidget>& widgets)
{
    // The folder comes first, and its error is passed on with nothing written.
    if (auto folder = Xdg::makePrivateFolder(QFileInfo(path).absolutePath()); !folder) return std::unexpected(folder.error());
    QJsonArray list;
    for (const PlacedWidget& widget : widgets) list.append(widget.toJson());
    // An empty vector still writes an empty "widgets" array, which parse() reads back as no
    // widgets.
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("widgets"), list}}).toJson(QJsonDocument::Indented);
    return AtomicFile::write(path, bytes);
}

bool anyPlaced(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file counts as nothing placed.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto widgets = parse(file.readAll());
    // False also for a damaged document, or one in which no entry could be read.
    return widgets && !widgets->empty();
}

}  // namespace WidgetPlacements
