#include "WidgetChrome.h"

#include "AppIntent.h"
#include "Color.h"
#include "ImageView.h"
#include "Shape.h"
#include "ShapeStyle.h"

namespace WidgetChrome {

using namespace views;

double cornerRadius(WidgetFamily family) { return family == WidgetFamily::systemSmall ? 22 : 24; }

EdgeInsets contentMargins(WidgetFamily family) { return EdgeInsets::all(family == WidgetFamily::systemSmall ? 14 : 16); }

Color accentTint() { return Color::rgb(0.36, 0.62, 1.0); }

Environment environment(WidgetFamily family, WidgetRenderingMode mode, Environment base)
{
    return base.setting(widgetFamily, family).setting(widgetRenderingMode, mode).setting(widgetContentMargins, contentMargins(family));
}

namespace {

// The plate the desktop draws under a widget that gives no background, and under every widget
// whose colours are taken away.
View plate(WidgetRenderingMode mode)
{
    if (mode == WidgetRenderingMode::fullColor) return Color::white(0.96);
    return Color::white(0.08, 0.42);
}

View tinted(const View& content, WidgetRenderingMode mode)
{
    switch (mode) {
    case WidgetRenderingMode::fullColor: return content;
    // The content's own colours give way to light on the dark plate, as the desktop's monochrome look.
    case WidgetRenderingMode::vibrant: return content.grayscale(1).brightness(0.12).compositingGroup();
    // Two tints on the dark plate: light for the content, the desktop's accent for the views the
    // widget marks accentable; images it keeps in full colour stay as they are.
    case WidgetRenderingMode::accented: return content.widgetAccentedRendering(Color::white(), accentTint());
    }
    return content;
}

}  // namespace

QPainterPath cornerShape(WidgetFamily family)
{
    return RoundedRectangle(cornerRadius(family), RoundedCornerStyle::continuous).qpath(QRectF(QPointF(), WidgetFamilies::displaySize(family)));
}

View framed(const WidgetContent& content, WidgetFamily family, WidgetRenderingMode mode, bool marginsDisabled, Corners corners)
{
    const QSizeF size = WidgetFamilies::displaySize(family);
    View inner = marginsDisabled ? content.content : content.content.padding(contentMargins(family));
    inner = tinted(inner.frame(size.width(), size.height()), mode);
    const View background =
        mode == WidgetRenderingMode::fullColor && content.background ? content.background->frame(size.width(), size.height()) : plate(mode);
    View widget = ZStack({background, inner}).frame(size.width(), size.height());
    if (corners == Corners::clippedInView) widget = widget.clipShape(RoundedRectangle(cornerRadius(family), RoundedCornerStyle::continuous));
    return widget.environment(widgetFamily, family)
        .environment(widgetRenderingMode, mode)
        .environment(widgetContentMargins, contentMargins(family));
}

QSizeF controlSize() { return {56, 56}; }

QPainterPath controlShape()
{
    QPainterPath circle;
    circle.addEllipse(QRectF(QPointF(), controlSize()));
    return circle;
}

View control(const ControlWidgetButton& button, WidgetRenderingMode mode)
{
    const QSizeF size = controlSize();
    const bool colour = mode == WidgetRenderingMode::fullColor;
    const View face = ZStack({Circle().fill(colour ? Color::white(0.14, 0.88) : Color::white(0.08, 0.42)),
                              Circle().strokeBorder(Color::white(1, 0.18), 1),
                              Image::systemName(button.label.systemImage)
                                  .font(Font::system(22, Font::Weight::semibold))
                                  .foregroundColor(Color::white())})
                          .frame(size.width(), size.height());
    return views::Button(button.action, face.contentShape(Circle()))
        .accessibilityLabel(button.label.title)
        .environment(widgetRenderingMode, mode);
}

}  // namespace WidgetChrome
