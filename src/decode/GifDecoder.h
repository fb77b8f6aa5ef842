// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// GIF through giflib: the first frame on a canvas of the logical screen's size (the frame's
// extent when the screen has none), clipped to it; outside the frame the background colour
// (black without a global table), or white when the frame has a transparent colour;
// transparent pixels white; interlaced rows in their place. A canvas that keeps alpha gets
// those see-through places in its plane (straight white, alpha 0), and no plane when none
// occurs. Stray bytes between blocks are passed over; an LZW table that fills and goes on
// without a clear code is read as it stands (giflib does). Refused: a header or extension
// giflib cannot read, a file without a frame, a frame the rest of the file could not hold or a
// screen larger than the whole file could cover even at LZW's best ratio (both before the
// canvas is taken), and image data that ends before the frame's last pixel (a missing block
// terminator or trailer after a complete frame is not damage).
void decodeGif(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
               PictureMeta& meta);

}  // namespace penumbrix
