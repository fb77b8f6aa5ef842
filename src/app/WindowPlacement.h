// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace penumbrix {

// The room the window manager's frame is assumed to take around the window before it is shown
// (and its real frame known): a title bar and thin borders of common desktops, in logical
// pixels, on the generous side.
inline constexpr QMargins kAssumedFrame{8, 40, 8, 8};

// Where the fixed-size window opens on a screen. When it fits, its client area is centred on
// the screen's available area (below and beside panels), `clientGeometry`. When the frame
// would then reach past the available area's top or left, the frame's top-left is placed
// instead, `frameTopLeft`: at the available area's top when too tall, at its left when too
// wide, centred on the other side, so the title bar is always on the screen.
struct WindowPlacement {
    bool centred = true;
    QRect clientGeometry;  // when centred
    QPoint frameTopLeft;   // when not
};

WindowPlacement placeWindow(const QRect& available, const QSize& client,
                            const QMargins& frame = kAssumedFrame);

}  // namespace penumbrix
