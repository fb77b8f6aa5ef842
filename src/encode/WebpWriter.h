// SPDX-License-Identifier: MIT
#pragma once

#include "encode/OutputFormat.h"

#include <QByteArrayView>

class QIODevice;

namespace penumbrix {

// Pixels from which a WebP output's alpha plane is compressed by our coder: half a megapixel.
// The encoder's coder takes about 12 bytes a pixel; for pictures of 1 to 2 megapixels among
// photos that left the run's heap 65 MB larger than the JPEG output's.
inline constexpr qsizetype kOwnWebpAlphaFrom = qsizetype(1) << 19;

// Encodes `image` as a lossy WebP at `quality` (0..100) into `sink`, with a
// lossless alpha plane when `alpha` makes anything see-through (the same pixels writePng
// writes), and `icc` and `exif` (a TIFF structure) in ICCP and EXIF chunks. Returns false when
// `sink` fails or the picture is too large for WebP (16383 pixels a side); throws AppError 7
// when memory runs out. The encoder's luma plane takes over the image's memory: its pixels
// are undefined afterwards. The alpha plane of a
// picture of `ownAlphaFrom` pixels or more is compressed by our own coder, whose memory does
// not grow with the picture; a smaller one's by the encoder's.
bool writeWebp(Pixels image, const OutputAlpha& alpha, int quality, QIODevice& sink,
               QByteArrayView icc = {}, QByteArrayView exif = {},
               qsizetype ownAlphaFrom = kOwnWebpAlphaFrom);

// WebP's largest side.
inline constexpr int kMaxWebpSide = 16383;

}  // namespace penumbrix
