/*
 * Works out from the display's insets which edges hold a panel and draws those panels, with the
 * clock, as one layer of the preview's size. Everything rests on thickness(): an edge with no
 * depth gets no panel, and clockEdge() takes the first of top and bottom that has some. body()
 * stacks one view per panel and lets the pointer through to what lies under it.
 */
#include "DisplayChrome.h"

#include <Containers/Containers.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

#include <QRegularExpression>

#include <algorithm>

std::vector<DisplayChrome::Edge> DisplayChrome::panelEdges() const
{
    std::vector<Edge> out;
    for (Edge e : {Edge::top, Edge::bottom, Edge::leading, Edge::trailing})
        if (thickness(e) > 0) out.push_back(e);
    return out;
}

double DisplayChrome::thickness(Edge edge) const
{
    double room = 0;
    switch (edge) {
    case Edge::top: room = insets.top; break;
    case Edge::bottom: room = insets.bottom; break;
    case Edge::leading: room = insets.left; break;
    case Edge::trailing: room = insets.right; break;
    }
    // A negative inset counts as no panel. An inset of 32 at a scale of 0.5 gives a panel 16
    // points deep.
    return std::max(room, 0.0) * scale;
}

std::optional<DisplayChrome::Edge> DisplayChrome::clockEdge() const
{
    if (thickness(Edge::top) > 0) return Edge::top;
    if (thickness(Edge::bottom) > 0) return Edge::bottom;
    return std::nullopt;
}

double DisplayChrome::elementScale() const { return std::max(scale, 11.0 / 26.0); }

QString DisplayChrome::clockText() const
{
    // Hours and minutes only: some locales' short form carries the seconds too.
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // The separator goes with the seconds: "HH:mm:ss" becomes "HH:mm".
    time.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    return locale.toString(now.date(), QStringLiteral("ddd")) + u' ' + locale.toString(now.time(), time.trimmed());
}

views::View DisplayChrome::body() const
{
    using namespace views;
    std::vector<View> layers;
    const std::optional<Edge> clockOn = clockEdge();
    for (Edge edge : panelEdges()) {
        // Also caps the clock: an inset of 20 at scale 0.5 gives t = 10, and 0.6 * 10 = 6 wins
        // over 13 * 0.5 = 6.5.
        const double t = thickness(edge);
        const bool across = edge == Edge::top || edge == Edge::bottom;
        View content = EmptyView();
        if (clockOn == edge) {
            // The clock fits the panel's depth, as the panel's own would.
            content = HStack(VerticalAlignment::center(), 0,
                             {Spacer(), View(Text(clockText()))
                                            .font(Font::system(std::min(13 * elementScale(), 0.6 * t)))
                                            .foregroundColor(Color::white().opacity(0.88))
                                            .lineLimit(1)
                                            .tag(QStringLiteral("chrome-clock"))})
                          .padding(Edges::trailing, 12 * elementScale());
        }
        const View panel = ZStack({Color::black().opacity(0.55), content})
                               .frame(across ? size.width() : t, across ? t : size.height())
                               .tag(QStringLiteral("chrome-panel"));
        const Alignment at = edge == Edge::top      ? Alignment::top()
                             : edge == Edge::bottom ? Alignment::bottom()
                             : edge == Edge::leading ? Alignment::leading()
                                                     : Alignment::trailing();
        // The flexible frame fills the preview, which gives the alignment room to push the panel
        // to its edge.
        layers.push_back(panel.frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(at)));
    }
    if (layers.empty()) return Color::clear().frame(size.width(), size.height()).allowsHitTesting(false).accessibilityHidden(true);
    return ZStack(layers).frame(size.width(), size.height()).allowsHitTesting(false).accessibilityHidden(true);
}
