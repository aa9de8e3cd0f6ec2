#pragma once
// Writing and reading the literal parts of script texts: quoted strings and the time-out and
// application envelope around a script body.

#include <QString>
#include <QStringView>

#include <optional>

namespace AppleScriptText {

// The text as a script string literal: backslashes doubled, double quotes escaped, in double quotes.
// Nothing inside the text can end the literal.
QString quoted(QStringView text);

// The text of a whole string literal written by quoted(); nothing when `literal` is not exactly one.
std::optional<QString> unquoted(QStringView literal);

// The number in its shortest decimal form ("2", "0.75").
QString number(double value);

struct Envelope {
    double timeout = 0;  // seconds
    QString bundleID;
    QString body;
};

// "with timeout of N seconds", "tell application id \"…\"", the body, "end tell", "end timeout",
// joined by line feeds.
QString enveloped(const QString& bundleID, double timeoutSeconds, const QString& body);
// The parts of a text written by enveloped(); nothing for any other text.
std::optional<Envelope> envelope(const QString& source);

}  // namespace AppleScriptText
