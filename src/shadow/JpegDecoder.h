// SPDX-License-Identifier: MIT
#pragma once

#include "shadow/Decoder.h"

namespace penumbrix {

// JPEG through TurboJPEG, decoded straight into the canvas when upright, EXIF orientation
// applied. A truncated or corrupt stream (any libjpeg warning) is refused.
void decodeJpeg(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                PictureMeta& meta);

// The EXIF orientation (1 to 8) of a JPEG stream; 1 when it carries none or a damaged one.
int jpegExifOrientation(QByteArrayView jpeg);

}  // namespace penumbrix
