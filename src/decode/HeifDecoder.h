// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// HEIF (HEVC coded, "heif" family) and AVIF (AV1 coded, "avif" family) through libheif: the
// primary image only, at 8, 10 or 12 bits, with or without alpha. The container's own turns,
// mirrors and crop (irot, imir, clap) are applied once, by libheif; an EXIF orientation is not
// applied on top, as the container's transform is the one that counts. Deeper samples are
// rounded to 8 bits. The ICC profile (a "prof" or "rICC" colour box) and the Exif block go to
// `meta`.
//
// The coded size (ispe) is checked against the canvas limit before anything is decoded; libheif
// itself refuses any item wider or taller than kMaxHeifSide, and any grid (of the picture or its
// alpha) longer on a side than the picture. Damage is refused: a container
// libheif cannot parse, a bitstream its codec rejects, any decoding warning, and a decoded image
// whose size is not the one announced. HEVC and AV1 carry no checksum over their coded pixels:
// altered coded data that still parses decodes without complaint.
void decodeHeif(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                PictureMeta& meta);

// The longest side libheif accepts for any item of a file.
inline constexpr int kMaxHeifSide = 32768;

}  // namespace penumbrix
