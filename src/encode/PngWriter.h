// SPDX-License-Identifier: MIT
#pragma once

#include "encode/OutputFormat.h"

#include <QByteArrayView>

class QIODevice;

namespace penumbrix {

// Encodes `image` as an 8-bit PNG into `sink`: RGBA when `alpha` makes
// anything see-through, else RGB. Within alpha.picture each pixel takes the plane's alpha (255
// without a plane); beyond it, the border's grey becomes black at alphaOfShadow(grey), so that
// over white the file shows exactly `image`. `icc` goes into an iCCP chunk (left out when the
// PNG library refuses it) and `exif`, a TIFF structure, into an eXIf chunk. Returns false when
// `sink` fails; throws AppError 7 when memory runs out.
bool writePng(ConstPixels image, const OutputAlpha& alpha, QIODevice& sink, QByteArrayView icc = {},
              QByteArrayView exif = {});

// The row of RGBA pixels that a see-through output holds for row `y` of `image`, as writePng
// describes; `out` holds 4 * image.width() bytes.
void seeThroughRow(ConstPixels image, const OutputAlpha& alpha, int y, uchar* out);

// The alpha bytes alone of seeThroughRow's row `y`; `out` holds image.width() bytes.
void seeThroughAlpha(ConstPixels image, const OutputAlpha& alpha, int y, uchar* out);

// True when the output of `image` and `alpha` has a pixel that is not fully opaque.
bool hasSeeThrough(ConstPixels image, const OutputAlpha& alpha);

}  // namespace penumbrix
