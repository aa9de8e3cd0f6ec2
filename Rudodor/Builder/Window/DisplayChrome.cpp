#include "DisplayChrome.h"

#include <Containers/Containers.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

#include <QRegularExpression>

#include <algorithm>

QStringList DisplayChrome::menuTitles() { return {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View")}; }

double DisplayChrome::elementScale() const { return std::max(scale, 11.0 / 26.0); }

double DisplayChrome::menuBarHeight() const { return std::max(std::max(24.0, insets.top) * scale, 24 * elementScale()); }

DisplayChrome::DockEdge DisplayChrome::dockEdge() const
{
    if (insets.bottom > 0) return DockEdge::bottom;
    if (insets.left > 0) return DockEdge::leading;
    if (insets.right > 0) return DockEdge::trailing;
    return DockEdge::none;
}

double DisplayChrome::dockThickness() const
{
    const double s = elementScale();
    switch (dockEdge()) {
    case DockEdge::bottom: return s * std::max(insets.bottom - 8, 8.0);
    case DockEdge::leading: return s * std::max(insets.left - 8, 8.0);
    case DockEdge::trailing: return s * std::max(insets.right - 8, 8.0);
    case DockEdge::none: break;
    }
    return 0;
}

QString DisplayChrome::clockText() const
{
    // Hours and minutes only: some locales' short form carries the seconds too.
    QString time = locale.timeFormat(QLocale::ShortFormat);
    time.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    return locale.toString(now.date(), QStringLiteral("ddd")) + u' ' + locale.toString(now.time(), time.trimmed());
}

views::View DisplayChrome::body() const
{
    using namespace views;
    const double s = elementScale();
    std::vector<View> items;
    // The desktop's own mark where the panel starts.
    items.push_back(Circle().fill(Color::white().opacity(0.88)).frame(11 * s, 11 * s).padding(Edges::trailing, 2 * s));
    items.push_back(Text(QStringLiteral("Rudodor")).bold());
    for (const QString& title : menuTitles()) items.push_back(Text(title));
    items.push_back(Spacer());
    items.push_back(Text(clockText()));
    const View menuBar = HStack(VerticalAlignment::center(), 20 * s, items)
                             .font(Font::system(13 * s))
                             .foregroundColor(Color::white().opacity(0.88))
                             .lineLimit(1)
                             .padding(EdgeInsets{0, 16 * s, 0, 12 * s})
                             .frame(size.width(), menuBarHeight())
                             .background(Color::black().opacity(0.28))
                             .frame(FlexFrame().maxHeight(INFINITY).alignment(Alignment::top()))
                             .tag(QStringLiteral("chrome-menu-bar"));

    std::vector<View> layers{menuBar};
    const DockEdge edge = dockEdge();
    if (edge != DockEdge::none) {
        const double t = dockThickness();
        std::vector<View> tiles;
        for (int i = 0; i < 9; ++i)
            tiles.push_back(RoundedRectangle(0.16 * t, RoundedCornerStyle::continuous).fill(Color::white().opacity(0.28)).frame(0.72 * t, 0.72 * t));
        const View row = edge == DockEdge::bottom ? HStack(VerticalAlignment::center(), 0.25 * t, tiles)
                                                  : VStack(HorizontalAlignment::center(), 0.25 * t, tiles);
        const Alignment at = edge == DockEdge::bottom ? Alignment::bottom() : edge == DockEdge::leading ? Alignment::leading() : Alignment::trailing();
        const View dock = row.padding(0.14 * t)
                              .background(RoundedRectangle(0.3 * t, RoundedCornerStyle::continuous).fill(Color::white().opacity(0.16)))
                              .overlay(RoundedRectangle(0.3 * t, RoundedCornerStyle::continuous).strokeBorder(Color::white().opacity(0.18), 1))
                              .padding(0.006 * size.width())
                              .tag(QStringLiteral("chrome-dock"))
                              .frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(at));
        layers.push_back(dock);
    }
    return ZStack(layers).frame(size.width(), size.height()).allowsHitTesting(false).accessibilityHidden(true);
}
