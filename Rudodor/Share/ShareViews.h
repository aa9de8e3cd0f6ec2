#pragma once
// The two drawings of a share: the deck as the widget shows it, on its own (`ShareDeck`), and the
// card around it, a blurred backdrop with the deck on a shadowed plate and the song below
// (`ShareCardView`). Both are laid out in points; the exports render them at their format's scale.

#include "Display/ShareFormat.h"
#include "ShareContent.h"

#include <Environment.h>
#include <View.h>

#include <QSizeF>

struct ShareDeck {
    ShareContent content;
    PlayerState state;  // the card draws content.state; a clip frame an adjusted copy
    QSizeF size;        // on the card, in points

    // Every deck is laid out at the square format's deck size and then scaled, so the story deck
    // is the same drawing, only larger.
    static QSizeF layoutSize();

    views::View body(const views::Environment& env) const;
};

struct ShareCardView {
    ShareContent content;
    ShareFormat format = ShareFormat::image;

    views::View body(const views::Environment& env) const;
};
