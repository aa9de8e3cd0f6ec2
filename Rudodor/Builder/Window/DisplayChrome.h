#pragma once
// What covers the wallpaper on the real display, drawn over the builder's preview at its scale: the
// menu bar with the clock across the top and the dock along the edge where the display keeps it.

#include "Display/LiveWallpaperInsets.h"

#include <View.h>

#include <QDateTime>
#include <QLocale>
#include <QSizeF>
#include <QStringList>

struct DisplayChrome {
    QSizeF size;                    // the preview, in points
    LiveWallpaper::Insets insets;   // the display's, in display points
    double scale = 1;               // preview points per display point
    QDateTime now = QDateTime::currentDateTime();  // the clock shows the time of the last drawing
    QLocale locale;

    static QStringList menuTitles();
    enum class DockEdge { none, bottom, leading, trailing };

    // Text and dock shrink with the preview, but not below 11/26 of their size.
    double elementScale() const;
    double menuBarHeight() const;
    DockEdge dockEdge() const;
    // The dock's thickness before its padding; 0 without a dock.
    double dockThickness() const;
    // The abbreviated weekday and the time as the user's locale writes them.
    QString clockText() const;

    views::View body() const;
};
