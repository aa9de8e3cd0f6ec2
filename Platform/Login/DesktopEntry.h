#pragma once
// Desktop entry files ("[Desktop Entry]" key files): the few keys the programs write and read, and the
// quoting of the "Exec" line, whose arguments a launcher splits and unescapes before it runs them.

#include <QString>
#include <QStringList>

#include <expected>
#include <map>
#include <optional>

namespace DesktopEntry {

// One argument of an "Exec" line: quoted whenever it holds anything but plain path characters, with
// '"', '`', '$' and '\' escaped inside the quotes and '%' doubled, so a path never adds or changes an
// argument or a field code. The launcher's string-level escaping of '\' is applied on top.
QString execArgument(const QString& argument);
// The first argument of an "Exec" value (the program), undoing both escapings; nothing when malformed.
std::optional<QString> execProgram(const QString& execValue);

// The keys of the "[Desktop Entry]" group, raw (not unescaped); empty when the file is not readable.
std::map<QString, QString> readMainGroup(const QString& path);

// Writes "[Desktop Entry]" with the keys in the given order. Newlines in values are escaped.
// The file is replaced whole; nothing is written when the content is already the same.
struct Key {
    QString name;
    QString value;
};
std::expected<bool, QString> write(const QString& path, const std::vector<Key>& keys);

// A string value as a key file holds it: "\n", "\t", "\r", "\\" and "\s" escaped.
QString escapeValue(const QString& value);
QString unescapeValue(const QString& value);

}  // namespace DesktopEntry
