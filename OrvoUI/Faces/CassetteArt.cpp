/*
 * Picks what fills a cassette label and fits it there: content chooses the view by the record
 * label's rules, and body sizes, clips, fades and places it in the layout's art rectangle.
 */
#include "Faces/CassetteArt.h"

#include "Record/RecordLabel.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <ImageView.h>
#include <Shape.h>
#include <Text/Font.h>

using namespace views;

View CassetteArt::content(const Environment& env) const
{
    // The label's rules, on a tape that is never a picture disc.
    const RecordLabel::Content shown =
        RecordLabel::content(state, artwork.has_value(), false, env[restingScene], env[lastPlayedOptions]);
    if (shown == RecordLabel::Content::empty) {
        if (layout.artFillsLabel) return View();
        return ZStack({
            View(accent),
            Image::systemName(QStringLiteral("music.note"))
                .font(Font::system(layout.art.height() * 0.5, FontWeight::semibold))
                .foregroundColor(Color::white(1, 0.9)),
        });
    }
    // Needs a cover: the rules above must answer empty whenever artwork is missing.
    const View cover =
        Image(*artwork).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor).aspectRatio(std::nullopt, ContentMode::fill);
    switch (shown) {
    case RecordLabel::Content::faded: return cover.saturation(0.3).colorMultiply(Color::rgb(0.72, 0.68, 0.62));
    case RecordLabel::Content::loading: return cover.blur(5).saturation(0.8).brightness(-0.1);
    default: return cover;
    }
}

View CassetteArt::body(const Environment& env) const
{
    const QRectF art = layout.art;
    // The position comes last because it takes up the whole canvas; a clip after it would cut the
    // canvas and not the label.
    return content(env)
        .frame(art.width(), art.height())
        .clipShape(RoundedRectangle(layout.artCornerRadius, RoundedCornerStyle::continuous))
        .opacity(layout.artOpacity)
        .position(art.center());
}
