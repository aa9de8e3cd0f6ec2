#pragma once
// What the copied helper files must be before they are run: the script's SHA-256 digest, and a digest
// for every file of the reader's folder and for the test program. The shipped values are written when
// the helper is built, so a copy changed afterwards in the user's folder is refused.

#include <QString>

#include <map>
#include <optional>

struct HelperIntegrity {
    QString expectedScriptDigest;               // 64 lower-case hexadecimal digits
    std::map<QString, QString> frameworkFiles;  // path inside the framework folder ("a/b") → digest
    QString testClientDigest;

    // The values of the helper built with this program.
    static const HelperIntegrity& shipped();

    // The SHA-256 digest of a regular file, as 64 lower-case hexadecimal digits; nothing for a file that
    // cannot be read, a symbolic link or anything else that is not a plain file.
    static std::optional<QString> fileDigest(const QString& path);
    // Every regular file below a folder with its digest; nothing when the folder cannot be read or holds
    // a symbolic link or anything else but folders and regular files.
    static std::optional<std::map<QString, QString>> folderDigests(const QString& folder);

    bool operator==(const HelperIntegrity&) const = default;
};
