// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace penumbrix {

// Transparency flattened onto white, the one rule every decoder follows.

// A colour channel `c` at straight (not premultiplied) alpha `a`, both 0 to 255.
inline uchar onWhite(int c, int a) {
    return static_cast<uchar>((c * a + 255 * (255 - a) + 127) / 255);
}

// A channel `c` already multiplied by alpha `a`: the white behind adds 255 - a. With the
// (c * a + 127) / 255 premultiplication this equals onWhite; stored premultiplied data may
// exceed its alpha, hence the clamp.
inline uchar premultipliedOnWhite(int c, int a) {
    return static_cast<uchar>(std::min(255, c + 255 - a));
}

// The straight channel of `c` premultiplied by `a`, rounded; a fully transparent pixel has
// no colour to recover and becomes black.
inline uchar unpremultiplied(int c, int a) {
    if (a == 0) return 0;
    return static_cast<uchar>(std::min(255, (c * 255 + a / 2) / a));
}

}  // namespace penumbrix
