// SPDX-License-Identifier: MIT
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// The window's client size at 96 dpi, and a frame with a 40-pixel title bar.
constexpr QSize kClient(536, 494);
constexpr QMargins kFrame(8, 40, 8, 8);

struct PlacementCase {
    const char* what;
    QRect available;
    bool centred;
    QPoint expected;  // the client's top-left when centred, else the frame's
};

TEST(WindowPlacement, CentredWhereItFitsElseTitleBarOnTheScreen) {
    const PlacementCase cases[] = {
        {"fits", QRect(0, 0, 1920, 1080), true, QPoint(692, 293)},
        {"fits below a top panel", QRect(0, 32, 1280, 992), true, QPoint(372, 281)},
        {"fits with the title bar just on", QRect(0, 0, 552, 574), true, QPoint(8, 40)},
        {"second screen, fits", QRect(1920, 0, 1280, 1024), true, QPoint(2292, 265)},
        // 1024x600 at 1.5
        {"too tall", QRect(0, 0, 683, 400), false, QPoint(65, 0)},
        {"title bar one pixel above", QRect(0, 0, 552, 573), false, QPoint(0, 0)},
        // 1280x1024 at 2, below a 24-pixel top panel
        {"too tall below a top panel", QRect(0, 24, 640, 488), false, QPoint(44, 24)},
        {"too wide", QRect(0, 0, 500, 800), false, QPoint(0, 113)},
        {"too wide by one frame pixel", QRect(0, 0, 551, 800), false, QPoint(0, 113)},
        {"too tall and wide, second screen", QRect(1920, 30, 480, 400), false, QPoint(1920, 30)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement p = placeWindow(c.available, kClient, kFrame);
        EXPECT_EQ(p.centred, c.centred);
        if (c.centred) {
            EXPECT_EQ(p.clientGeometry, QRect(c.expected, kClient));
            // Exactly as the window was always centred.
            EXPECT_EQ(p.clientGeometry.center().x() - c.available.center().x(), 0);
        } else {
            EXPECT_EQ(p.frameTopLeft, c.expected);
            EXPECT_GE(p.frameTopLeft.y(), c.available.top());
            EXPECT_GE(p.frameTopLeft.x(), c.available.left());
        }
    }
}

}  // namespace
}  // namespace penumbrix
