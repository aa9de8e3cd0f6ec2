/*
 * Decides what may travel in a notification and turns what arrives back into plain Qt values.
 * Outgoing data is judged strictly: checkPost() refuses the whole post if the name or a single
 * value is unfit. Incoming data is treated leniently: entries that cannot be converted are dropped
 * one by one and the rest is kept. Both directions walk nested maps recursively with the same
 * depth limit and the same test for plain values.
 */
#include "DistributedUserInfo.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QMetaType>
#include <QStringList>

namespace distributed {

namespace {

// Deeper than any notification of ours; keeps a hostile map from exhausting the bus's own limits.
constexpr int maximumMapDepth = 16;
// Leaves room for the rest of the match rule within the bus's 1024-byte limit.
constexpr qsizetype maximumNameLength = 255;

// The bus refuses strings with NUL characters, and libdbus aborts the process on them.
bool isCarriableText(const QString& text) { return !text.contains(QChar(u'\0')) && text.isValidUtf16(); }

// Declared ahead because maps and values call each other.
bool isCarriable(const QVariant& value, int depth);

bool isCarriable(const QVariantMap& map, int depth)
{
    // The outermost map has depth 0 and each nested map adds one, so depth 16 still passes and 17
    // is refused. An empty map passes.
    if (depth > maximumMapDepth) return false;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!isCarriableText(it.key()) || !isCarriable(it.value(), depth)) return false;
    }
    return true;
}

bool isCarriable(const QVariant& value, int depth)
{
    // A whitelist: types not listed here, among them general lists, byte arrays and an invalid
    // QVariant, end in the default and are refused.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    case QMetaType::QString:
        return isCarriableText(value.toString());
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        for (const QString& s : list) {
            if (!isCarriableText(s)) return false;
        }
        return true;
    }
    case QMetaType::QVariantMap:
        // Only entering a map raises the depth; the values inside are checked at the depth of
        // their map.
        return isCarriable(value.toMap(), depth + 1);
    default:
        return false;
    }
}

QVariant valueFromBus(const QVariant& value, int depth);

QVariantMap mapFromBus(const QDBusArgument& argument, int depth)
{
    QVariantMap result;
    // The type is checked before reading starts, since the loop below can only unpack string keys
    // with variant values. Anything else gives an empty map.
    if (depth > maximumMapDepth || argument.currentType() != QDBusArgument::MapType
        || argument.currentSignature() != QLatin1String("a{sv}")) {
        return result;
    }
    argument.beginMap();
    while (!argument.atEnd()) {
        QString key;
        QDBusVariant value;
        argument.beginMapEntry();
        // Key and value are read even if the value is dropped afterwards, because the read
        // position has to move past the entry.
        argument >> key >> value;
        argument.endMapEntry();
        const QVariant converted = valueFromBus(value.variant(), depth);
        if (converted.isValid()) result.insert(key, converted);
    }
    argument.endMap();
    return result;
}

// An invalid QVariant for what is left out.
QVariant valueFromBus(const QVariant& value, int depth)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        // A variant wrapper is peeled off without counting as a level.
        return valueFromBus(value.value<QDBusVariant>().variant(), depth);
    }
    // QtDBus delivers containers it has not unpacked as a QDBusArgument; of these only
    // string-to-variant maps are accepted.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::MapType || argument.currentSignature() != QLatin1String("a{sv}")) {
            return {};
        }
        // Checked here as well as in mapFromBus(), because that would return an empty map, which
        // is a valid value and would be stored. Returning an invalid value leaves the key out
        // altogether.
        if (depth + 1 > maximumMapDepth) return {};
        return mapFromBus(argument, depth + 1);
    }
    return isCarriable(value, depth) ? value : QVariant();
}

}  // namespace

bool isValidNotificationName(const QString& name)
{
    if (name.isEmpty() || name.size() > maximumNameLength) return false;
    // The name goes into the observer's match rule, which QtDBus hands to libdbus as Latin-1: any
    // character outside ASCII makes libdbus abort the process. A quote would end the rule's quoted
    // argument early.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Printable ASCII from space to '~' passes, except the single quote.
        if (u < 0x20 || u > 0x7e || u == u'\'') return false;
    }
    return true;
}

bool isValidBusName(const QString& busName)
{
    if (busName.isEmpty() || busName.size() > 255) return false;
    const bool unique = busName.startsWith(QChar(u':'));
    // ":1.42" loses its colon and splits into "1" and "42". Leading digits are allowed only in
    // such unique names, so "org.4ever.App" is refused. Two adjacent dots give an empty element,
    // and a name without a dot has too few elements; both fail.
    const QStringList elements = (unique ? busName.mid(1) : busName).split(QChar(u'.'));
    if (elements.size() < 2) return false;
    for (const QString& element : elements) {
        if (element.isEmpty()) return false;
        if (!unique && element.front().isDigit()) return false;
        for (const QChar c : element) {
            const char16_t u = c.unicode();
            const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                            || u == u'_' || u == u'-';
            if (!ok) return false;
        }
    }
    return true;
}

bool isCarriable(const QVariant& value) { return isCarriable(value, 0); }

bool isCarriable(const QVariantMap& userInfo) { return isCarriable(userInfo, 0); }

NotificationResult checkPost(const QString& name, const QVariantMap& userInfo)
{
    // The name is checked first, so when both parts are unfit the caller gets invalidName.
    if (!isValidNotificationName(name)) return std::unexpected(NotificationFailure::invalidName);
    if (!isCarriable(userInfo)) return std::unexpected(NotificationFailure::unsupportedUserInfo);
    return {};
}

QVariantMap userInfoFromBus(const QVariant& argument)
{
    // The argument can be a ready QVariantMap or still packed by QtDBus. Both routes start at
    // depth 0 and filter entries alike. Any other type gives an empty map, which the observer
    // cannot tell from a post without user info.
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = argument.toMap();
        QVariantMap result;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QVariant converted = valueFromBus(it.value(), 0);
            if (converted.isValid()) result.insert(it.key(), converted);
        }
        return result;
    }
    if (argument.metaType() == QMetaType::fromType<QDBusArgument>()) {
        return mapFromBus(argument.value<QDBusArgument>(), 0);
    }
    return {};
}

}  // namespace distributed

QString describe(NotificationFailure failure)
{
    // The switch has no default, so compilers can warn when a new enumerator lacks a text. The
    // final return covers values outside the enumeration.
    switch (failure) {
    case NotificationFailure::noSessionBus: return QStringLiteral("no session bus");
    case NotificationFailure::invalidName: return QStringLiteral("invalid notification name");
    case NotificationFailure::invalidBusName: return QStringLiteral("invalid bus name");
    case NotificationFailure::unsupportedUserInfo: return QStringLiteral("user info the bus cannot carry");
    case NotificationFailure::sendFailed: return QStringLiteral("the bus refused the message");
    case NotificationFailure::nameTaken: return QStringLiteral("the bus name belongs to another program");
    case NotificationFailure::registrationFailed: return QStringLiteral("the bus did not grant the name");
    }
    return QStringLiteral("unknown failure");
}
