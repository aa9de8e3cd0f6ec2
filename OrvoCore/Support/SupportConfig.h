#pragma once
// Where users get help: the support address for the write-to-support message and the help page.

#include <QString>
#include <QUrl>

namespace SupportConfig {

inline QString email() { return QStringLiteral("rudodor@brovik.com"); }
inline QUrl helpURL() { return QUrl(QStringLiteral("https://rudodor.brovik.com/help")); }

}  // namespace SupportConfig
