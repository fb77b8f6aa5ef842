// SPDX-License-Identifier: MIT
// libFuzzer harness: an EXIF block from outside data rewritten for a JPEG output. The first two
// bytes choose the output size, the rest is the block. Run it by hand (see CMakeLists.txt).
#include "metadata/ExifOrientation.h"
#include "metadata/ExifRewrite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using penumbrix::ExifFate;
using penumbrix::RewrittenExif;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const QSize output(1 + data[0] * 257, 1 + data[1] * 251);
    const QByteArrayView block(data + 2, static_cast<qsizetype>(size - 2));
    const RewrittenExif once = penumbrix::rewriteExifForOutput(block, output);
    if (once.fate != ExifFate::Kept) {
        if (!once.tiff.isEmpty()) std::abort();
        return 0;
    }
    // What is written fits one segment, says upright, and reads back as a block of its own.
    if (once.tiff.size() > penumbrix::kMaxExifBytes) std::abort();
    if (penumbrix::exifOrientation(once.tiff) != 1) std::abort();
    const RewrittenExif twice = penumbrix::rewriteExifForOutput(once.tiff, output);
    if (twice.fate != ExifFate::Kept) std::abort();
    return 0;
}
