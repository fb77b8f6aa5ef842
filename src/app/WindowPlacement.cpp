// SPDX-License-Identifier: MIT
#include "app/WindowPlacement.h"

#include <QStyle>

namespace penumbrix {

WindowPlacement placeWindow(const QRect& available, const QSize& client, const QMargins& frame) {
    WindowPlacement placement;
    placement.clientGeometry =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, available);
    // The assumed frame is added around the centred client area to see whether the title bar would
    // leave the screen.
    const QRect frameRect = placement.clientGeometry.marginsAdded(frame);
    const bool tooTall = frameRect.top() < available.top();
    const bool tooWide = frameRect.left() < available.left();
    // For example, an 800×760 client on a 1366×728 area centres at y −16, so the frame's top is
    // −56. That run is too tall, and frameTopLeft becomes (275, 0).
    if (!tooTall && !tooWide) return placement;
    placement.centred = false;
    placement.frameTopLeft = QPoint(tooWide ? available.left() : frameRect.left(),
                                    tooTall ? available.top() : frameRect.top());
    return placement;
}

}  // namespace penumbrix
