/*
 * Converts a control to and from a JSON object whose single key is the control's raw value and
 * whose value is an empty object.
 */
#include "Faces/PlaybackControl.h"

namespace playbackControl {

QJsonObject encode(PlaybackControl control)
{
    return QJsonObject{{json::rawValue(control), QJsonObject{}}};
}

// Unrecognised keys are skipped, but exactly one recognised key must remain: none or two give the
// same error. Errors carry the path at which they arose.
json::Result<PlaybackControl> decode(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) return std::unexpected(json::typeError(path, "an object"));
    const QJsonObject object = value.toObject();
    std::optional<PlaybackControl> found;
    QString foundKey;
    int recognised = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (const auto control = json::fromRawValue<PlaybackControl>(it.key())) {
            ++recognised;
            found = control;
            foundKey = it.key();
        }
    }
    if (recognised != 1)
        return std::unexpected(json::Error{path, QStringLiteral("Invalid number of keys found, expected one.")});
    // The nested container must be an object; its contents are not read.
    const QString nestedPath = path.isEmpty() ? foundKey : path + QLatin1Char('.') + foundKey;
    // The path gains the key here, so a bad value under "a" is reported at "a.key".
    if (!object.value(foundKey).isObject()) return std::unexpected(json::typeError(nestedPath, "an object"));
    return *found;
}

}  // namespace playbackControl
