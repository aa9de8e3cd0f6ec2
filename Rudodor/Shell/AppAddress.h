#pragma once
// The program's own "rudodor://" addresses as they arrive, read as text: letter case, percent escapes
// and the host are taken exactly as written (a parsed URL would fold the host to lower case).

#include <QString>

struct AppAddress {
    QString scheme;
    // The host in its percent-encoded form; empty when the address has none.
    QString host;

    static AppAddress parse(const QString& text);

    static QString ownScheme() { return QStringLiteral("rudodor"); }
    bool is(const QString& expectedHost) const { return scheme == ownScheme() && host == expectedHost; }
};
