// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// WMF and EMF, drawn over white at their own size at 96 dpi by the limited helper process
// (platform/MetafileBridge.h), scaled down to fit the canvas limit.
void decodeMetafile(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                    PictureMeta& meta);

}  // namespace penumbrix
