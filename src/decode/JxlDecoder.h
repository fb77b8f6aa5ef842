// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// JPEG XL through libjxl, a bare codestream or in its container: of an animation or a layered
// picture the first frame as shown, at any bit depth rounded to 8 bits, with or without alpha
// (unpremultiplied by libjxl). The codestream's orientation is applied once, by libjxl; an EXIF
// orientation is not applied on top. The ICC profile goes to `meta` when the file has one or
// describes its colours as other than sRGB (the profile of the pixels as decoded), and so does
// the TIFF structure of an Exif box placed before the first frame (decoding stops there).
//
// The size in the codestream header is checked against the canvas limit before anything is
// decoded (libjxl has no limit of its own to set). Damage is refused: anything libjxl reports
// as an error, and a file that ends before the first frame does.
void decodeJxl(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
               PictureMeta& meta);

}  // namespace penumbrix
