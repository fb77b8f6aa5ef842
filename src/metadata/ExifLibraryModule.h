// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/ExifRewrite.h"

#include <QtGlobal>

// The bond between rewriteExifThroughLibrary and the module that holds the EXIF library
// (penumbrix-exif.so, beside the metafile helper), which it opens the first time a block needs
// it: linked into the programs, the library would cost every start-up its loading.

// The module's one entry point, by this name: rewriteExifThroughLibrary's work on the block of
// `size` bytes at `tiff` (0 < size <= UINT32_MAX) for an output of `width` x `height` (both
// above 0), the answer in `*out`. Never throws, never prints; safe from several threads. The
// module silences the library's log when it is loaded.
extern "C" {
using PenumbrixRewriteExif = void (*)(const char* tiff, qsizetype size, int width, int height,
                                      penumbrix::RewrittenExif* out) noexcept;
}
inline constexpr char kPenumbrixRewriteExifEntry[] = "penumbrix_rewrite_exif";
