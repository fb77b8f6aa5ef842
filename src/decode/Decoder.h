// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QSize>

namespace penumbrix {

class Canvas;
class InputFile;
struct InputFamily;
struct PictureMeta;

// What every decoder does: decodes the whole of `in` into `canvas`, reset to the picture's
// upright size plus `margin`, with the picture at the top-left and the border white; fills
// `meta` with what the file carries beside the pixels. Transparency is flattened onto white
// (render/OnWhite.h), or, when the canvas keeps alpha, kept in its alpha plane as straight
// colour and alpha; a picture without transparency gets no plane.
// A decoder refuses damaged data rather than hand back a partial picture, and checks the
// canvas limit on the header before it takes pixel memory. Throws AppError 481 for a picture
// it cannot or will not decode, 7 when memory runs out. Decoders keep no shared state, so
// several files may be decoded at once on different threads.
using DecodeFunction = void (*)(const InputFamily& family, InputFile& in, int margin,
                                Canvas& canvas, PictureMeta& meta);

// The enlarged canvas (picture plus shadow) may hold at most this many pixels, so pictures up
// to 150 megapixels load with any shadow. Metafiles are drawn scaled down to fit.
inline constexpr qint64 kMaxCanvasPixels = 150'000'000 + 2'000'000;

// True when a picture of `size` plus `margin` fits the canvas limit.
bool fitsCanvasLimit(QSize size, int margin);

// Throws AppError 481, "Invalid picture".
[[noreturn]] void invalidPicture();

}  // namespace penumbrix
