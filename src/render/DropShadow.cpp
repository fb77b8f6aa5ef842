// SPDX-License-Identifier: MIT
#include "render/DropShadow.h"

#include "render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace penumbrix {

namespace {

int shadeChannel(std::int32_t amount, int c) {
    const std::int32_t product = amount * c;  // 32-bit product, as the rule gives it
    const double shaded = static_cast<double>(c) - static_cast<double>(product) / 255.0;
    // nearbyint rounds to nearest, ties to even, in the default rounding mode.
    const double rounded = std::nearbyint(shaded);
    return rounded < 0 ? 0 : static_cast<int>(rounded);
}

}  // namespace

ColorValue shadeColor(std::int32_t amount, ColorValue base) {
    const int r = shadeChannel(amount, static_cast<int>(base & 0xFF));
    const int g = shadeChannel(amount, static_cast<int>((base >> 8) & 0xFF));
    const int b = shadeChannel(amount, static_cast<int>((base >> 16) & 0xFF));
    return static_cast<ColorValue>(r) | (static_cast<ColorValue>(g) << 8) |
           (static_cast<ColorValue>(b) << 16);
}

int effectiveShadowDepth(int requested) { return std::clamp(requested, 0, kMaxShadowDepth); }

void drawDropShadow(ConstPixels picture, int d, Canvas& out) {
    const int e = effectiveShadowDepth(d);
    out.reset(picture.isNull() ? QSize() : picture.size(), e);
    out.whitenBorder();
    const auto rowBytes = static_cast<size_t>(picture.width()) * 3;
    for (int y = 0; y < picture.height(); ++y) std::copy_n(picture.row(y), rowBytes, out.row(y));
    paintShadowBands(out.view(), e);
}

void paintShadowBands(Pixels canvas, int e) {
    paintShadowBands(canvas.bits(), canvas.stride(), canvas.width(), canvas.height(), e);
}

namespace {

constexpr int kNoWrite = -1;

// The amount the right band leaves at (column i, row y), following its four runs in order
// (a later run replaces an earlier one); kNoWrite where none of them writes.
int rightBandAmount(int i, int y, int h2) {
    int amount = kNoWrite;
    if (y <= 3) amount = 0;
    if (y >= 4 && y <= 7 && i + y <= h2) amount = 3 * i * (y - 3);
    if (y >= 8 && y <= h2 - 5 && i + y <= h2) amount = 15 * i;
    if (y >= h2 - 5 && i + y <= h2 + 3) amount = 3 * i * (h2 - y);
    return amount;
}

// The amount the bottom band writes at (column x, row j); kNoWrite where it writes nothing.
int bottomBandAmount(int x, int j, int w2) {
    if (x <= 3) return 0;
    if (x <= 7) return 3 * j * (x - 3);
    if (x <= w2 - 5 && x + j <= w2) return 15 * j;
    return kNoWrite;
}

}  // namespace

void paintShadowBands(uchar* bits, qsizetype stride, int w2, int h2, int e) {
    e = effectiveShadowDepth(e);
    if (e == 0 || w2 <= 0 || h2 <= 0) return;
    // The bands only ever shade white, so every colour is one of 211 greys; the rule's own
    // rounding is kept by taking them from shadeColor.
    uchar grey[15 * kMaxShadowDepth + 1];
    for (int amount = 0; amount <= 15 * kMaxShadowDepth; ++amount)
        grey[amount] = static_cast<uchar>(shadeColor(amount, kWhite) & 0xFF);
    const auto put = [&](uchar* row, int x, int amount) {
        std::memset(row + 3 * x, grey[amount], 3);
    };

    // Row by row, each pixel gets the value the last write of the two bands leaves there: the
    // bottom band (painted last) wherever it writes, else the right band.
    const int firstBandColumn = std::max(0, w2 - e);
    const auto bandBytes = static_cast<size_t>(w2 - firstBandColumn) * 3;
    const uchar* steadyRow = nullptr;  // the first row of the right band's steady part
    for (int y = 0; y < h2; ++y) {
        uchar* row = bits + static_cast<qsizetype>(y) * stride;
        const int j = h2 - y;  // the bottom band's row number, 1 at the bottom
        if (j <= e) {
            // Between its ends the bottom band is one grey, 15 * j.
            const int runFrom = 8;
            const int runTo = std::min(w2 - 5, w2 - j);
            for (int x = 0; x < w2; ++x) {
                if (x == runFrom && runTo >= runFrom) {
                    std::memset(row + 3 * x, grey[15 * j], 3 * static_cast<size_t>(runTo - x + 1));
                    x = runTo;
                    continue;
                }
                int amount = bottomBandAmount(x, j, w2);
                if (amount == kNoWrite && x >= firstBandColumn)
                    amount = rightBandAmount(w2 - x, y, h2);
                if (amount != kNoWrite) put(row, x, amount);
            }
        } else if (steadyRow && y < h2 - 5) {
            // From row 8 until the band's foot, every row of the right band is the same.
            std::memcpy(row + 3 * firstBandColumn, steadyRow + 3 * firstBandColumn, bandBytes);
        } else {
            for (int x = firstBandColumn; x < w2; ++x) {
                const int amount = rightBandAmount(w2 - x, y, h2);
                if (amount != kNoWrite) put(row, x, amount);
            }
            if (y == 8) steadyRow = row;
        }
    }
}

}  // namespace penumbrix
