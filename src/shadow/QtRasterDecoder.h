// SPDX-License-Identifier: MIT
#pragma once

#include "shadow/Decoder.h"

namespace penumbrix {

// A raster format through Qt's image reader for the family's name ("cur" through the ico
// reader): the largest picture of an icon file, the first frame of an animation, EXIF
// orientation applied where Qt reads it. Any reader warning counts as damage.
void decodeWithQt(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                  PictureMeta& meta);

}  // namespace penumbrix
