// SPDX-License-Identifier: MIT
#include "shadow/DropShadow.h"

#include <algorithm>
#include <cmath>

namespace penumbrix {

namespace {

// Darkens channel c by amount/255 of itself: for example, amount 15 on c = 255 gives 240, and
// amount 3 gives 252.
int shadeChannel(std::int32_t amount, int c) {
    const std::int32_t product = amount * c;  // 32-bit product, as the rule gives it
    const double shaded = static_cast<double>(c) - static_cast<double>(product) / 255.0;
    // nearbyint rounds to nearest, ties to even, in the default rounding mode.
    const double rounded = std::nearbyint(shaded);
    // Amounts above 255 make the result negative, and it clamps to 0.
    return rounded < 0 ? 0 : static_cast<int>(rounded);
}

// Coordinates outside the image are ignored, so the band loops below may run past a small canvas.
// ColorValue keeps red in its low byte, then green, then blue, and the bytes go into the RGB888
// row in that order.
void setPixel(QImage& img, int x, int y, ColorValue c) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    uchar* p = img.scanLine(y) + 3 * x;
    p[0] = static_cast<uchar>(c & 0xFF);
    p[1] = static_cast<uchar>((c >> 8) & 0xFF);
    p[2] = static_cast<uchar>((c >> 16) & 0xFF);
}

}  // namespace

// Shades the three channels independently and repacks them in the same red-low layout.
ColorValue shadeColor(std::int32_t amount, ColorValue base) {
    const int r = shadeChannel(amount, static_cast<int>(base & 0xFF));
    const int g = shadeChannel(amount, static_cast<int>((base >> 8) & 0xFF));
    const int b = shadeChannel(amount, static_cast<int>((base >> 16) & 0xFF));
    return static_cast<ColorValue>(r) | (static_cast<ColorValue>(g) << 8) |
           (static_cast<ColorValue>(b) << 16);
}

// A depth below 0 counts as 0, and one above kMaxShadowDepth counts as that maximum.
int effectiveShadowDepth(int requested) { return std::clamp(requested, 0, kMaxShadowDepth); }

// Grows the surface by e columns on the right and e rows below, fills the new area white, copies
// the picture into the top-left corner, then paints the bands over the new border. An effective
// depth of 0 leaves the surface untouched.
void drawDropShadow(QImage& surface, int d) {
    const int e = effectiveShadowDepth(d);
    if (e == 0) return;
    QImage grown(surface.width() + e, surface.height() + e, QImage::Format_RGB888);
    grown.fill(Qt::white);
    const QImage src = surface.format() == QImage::Format_RGB888
                           ? surface
                           : surface.convertToFormat(QImage::Format_RGB888);
    const auto rowBytes = static_cast<size_t>(src.width()) * 3;
    for (int y = 0; y < src.height(); ++y)
        std::copy_n(src.constScanLine(y), rowBytes, grown.scanLine(y));
    surface = std::move(grown);
    paintShadowBands(surface, e);
}

// The canvas already includes the e-pixel border. Column W' - i takes shade 15 * i along its
// straight part, so the band darkens toward the picture: with e = 3, the innermost column gets 255
// - 45 = 210. Each end tapers: four pixels stay white, then the shade ramps by 3 * i a step and
// meets 15 * i at the eighth pixel.
void paintShadowBands(QImage& canvas, int e) {
    const int w2 = canvas.width();   // W'
    const int h2 = canvas.height();  // H'
    const auto shade = [](std::int32_t amount) { return shadeColor(amount, kWhite); };

    // Right band, outermost column first.
    for (int i = 1; i <= e; ++i) {
        const int x = w2 - i;
        for (int y = 0; y <= 3; ++y) setPixel(canvas, x, y, kWhite);
        for (int y = 4; y <= 7; ++y)
            if (i + y <= h2) setPixel(canvas, x, y, shade(3 * i * (y - 3)));
        for (int y = 8; y <= h2 - 5; ++y)
            if (i + y <= h2) setPixel(canvas, x, y, shade(15 * i));
        // The lower end ramps back down to 3 * i at the last row. Because this loop starts at H' -
        // 5, it overwrites that pixel with the same 15 * i. The i + y limit cuts the deeper
        // columns off on a diagonal.
        for (int y = h2 - 5; y <= h2 - 1; ++y)
            if (i + y <= h2 + 3) setPixel(canvas, x, y, shade(3 * i * (h2 - y)));
    }
    // Bottom band, bottom row first; it overwrites the corner.
    for (int j = 1; j <= e; ++j) {
        const int y = h2 - j;
        for (int x = 0; x <= 3; ++x) setPixel(canvas, x, y, kWhite);
        // The bottom band ramps in from the left in the same way, and x + j <= W' cuts its right
        // end on a diagonal. Painting the bottom band after the right band lets it win in the
        // shared corner.
        for (int x = 4; x <= 7; ++x) setPixel(canvas, x, y, shade(3 * j * (x - 3)));
        for (int x = 8; x <= w2 - 5; ++x)
            if (x + j <= w2) setPixel(canvas, x, y, shade(15 * j));
    }
}

}  // namespace penumbrix
