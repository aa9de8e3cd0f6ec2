/*
 * Keeps a program's settings as a map in memory mirrored by a JSON file. A value being set is
 * first reduced to a few stored types, then put in the map, and the whole map is encoded and
 * written while the mutex is held. Reading the file runs the other way, each value decoded by its
 * type tag and damaged ones left out. The getters look only at the map. Once somebody has asked
 * for change notices, a folder watcher rereads the file and replaces the map if the contents
 * differ. Notices go out after the mutex is released, so receivers may call the getters.
 */
#include "UserDefaults.h"

#include "AtomicFile.h"
#include "Json.h"
#include "Logger.h"
#include "Xdg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const Logger& userDefaultsLog()
{
    static const Logger logger("defaults");
    return logger;
}

// Integers beyond this lose digits as JSON numbers and are stored as decimal text.
constexpr qint64 largestExactInteger = qint64(1) << 53;

// The stored form of a value: bool, qint64, double, QString, Date, QByteArray, QVariantList, QVariantMap.
std::expected<QVariant, QString> normalised(const QVariant& value)
{
    // Reducing values to what decodeValue can return matters beyond the file: fileChanged compares
    // the map with a fresh read, and a type that changed on the way through JSON would look like
    // another writer's change.
    const QMetaType type = value.metaType();
    // Date is not a built-in Qt type and its id is assigned at run time, so it can't be a case
    // label below.
    if (type == QMetaType::fromType<Date>()) return value;
    switch (type.id()) {
    case QMetaType::Bool: return QVariant(value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    // Narrower integers widen to qint64, so an int 5 and a short 5 are stored alike.
    case QMetaType::LongLong: return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // The largest value accepted is 9223372036854775807; one more would turn negative in the
        // signed type used for storage.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return std::unexpected(QStringLiteral("integer too large"));
        return QVariant(qint64(u));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = value.toDouble();
        // JSON has no way to write infinity or NaN.
        if (!std::isfinite(d)) return std::unexpected(QStringLiteral("number is not finite"));
        return QVariant(d);
    }
    case QMetaType::QString: return value;
    case QMetaType::QByteArray: return value;
    case QMetaType::QDateTime: return QVariant::fromValue(Date::fromQDateTime(value.toDateTime()));
    case QMetaType::QStringList: {
        QVariantList list;
        // Text lists become general lists, so they are read back through arrayForKey.
        for (const QString& s : value.toStringList()) list.append(s);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& element : value.toList()) {
            auto n = normalised(element);
            // One element that can't be stored refuses the whole list, with that element's error;
            // nested lists and dictionaries pass the refusal upwards in the same way.
            if (!n) return n;
            list.append(*n);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            auto n = normalised(it.value());
            if (!n) return n;
            map.insert(it.key(), *n);
        }
        return QVariant(map);
    }
    default: break;
    }
    return std::unexpected(QStringLiteral("values of type %1 cannot be stored")
                               .arg(QString::fromLatin1(type.name() ? type.name() : "unknown")));
}

QJsonObject tagged(const char* type, const QJsonValue& value)
{
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("value"), value}};
}

QJsonValue encodeValue(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Date>())
        return tagged("date", v.value<Date>().timeIntervalSinceReferenceDate());
    switch (v.typeId()) {
    case QMetaType::Bool: return tagged("bool", v.toBool());
    case QMetaType::LongLong: {
        const qint64 i = v.toLongLong();
        // 9007199254740992 (2 to the power 53) still goes out as a number. The next integer,
        // 9007199254740993, would be rounded back to it as a double and is therefore written as
        // text.
        if (i >= -largestExactInteger && i <= largestExactInteger) return tagged("integer", double(i));
        return tagged("integer", QString::number(i));
    }
    case QMetaType::Double: return tagged("double", v.toDouble());
    case QMetaType::QString: return tagged("string", v.toString());
    case QMetaType::QByteArray: return tagged("data", QString::fromLatin1(v.toByteArray().toBase64()));
    case QMetaType::QVariantList: {
        QJsonArray a;
        // Elements carry tags of their own, so a list may mix types and nest to any depth.
        for (const QVariant& e : v.toList()) a.append(encodeValue(e));
        return tagged("array", a);
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) o.insert(it.key(), encodeValue(it.value()));
        return tagged("dictionary", o);
    }
    default: break;
    }
    return {};  // unreachable: only normalised values are stored
}

// The inverse of encodeValue. Nothing is guessed or converted: an unknown tag, or a value whose
// JSON kind doesn't fit its tag, gives an empty result that read() counts as damage.
std::optional<QVariant> decodeValue(const QJsonValue& json)
{
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonValue value = o.value(QStringLiteral("value"));
    if (type == u"bool") {
        if (value.isBool()) return QVariant(value.toBool());
    } else if (type == u"integer") {
        if (value.isDouble()) {
            const double d = value.toDouble();
            // A fraction such as 2.5 under the integer tag is refused, and so is a number too
            // large to be exact; larger integers are accepted only as text.
            if (d == std::trunc(d) && std::abs(d) <= double(largestExactInteger)) return QVariant(qint64(d));
        } else if (value.isString()) {
            bool ok = false;
            const qint64 i = value.toString().toLongLong(&ok);
            if (ok) return QVariant(i);
        }
    } else if (type == u"double") {
        if (value.isDouble()) return QVariant(value.toDouble());
    } else if (type == u"string") {
        if (value.isString()) return QVariant(value.toString());
    } else if (type == u"date") {
        if (value.isDouble()) return QVariant::fromValue(Date(value.toDouble()));
    } else if (type == u"data") {
        if (value.isString()) {
            // Decoding stops at the first invalid character; the lenient default would skip it and
            // return altered bytes.
            auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded) return QVariant(*decoded);
        }
    } else if (type == u"array") {
        if (value.isArray()) {
            QVariantList list;
            for (const QJsonValue& e : value.toArray()) {
                auto d = decodeValue(e);
                // A single bad element discards the whole array, since dropping only that one
                // would shift the positions of those after it.
                if (!d) return std::nullopt;
                list.append(*d);
            }
            return QVariant(list);
        }
    } else if (type == u"dictionary") {
        if (value.isObject()) {
            QVariantMap map;
            const QJsonObject m = value.toObject();
            for (auto it = m.begin(); it != m.end(); ++it) {
                auto d = decodeValue(it.value());
                if (!d) return std::nullopt;
                map.insert(it.key(), *d);
            }
            return QVariant(map);
        }
    }
    return std::nullopt;
}

// Covers the three stored types that convert into one another. Text is left out on purpose of the
// getters: QVariant itself would turn "12" into 12.
bool isNumeric(const QVariant& v)
{
    const int id = v.typeId();
    return id == QMetaType::Bool || id == QMetaType::LongLong || id == QMetaType::Double;
}

// Keeps the damaged file under a name of its own beside the original, so nothing is lost when the next
// change rewrites the file.
void keepDamagedCopy(const QString& path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged-") + stamp + QStringLiteral(".json"));
    // The stamp has a resolution of one second, so a second copy within the same second gets "-2",
    // the next "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged-%1-%2.json").arg(stamp).arg(n));
    // QFile::copy never overwrites, so an earlier copy survives even if the name was taken after
    // the check.
    if (QFile::copy(path, target)) {
        // Settings may be private, so the copy is limited to its owner whatever the mode of the
        // original.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        userDefaultsLog().error("Settings file damaged; read as empty, copy kept as %{private}s", target);
    } else {
        userDefaultsLog().error("Settings file damaged; read as empty, no copy could be kept");
    }
}

}  // namespace

UserDefaults::UserDefaults(QString filePath) : path_(std::move(filePath)) { load(); }

// The path is worked out once, at the first call; changing the application name afterwards doesn't
// move the settings.
UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults = new UserDefaults(standardFilePath());  // lives as long as the process
    return *defaults;
}

QString UserDefaults::standardFilePath()
{
    QString program = QCoreApplication::applicationName();
    // The name becomes part of a path, so one that is not usable as a file name is replaced by a
    // fixed one.
    if (!Xdg::isSafeFileName(program)) program = QStringLiteral("rudodor");
    return Xdg::configHome() + QStringLiteral("/rudodor/") + program + QStringLiteral(".json");
}

void UserDefaults::load() { values_ = read(); }

QVariantMap UserDefaults::read() const
{
    QVariantMap values;
    QFile file(path_);
    // No file is the normal state before the first change, so it is not logged.
    if (!file.exists()) return values;
    if (!file.open(QIODevice::ReadOnly)) {
        userDefaultsLog().error("Settings file unreadable: %{public}s", file.errorString());
        return values;
    }
    const auto document = json::parse(file.readAll());
    file.close();
    if (!document || !document->isObject()) {
        keepDamagedCopy(path_);
        return values;
    }
    bool damaged = false;
    const QJsonObject object = document->toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Damage is contained to its entry: with three settings of which one can't be decoded, the
        // other two are still loaded. The flag makes one copy serve for however many entries are
        // bad.
        if (auto v = decodeValue(it.value())) values.insert(it.key(), *v);
        else damaged = true;
    }
    if (damaged) keepDamagedCopy(path_);
    return values;
}

// Until this is first called there is no watcher, and changes made through this object are
// announced to nobody.
UserDefaultsChanges* UserDefaults::changes()
{
    if (changes_) return changes_.get();
    changes_ = std::make_unique<UserDefaultsChanges>();
    // Every writer replaces the file whole, so it is its folder that tells.
    const QString folder = QFileInfo(path_).absolutePath();
    (void)Xdg::makePrivateFolder(folder);
    watcher_ = new QFileSystemWatcher(changes_.get());
    // The watcher can't add a path that doesn't exist, which is why the folder is created first.
    watcher_->addPath(folder);
    // Using the notifier object as context ends the connection when it is destroyed, so the
    // captured pointer isn't used after that.
    QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, changes_.get(), [this] { fileChanged(); });
    return changes_.get();
}

void UserDefaults::fileChanged()
{
    // A folder that was replaced is watched afresh.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
    // A file that has disappeared doesn't clear the settings; the values in memory stay in force.
    if (!QFileInfo::exists(path_)) return;
    const QVariantMap now = read();
    {
        // Held only for the comparison and the swap. It is released before announcing because the
        // mutex is not recursive and a receiver that calls a getter would otherwise deadlock.
        std::lock_guard lock(mutex_);
        // Our own writes come back here too, and change nothing.
        if (now == values_) return;
        values_ = now;
    }
    announce();
}

void UserDefaults::announce()
{
    if (changes_) emit changes_->changed();
}

// The caller must hold the mutex, which is not taken here because locking it twice on one thread
// would deadlock. The file is rebuilt from the whole map, not just the changed key.
std::expected<void, QString> UserDefaults::save() const
{
    QJsonObject object;
    for (auto it = values_.begin(); it != values_.end(); ++it) object.insert(it.key(), encodeValue(it.value()));
    const QString folder = QFileInfo(path_).absolutePath();
    if (auto made = Xdg::makePrivateFolder(folder); !made) return std::unexpected(made.error());
    return AtomicFile::write(path_, json::serialize(object));
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

// The typed getters go through this one. Each gets its own copy of the value, so the lock is
// already released while they check and convert it.
QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.value(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (!isNumeric(v)) return false;
    // A double is compared as it is, because converting it to an integer rounds: 0.4 would become
    // 0 and read as false.
    return v.typeId() == QMetaType::Double ? v.toDouble() != 0 : v.toLongLong() != 0;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (!isNumeric(v)) return 0;
    if (v.typeId() == QMetaType::Double) {
        // Fractions are cut off towards zero, 2.7 giving 2 and -2.7 giving -2, whereas QVariant's
        // own conversion would round to 3 and -3.
        const double d = std::trunc(v.toDouble());
        // Converting a double outside the range of qint64 is undefined in C++. The limit lies a
        // little inside the true one, about 9.223e18, and values beyond it read as 0.
        if (d < -9.2e18 || d > 9.2e18) return 0;
        return qint64(d);
    }
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    // Integers beyond 2 to the power 53 may lose their last digits here; integerForKey returns
    // them exactly.
    return isNumeric(v) ? v.toDouble() : 0.0;
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    // An absent key gives an invalid variant, whose type doesn't match either, so absence and a
    // wrong type both read as nothing. The getters below rely on the same test.
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

std::optional<Date> UserDefaults::dateForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType() != QMetaType::fromType<Date>()) return std::nullopt;
    return v.value<Date>();
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() != QMetaType::QVariantList) return std::nullopt;
    return v.toList();
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return v.toMap();
}

std::expected<void, QString> UserDefaults::set(const QVariant& value, const QString& forKey)
{
    // The overloads for specific types arrive here too, so this and the conversion below apply to
    // them all.
    if (!value.isValid()) return removeObject(forKey);
    auto stored = normalised(value);
    if (!stored) {
        userDefaultsLog().error("Setting %{public}s not changed: %{public}s", forKey, stored.error());
        return std::unexpected(stored.error());
    }
    std::expected<void, QString> written;
    {
        // Insertion and writing share one lock, so two threads can't write their files in a
        // different order from their changes to the map.
        std::lock_guard lock(mutex_);
        values_.insert(forKey, *stored);
        written = save();
    }
    if (!written) userDefaultsLog().error("Couldn't save settings: %{private}s", written.error());
    // Sent even when writing failed, since the value in memory has changed either way.
    announce();
    return written;
}

std::expected<void, QString> UserDefaults::setAside(const QString& key)
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return {};
    QString aside = key + QStringLiteral(".unreadable");
    // For the key "theme" the names tried are "theme.unreadable", "theme.unreadable-2",
    // "theme.unreadable-3" and so on, so values set aside earlier are not overwritten.
    for (int n = 2; values_.contains(aside); ++n) aside = key + QStringLiteral(".unreadable-") + QString::number(n);
    // Copied first, because removing the key invalidates the iterator.
    const QVariant value = *it;
    values_.remove(key);
    values_.insert(aside, value);
    userDefaultsLog().notice("Setting %{public}s could not be read; kept as %{public}s", key, aside);
    // One write covers both the removal and the new name, so the file doesn't pass through a state
    // in which the value is missing.
    auto written = save();
    if (!written) userDefaultsLog().error("Couldn't save settings: %{private}s", written.error());
    return written;
}

std::expected<void, QString> UserDefaults::removeObject(const QString& forKey)
{
    std::expected<void, QString> written;
    {
        std::lock_guard lock(mutex_);
        // Removing an absent key counts as success, and neither rewrites the file nor announces
        // anything.
        if (!values_.remove(forKey)) return {};
        written = save();
    }
    if (!written) userDefaultsLog().error("Couldn't save settings: %{private}s", written.error());
    announce();
    return written;
}
