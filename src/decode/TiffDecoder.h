// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// The first page of a TIFF through libtiff's RGBA conversion: grey, palette, RGB, CMYK,
// YCbCr (JPEG and raw), CIE L*a*b*, LogLuv; 1 to 16 bits a sample, with or without alpha,
// contiguous or separate planes, in strips or tiles. Refused as libtiff cannot convert them:
// floating-point and 32-bit samples, CMYK with other inks or other than 8 bits in separate
// planes. Strips are read a scanline at a time and tiles a row of tiles at a time, straight
// into the canvas. The Orientation tag (any integer type) is applied; the ICC profile goes to
// `meta` (the EXIF block of a TIFF is not extracted).
//
// Damage is refused: a directory libtiff cannot read (a cut file loses it when it sits at the
// end), and any libtiff error while the pixels are read (a strip or tile beyond the end of the
// file, a bad code word, a zlib error, too little data) or any warning of its JPEG codec.
void decodeTiff(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                PictureMeta& meta);

}  // namespace penumbrix
