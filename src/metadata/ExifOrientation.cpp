// SPDX-License-Identifier: MIT
#include "metadata/ExifOrientation.h"

#include "metadata/JpegSegments.h"
#include "metadata/TiffBytes.h"

#include <cstdint>

namespace penumbrix {

// Looks only in the first directory for tag 0x0112 and reads the value of the first such entry.
// Any malformed, truncated or absent data gives 1.
int exifOrientation(QByteArrayView tiff) {
    const TiffBytes t(tiff);
    if (!t.valid()) return 1;
    const qint64 n = t.size();
    const qint64 ifd = t.firstDirectory();
    // The directory must lie past the 8-byte header and leave room for its 2-byte entry count.
    if (ifd < 8 || ifd + 2 > n) return 1;
    const auto directory = static_cast<std::uint32_t>(ifd);
    const std::uint32_t count = t.u16(directory);
    for (std::uint32_t e = 0; e < count; ++e) {
        // Entries are 12 bytes each and follow the count. Entry 3 spans ifd+38 to ifd+50, so it
        // needs ifd + 50 <= n. A truncated entry ends the search with 1.
        if (ifd + 2 + qint64(e) * 12 + 12 > n) return 1;
        const TiffEntry entry = t.entry(directory, e);
        if (entry.tag != 0x0112 || entry.count < 1) continue;
        // The value sits in the entry's first bytes whatever its integer type.
        qint64 v = 0;
        switch (entry.type) {
            case 1:  // BYTE
            case 6:  // SBYTE
                // The value field starts 8 bytes into the entry, after the tag, type and count.
                v = t.data()[entry.at + 8];
                break;
            case 3:  // SHORT
            case 8:  // SSHORT
                v = t.u16(entry.at + 8);
                break;
            case 4:  // LONG
            case 9:  // SLONG
                v = t.u32(entry.at + 8);
                break;
            default:
                return 1;
        }
        // Values outside 1..8 are treated as 1; for example, 9 gives 1.
        return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
    }
    return 1;
}

QByteArrayView jpegExifBlock(QByteArrayView jpeg) { return readJpegSegments(jpeg).exif; }

// An optional "Exif\0\0" prefix is dropped. The rest is returned only when it starts with a
// little- or big-endian TIFF header; otherwise the result is an empty view.
QByteArrayView exifChunkBlock(QByteArrayView chunk) {
    const QByteArrayView block =
        chunk.startsWith(QByteArrayView("Exif\0\0", 6)) ? chunk.sliced(6) : chunk;
    const bool tiff = block.startsWith(QByteArrayView("II*\0", 4)) ||
                      block.startsWith(QByteArrayView("MM\0*", 4));
    return tiff ? block : QByteArrayView();
}

}  // namespace penumbrix
