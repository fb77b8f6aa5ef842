// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/ExifRewrite.h"
#include "metadata/PictureMeta.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

namespace penumbrix {

// What became of a picture's colour profile on its way into a JPEG file.
enum class IccFate {
    None,      // the picture had none
    Embedded,  // carried unchanged
    NotRgb,    // not an RGB input, display, output or colour-space profile: a JPEG of RGB
               // pixels cannot use it, so it is left out
    TooLarge,  // needs more than kMaxIccChunks segments: left out
};

// ICC data a single APP2 segment carries after its "ICC_PROFILE\0", sequence number and count.
inline constexpr qsizetype kIccChunkBytes = 65535 - 2 - 14;
inline constexpr int kMaxIccChunks = 255;

// The marker segments that carry a picture's metadata into a JPEG file, to go right after its
// JFIF APP0 segment: the EXIF block (rewritten by rewriteExifForOutput) as one APP1 "Exif\0\0"
// segment, then the ICC profile, byte for byte, as numbered APP2 "ICC_PROFILE\0" segments.
// `segments` is empty when there is nothing to carry. Never throws for what `meta` holds.
struct JpegMetadata {
    QByteArray segments;
    ExifFate exif = ExifFate::None;
    IccFate icc = IccFate::None;
};
JpegMetadata jpegMetadata(const PictureMeta& meta, QSize outputSize);

// How the profile `icc` would be carried: Embedded, NotRgb or TooLarge (None when empty).
IccFate iccFateFor(QByteArrayView icc);

}  // namespace penumbrix
