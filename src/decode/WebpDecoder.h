// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// WebP through libwebp: lossy, lossless, with or without alpha; of an animation the first frame,
// on a transparent (so white) canvas of the animation's size. An upright opaque picture is
// decoded straight into the canvas; one with alpha into the canvas's own memory four bytes a
// pixel and narrowed in place; a turned picture or an animation frame through one buffer of its
// size. The EXIF orientation is applied; the ICCP and EXIF chunks go to `meta`.
//
// Damage is refused: a RIFF container that is cut short or malformed (libwebp's demuxer), and any
// decoding status but success (a cut or corrupt bitstream). WebP carries no checksum over its
// pixels: a lossy bitstream altered without running out of data decodes without complaint.
void decodeWebp(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                PictureMeta& meta);

}  // namespace penumbrix
