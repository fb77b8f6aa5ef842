// SPDX-License-Identifier: MIT
#pragma once

#include "render/Pixels.h"

#include <QByteArrayView>

class QIODevice;

namespace penumbrix {

// Status numbers of the JPEG encoder, carried by the error text "GDI+ Error:<status>". They
// follow the numbering of the original imaging library wherever a meaning matches:
//   0  success
//   1  generic encoder error: the encoder failed inside
//   2  invalid parameter: null or empty image, quality outside 0..100
//   3  out of memory: the output buffer could not be allocated
//   7  the file cannot be created or written: missing folder, no access, invalid name, full disk
namespace jpegstatus {
inline constexpr int kOk = 0;
inline constexpr int kGenericError = 1;
inline constexpr int kInvalidParameter = 2;
inline constexpr int kOutOfMemory = 3;
inline constexpr int kCannotWrite = 7;
}  // namespace jpegstatus

// Encodes `image` as a baseline JFIF file at `quality` (0..100, libjpeg's scale) with 4:2:0
// chroma subsampling and writes it to `sink`, with `segments` (whole marker segments, such as
// jpegMetadata's) right after the JFIF APP0 segment. The rows are read in place. Returns one of
// the jpegstatus numbers.
int writeJpeg(ConstPixels image, int quality, QIODevice& sink, QByteArrayView segments = {});

}  // namespace penumbrix
