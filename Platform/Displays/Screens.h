#pragma once
// The displays as the turntable hosts reason about them: a display id that stays the same across
// changes, the frame and the visible frame with the origin at the bottom-left corner of the primary
// display and y growing upwards, the backing scale and the safe top. Qt's own y-down geometry comes
// along for placing windows. This is the one place where the two coordinate systems meet.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QScreen;

struct DisplayScreen {
    std::optional<quint32> displayID;
    QString name;
    QRect geometry;       // Qt's coordinates, y down: where a window covering the display goes
    QRectF frame;         // y up, about the primary display's bottom-left corner
    QRectF visibleFrame;  // the frame without the desktop's panels
    double backingScale = 1;
    double safeTop = 0;   // no display here has a notch
    // The same text each time this monitor is connected, on any port: from its make, model and serial
    // number where the monitor reports them, else from the output's name.
    QString uuid;

    bool operator==(const DisplayScreen&) const = default;
};

namespace Screens {

// The 32-bit FNV-1a hash of the name's UTF-8 bytes: the id of a display the X server gives no output id.
quint32 nameHash(const QString& name);

// "XXXXXXXX-XXXX-…" (upper case) named by the monitor's make, model and serial number, or by its make,
// model and output name when it reports no serial number.
QString displayUUID(const QString& manufacturer, const QString& model, const QString& serial, const QString& name);

// Qt's y-down coordinates turned y-up about the primary display's geometry, and back.
QRectF flipped(const QRectF& rect, const QRect& primary);
QPointF flipped(const QPointF& point, const QRect& primary);

// One display as described above; `outputID` is the RandR output the X server names it by, if any.
DisplayScreen describe(const QScreen& screen, const QRect& primary, std::optional<quint32> outputID);

// The connected displays, the primary one first, then in Qt's order.
std::vector<DisplayScreen> current();
// Where the pointer is now, y up.
QPointF pointer();

// The first display whose frame holds the point; nothing when none does.
std::optional<DisplayScreen> containing(const std::vector<DisplayScreen>& screens, const QPointF& point);

}  // namespace Screens
