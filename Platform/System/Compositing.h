#pragma once
// Whether a compositing manager runs on the display, so that a window's clear pixels show the
// desktop beneath. On X11 a compositing manager owns the selection "_NET_WM_CM_S<screen>"; a
// plain window manager leaves it unowned, and there a window must be given its shape for its
// corners to be the desktop's. Elsewhere (Wayland, no display) the answer is yes: a Wayland
// server composes every window.

#include <QPainterPath>
#include <QRegion>

#include <optional>

namespace Compositing {

bool isRunning();

// The shape a window whose visible part is `outline` (in its own points) must take for the rest of
// it to show what lies beneath: the outline's area where no compositing manager runs, where the
// clear pixels would show black; none where one runs.
std::optional<QRegion> windowShape(const QPainterPath& outline, bool compositing);

}  // namespace Compositing
