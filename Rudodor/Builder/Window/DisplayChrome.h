#pragma once
// What covers the wallpaper on the real display, drawn over the builder's preview at its scale: the
// desktop's panels, each along the edge where it takes room from the display (a top bar, a bottom or
// side panel, or none), the clock on the top or bottom one.

#include "Display/LiveWallpaperInsets.h"

#include <View.h>

#include <QDateTime>
#include <QLocale>
#include <QSizeF>

#include <optional>
#include <vector>

struct DisplayChrome {
    QSizeF size;                    // the preview, in points
    LiveWallpaper::Insets insets;   // the display's, in display points
    double scale = 1;               // preview points per display point
    QDateTime now = QDateTime::currentDateTime();  // the clock shows the time of the last drawing
    QLocale locale;

    enum class Edge { top, bottom, leading, trailing };

    // The edges the display's panels take room from, top, bottom, leading, trailing.
    std::vector<Edge> panelEdges() const;
    // How deep a panel reaches into the preview: the room it takes on the display, at the preview's scale.
    double thickness(Edge edge) const;
    // The panel that shows the clock: the top one, else the bottom one; side panels show none.
    std::optional<Edge> clockEdge() const;
    // The clock's text shrinks with the preview, but not below 11/26 of its size.
    double elementScale() const;
    // The abbreviated weekday and the time as the user's locale writes them.
    QString clockText() const;

    views::View body() const;
};
