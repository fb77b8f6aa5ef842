// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// PNG through libpng, a row at a time straight into the canvas: palette, grey, grey with alpha,
// RGB, RGBA, 1 to 16 bits a sample, interlaced or not, a tRNS colour as transparency (a tRNS
// grey or colour with bits above the depth compared by the bits that fit). Transparency is
// flattened onto white, or kept in the canvas's alpha plane when it keeps alpha and the picture
// has an alpha channel, a tRNS colour or a palette entry below full opacity. The
// eXIf orientation is applied; the iCCP profile (decompressed) and the eXIf block go to `meta`.
//
// Damage is refused, never drawn in part: a chunk whose length runs past the end of the file
// or a missing IEND (found by walking the chunk headers before libpng or any allocation), a
// CRC error or any libpng complaint in a chunk that shapes the picture (IHDR, PLTE, IDAT,
// IEND, tRNS, and our own check of eXIf and iCCP), a zlib error, too little image data.
// Padding after the image data (bytes after the zlib stream, or a stream inflating past the
// last row) is not damage. Chunks we do not use (text, time, gamma and the like) are skipped
// unread: damage in them cannot change a pixel, so it does not cost the picture.
void decodePng(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
               PictureMeta& meta);

}  // namespace penumbrix
