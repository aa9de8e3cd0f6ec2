#pragma once
// A program's settings: typed values (Booleans, integers, numbers, text, dates, data, and arrays and
// dictionaries of those) kept with their types in one JSON file, $XDG_CONFIG_HOME/rudodor/<program>.json.
// Every change rewrites the file atomically; a damaged file reads as empty and a copy of it is kept.
// Meant for the main thread; calls are serialised all the same.

#include "Date.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <concepts>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>

class QFileSystemWatcher;

// Tells that a program's settings changed (see UserDefaults::changes).
class UserDefaultsChanges final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed();
};

class UserDefaults {
public:
    // Settings kept in the given file (tests build them on a temporary file).
    explicit UserDefaults(QString filePath);

    // This program's settings, named after the application name (QCoreApplication::setApplicationName
    // before first use); made on first use.
    static UserDefaults& standard();
    static QString standardFilePath();

    const QString& filePath() const { return path_; }

    // Announces every change: a write through this object (once the file is written), and the file
    // replaced by another writer, which is then read again. Made on first use, on the main thread;
    // connect with a context object, as changes written on another thread arrive queued.
    UserDefaultsChanges* changes();

    // Absent keys read as false, 0, 0.0 or nothing. Numbers and Booleans convert into each other;
    // text never turns into a number or a Boolean.
    bool contains(const QString& key) const;
    QVariant objectForKey(const QString& key) const;  // invalid when absent; dates as Date
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<Date> dateForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;
    QVariantMap dictionaryRepresentation() const;

    // An invalid QVariant removes the key. A value of another type, or a number that is not finite, is
    // refused and nothing changes. A failed write keeps the new value in memory and reports the error.
    std::expected<void, QString> set(const QVariant& value, const QString& forKey);
    std::expected<void, QString> set(bool value, const QString& forKey) { return set(QVariant(value), forKey); }
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    std::expected<void, QString> set(I value, const QString& forKey) { return set(QVariant::fromValue(value), forKey); }
    std::expected<void, QString> set(double value, const QString& forKey) { return set(QVariant(value), forKey); }
    std::expected<void, QString> set(const QString& value, const QString& forKey) { return set(QVariant(value), forKey); }
    std::expected<void, QString> set(const char* value, const QString& forKey) { return set(QVariant(QString::fromUtf8(value)), forKey); }
    std::expected<void, QString> set(Date value, const QString& forKey) { return set(QVariant::fromValue(value), forKey); }
    std::expected<void, QString> set(const QByteArray& value, const QString& forKey) { return set(QVariant(value), forKey); }
    std::expected<void, QString> set(const QStringList& value, const QString& forKey) { return set(QVariant(value), forKey); }
    std::expected<void, QString> set(const QVariantList& value, const QString& forKey) { return set(QVariant(value), forKey); }
    std::expected<void, QString> set(const QVariantMap& value, const QString& forKey) { return set(QVariant(value), forKey); }
    std::expected<void, QString> removeObject(const QString& forKey);
    // Moves the key's value, one its reader could not make sense of, to the first free
    // "<key>.unreadable", "<key>.unreadable-2", ... so that writing the key afresh loses nothing a
    // person (or another version) may still want. Does nothing when the key is absent.
    std::expected<void, QString> setAside(const QString& key);

private:
    void load();
    std::expected<void, QString> save() const;
    // The file's values, with damaged ones left out and a copy of a damaged file kept.
    QVariantMap read() const;
    void announce();
    void fileChanged();

    QString path_;
    mutable std::mutex mutex_;
    QVariantMap values_;
    std::unique_ptr<UserDefaultsChanges> changes_;
    QFileSystemWatcher* watcher_ = nullptr;  // owned by changes_
};
