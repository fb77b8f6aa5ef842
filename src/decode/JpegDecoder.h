// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// JPEG through TurboJPEG, decoded straight into the canvas when upright, EXIF orientation
// applied. CMYK and YCCK become RGB without a colour profile, the inks taken as inverted when
// an Adobe segment is present. A truncated or corrupt stream (any libjpeg warning, stray bytes
// before a marker included) is refused. `meta` receives the ICC profile joined from its APP2
// chunks (none when they do not form one whole set) and the EXIF block's TIFF structure.
void decodeJpeg(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                PictureMeta& meta);

// The EXIF orientation (1 to 8) of a JPEG stream; 1 when it carries none or a damaged one.
int jpegExifOrientation(QByteArrayView jpeg);

}  // namespace penumbrix
