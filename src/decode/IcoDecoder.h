// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

namespace penumbrix {

// ICO and CUR files: the largest image of the file (the first of equal ones), sized from the
// embedded bitmap's or PNG's own header. Bitmaps go through the BMP decoder with their AND
// mask, PNG images through the table's PNG decoder. Refused: a directory that does not fit
// the file, an entry that reaches outside the file or into the directory, an entry whose
// header is unreadable, and truncated or damaged data of the chosen image.
void decodeIco(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
               PictureMeta& meta);

}  // namespace penumbrix
