// SPDX-License-Identifier: MIT
#pragma once

#include "render/Pixels.h"

#include <cstdint>

namespace penumbrix {

class Canvas;

// Colour value: red in the low byte, green in the second, blue in the third (0x00BBGGRR).
using ColorValue = std::uint32_t;
inline constexpr ColorValue kWhite = 0x00FFFFFF;
inline constexpr int kMaxShadowDepth = 14;

// `base` darkened by `amount`: each channel c becomes c - (amount * c) / 255,
// rounded to nearest (ties to even), negative results clamped to 0.
ColorValue shadeColor(std::int32_t amount, ColorValue base);

// The depth actually drawn for a requested depth: min(d, 14), never below 0.
int effectiveShadowDepth(int requested);

// Makes `out` `picture` grown right and down by min(d, 14) pixels of white and paints the
// shadow into the new L-shaped border; the picture's pixels are copied unchanged. Throws
// AppError 5 for a null picture, 7 when the canvas's memory cannot be had.
void drawDropShadow(ConstPixels picture, int d, Canvas& out);

// Paints the shadow bands into a canvas that already measures (w + e) x (h + e),
// with the image at the top-left and white in the border. Writes only border pixels.
void paintShadowBands(Pixels canvas, int e);

// The same on raw RGB888 rows: `w2` x `h2` pixels, `stride` bytes from one row to the next.
void paintShadowBands(uchar* bits, qsizetype stride, int w2, int h2, int e);

}  // namespace penumbrix
