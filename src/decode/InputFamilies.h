// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"

#include <QByteArrayView>

#include <span>

namespace penumbrix {

// One kind of input picture: how its first bytes look and which decoder reads it. A new input
// format is one row of the table in InputFamilies.cpp and a decoder.
struct InputFamily {
    // "bmp", "gif", "jpeg", "png", "ico", "cur", "tiff", "webp", "wmf", "emf", "heif", "avif",
    // "jxl"
    const char* name;
    // True when a file's first bytes (InputFile::kSignatureBytes, fewer for a short file)
    // carry this family's signature.
    bool (*matches)(QByteArrayView head);
    DecodeFunction decode;
};

// Every family we read, in the order their signatures are tried. A picture is recognised by
// its first bytes, never by its name.
std::span<const InputFamily> inputFamilies();

// The family whose signature `head` carries; null when none does.
const InputFamily* familyFor(QByteArrayView head);

}  // namespace penumbrix
