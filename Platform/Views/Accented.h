#pragma once
// How a view is drawn in a widget's accented rendering: the accent group (views marked
// widgetAccentable) takes the accent tint, full-colour images keep their colours, everything else
// takes the primary tint. Internal to the view layer.
//
// The groups are told apart without a second kind of drawing: the whole view is drawn a few
// times, each time with the members of the groups inked differently (black, or their coverage and
// luminance written into colour channels). Compositing is linear in premultiplied colour, so the
// differences between the drawings give each group's share of every pixel after everything drawn
// above it, through layers, masks, shadows and opacity alike.

#include "Element.h"

#include <QImage>

namespace views::detail {

// What the members of a group draw as during one drawing.
enum class GroupInk {
    asDrawn,
    black,                 // their coverage, no colour
    coverageAndLuminance,  // red: coverage, green: luminance
    coverageInBlue,        // blue: coverage
};

struct AccentedPass {
    GroupInk accent = GroupInk::asDrawn;
    GroupInk fullColor = GroupInk::asDrawn;
};

enum class AccentGroup { none, accent, fullColor };

// Elements that belong to a group say so (an accentable subtree, a full-colour image).
class AccentGroupMember {
public:
    virtual ~AccentGroupMember() = default;
    virtual AccentGroup accentGroup() const = 0;
};

// The drawing of this thread's current accented pass; none outside accented rendering.
const AccentedPass* currentAccentedPass();

// Sets the pass for the drawing inside the scope (none suspends it: inside an accentable subtree
// everything draws as it is, and a separate layout drawn meanwhile is not affected).
class AccentedPassScope {
public:
    explicit AccentedPassScope(const AccentedPass* pass);
    ~AccentedPassScope();
    AccentedPassScope(const AccentedPassScope&) = delete;
    AccentedPassScope& operator=(const AccentedPassScope&) = delete;

private:
    const AccentedPass* saved_;
};

// A premultiplied copy of the image in the given ink (alpha is kept).
QImage inked(const QImage& image, GroupInk ink);

// A colour effect over group members would mix the channels their coverage is written into: in
// such a drawing the effect changes the rest only. True when it drew `child` that way.
bool drawsColorEffectForAccentedPass(DrawContext& ctx, Element& child, const imaging::ColorMatrix& matrix);

}  // namespace views::detail
