/*
 * Fits canvas-sized content to an offered frame with one uniform scale.
 */
#include "Deck/DesignCanvas.h"

#include <algorithm>

double CanvasScaler::scale(QSizeF offered)
{
    // An offer of 712 × 170 gives ratios 2 and 1; 2 wins, and the canvas, now 340 tall, overhangs
    // by 85 above and below.
    return std::max(offered.width() / DesignCanvas::size().width(), offered.height() / DesignCanvas::size().height());
}

views::View CanvasScaler::body() const
{
    using namespace views;
    return GeometryReader([content = content_](const GeometryProxy& proxy) {
        const QSizeF canvas = DesignCanvas::size();
        // Scaling leaves the layout size at 356 × 170, so the outer frame is what makes the view
        // report the offered size.
        return content.frame(canvas.width(), canvas.height(), Alignment::topLeading())
            .scaleEffect(scale(proxy.size))
            .frame(proxy.size.width(), proxy.size.height());
    });
}
