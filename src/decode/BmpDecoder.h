// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

#include <QByteArrayView>
#include <QSize>

namespace penumbrix {

// BMP/DIB files: CORE, OS/2 2.x, INFO and V2 to V5 headers; 1, 4, 8, 16, 24 and 32 bits a pixel;
// uncompressed, RLE8, RLE4, BITFIELDS and ALPHABITFIELDS; bottom-up and top-down. Bit fields
// are scaled to the full 0..255 range; an alpha mask is flattened onto white, or kept in the
// canvas's alpha plane when it keeps alpha (a picture whose alpha is zero everywhere is taken as
// opaque, as browsers do); 32-bit pixels without one are opaque. A V3 to V5 header's alpha
// mask counts without bit fields too. The pixels start at bfOffBits, whatever lies between
// them and the palette; right after the palette when bfOffBits is zero.
// Refused, before any pixel memory is taken: a header that no writer produces (among them a
// colour count above 256 at 8 bits or less, and a counted palette that runs into the pixels), a
// picture over the canvas limit, uncompressed pixel data shorter than the header implies, and an
// RLE stream claiming more pixels than its bytes could plausibly describe. An RLE stream that ends
// before its end-of-bitmap code is refused too. The V5 header's embedded ICC profile goes to
// `meta`.
void decodeBmp(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
               PictureMeta& meta);

// The bitmap of an icon or cursor entry: a DIB header (its height counting the AND mask too),
// palette, colour pixels and the AND mask, uncompressed. Its picture size; throws AppError 481
// when the header is unreadable.
QSize iconBitmapSize(QByteArrayView entry);

// Decodes an icon bitmap into `canvas` like a decoder: 32-bit pixels carry alpha (the AND mask
// serves when every alpha is zero), other depths take transparency from the AND mask; kept in
// the canvas's alpha plane when it keeps alpha and some pixel is see-through. Data
// shorter than the colour pixels, or than pixels and mask where the mask is needed, is refused.
void decodeIconBitmap(QByteArrayView entry, int margin, Canvas& canvas);

}  // namespace penumbrix
