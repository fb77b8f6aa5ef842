// SPDX-License-Identifier: MIT
#include "shadow/ExifOrientation.h"

#include <QtEndian>

#include <cstring>

namespace penumbrix {

// Checks the TIFF header (byte-order mark, magic 42, offset of the first IFD), then scans that
// IFD's 12-byte entries for tag 0x0112 with a count of at least 1. Each read is bounds-checked
// against n before it happens, and every failure answers 1.
int exifOrientation(QByteArrayView tiff) {
    const auto* t = reinterpret_cast<const unsigned char*>(tiff.data());
    const qsizetype n = tiff.size();
    if (n < 8) return 1;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
    const auto u16 = [&](qsizetype at) -> quint32 {
        return little ? qFromLittleEndian<quint16>(t + at) : qFromBigEndian<quint16>(t + at);
    };
    const auto u32 = [&](qsizetype at) -> quint32 {
        return little ? qFromLittleEndian<quint32>(t + at) : qFromBigEndian<quint32>(t + at);
    };
    if (u16(2) != 42) return 1;
    const qint64 ifd = u32(4);
    // The IFD must start after the 8-byte header, and its 2-byte entry count must fit in the
    // block.
    if (ifd < 8 || ifd + 2 > n) return 1;
    const quint32 count = u16(ifd);
    for (quint32 e = 0; e < count; ++e) {
        const qint64 entry = ifd + 2 + qint64(e) * 12;
        // A truncated entry table gives 1, even when an earlier entry was a different tag.
        if (entry + 12 > n) return 1;
        if (u16(entry) != 0x0112 || u32(entry + 4) < 1) continue;
        // The value sits in the entry's first bytes whatever its integer type.
        qint64 v = 0;
        // Signed types are read as unsigned, so a negative value falls outside 1 to 8 and gives 1;
        // for example, SSHORT -1 reads as 65535. Any other type, such as RATIONAL, gives 1.
        switch (u16(entry + 2)) {
            case 1:  // BYTE
            case 6:  // SBYTE
                v = t[entry + 8];
                break;
            case 3:  // SHORT
            case 8:  // SSHORT
                v = u16(entry + 8);
                break;
            case 4:  // LONG
            case 9:  // SLONG
                v = u32(entry + 8);
                break;
            default:
                return 1;
        }
        // Only the first orientation entry is used.
        return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
    }
    return 1;
}

// Walks the marker segments after the SOI. Each segment is 0xFF, a marker byte, and a big-endian
// length that counts its own 2 bytes. The walk stops at SOS or EOI, at a length that would run
// past the stream, or at a byte that does not start a marker. An APP1 of length 100 yields its
// last 92 bytes.
QByteArrayView jpegExifBlock(QByteArrayView jpeg) {
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.data());
    const qsizetype n = jpeg.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return {};
    qsizetype i = 2;
    // Marker segments up to the start of scan; EXIF lives in an APP1 among them.
    while (i + 4 <= n && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;
        const qsizetype len = (p[i + 2] << 8) | p[i + 3];
        if (len < 2 || i + 2 + len > n) break;
        if (marker == 0xE1 && len >= 2 + 6 && std::memcmp(p + i + 4, "Exif\0\0", 6) == 0)
            return jpeg.sliced(i + 4 + 6, len - 2 - 6);
        // Skips the 2 marker bytes plus the segment, whose length already includes its 2 length
        // bytes.
        i += 2 + len;
    }
    return {};
}

// Only the "Exif\0\0" prefix is stripped; what remains must begin with a TIFF byte-order
// signature.
QByteArrayView exifChunkBlock(QByteArrayView chunk) {
    const QByteArrayView block =
        chunk.startsWith(QByteArrayView("Exif\0\0", 6)) ? chunk.sliced(6) : chunk;
    const bool tiff = block.startsWith(QByteArrayView("II*\0", 4)) ||
                      block.startsWith(QByteArrayView("MM\0*", 4));
    return tiff ? block : QByteArrayView();
}

}  // namespace penumbrix
