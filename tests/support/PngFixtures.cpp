// SPDX-License-Identifier: MIT
#include "support/PngFixtures.h"

#include <QtEndian>

#include <zlib.h>

#include <array>

namespace penumbrix::test {

namespace {

// Builds PNG bytes piece by piece. pngOf joins an IHDR made from the PngPixels fields, the
// caller's extra chunks, one IDAT and an IEND, and pngFile puts the PNG signature in front.
// Samples go from the callback through appendRow, which packs one filtered row, and through
// pngScanlines, which walks plain rows or the seven Adam7 passes. The result is then compressed by
// zlib into IDAT. Every chunk passes through pngChunk, so lengths and CRCs are right unless a test
// alters the bytes afterwards.
QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Colour types 0 and 3 (grey and palette index) both take one sample per pixel and fall to the
// default.
int channelsOf(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// Appends the filter byte and the packed samples of pixels x0, x0 + dx, ... of row y.
void appendRow(QByteArray& out, const PngPixels& p, int y, int x0, int dx) {
    const int channels = channelsOf(p.colourType);
    // Filter type 0 (None) goes in front of every row, so the samples enter the stream unchanged.
    out.append('\0');
    int acc = 0, bits = 0;
    for (int x = x0; x < p.size.width(); x += dx) {
        for (int c = 0; c < channels; ++c) {
            const int v = p.sample(x, y, c);
            if (p.depth == 16) {
                out.append(static_cast<char>(v >> 8));
                out.append(static_cast<char>(v));
            } else if (p.depth == 8) {
                out.append(static_cast<char>(v));
            } else {
                // Depths below 8 pack samples from the high bits down; depth 2 fills a byte with
                // four samples, the first in the top two bits.
                acc = (acc << p.depth) | v;
                bits += p.depth;
                if (bits == 8) {
                    out.append(static_cast<char>(acc));
                    acc = bits = 0;
                }
            }
        }
    }
    // A row ending mid-byte is padded with low zero bits: three 2-bit samples leave bits = 6, so
    // acc moves up by 2. acc is local, so each row starts on a fresh byte.
    if (bits > 0) out.append(static_cast<char>(acc << (8 - bits)));
}

}  // namespace

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    // crc32(0, nullptr, 0) yields zlib's starting value; the CRC covers the type and data but not
    // the length.
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()),
                            static_cast<uInt>(body.size()));
    return be32(static_cast<quint32>(data.size())) + body + be32(static_cast<quint32>(crc));
}

QByteArray pngFile(const QList<QByteArray>& chunks) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    for (const QByteArray& c : chunks) out += c;
    return out;
}

QByteArray pngHeader(const PngPixels& p) {
    QByteArray d =
        be32(static_cast<quint32>(p.size.width())) + be32(static_cast<quint32>(p.size.height()));
    d.append(static_cast<char>(p.depth));
    d.append(static_cast<char>(p.colourType));
    d.append('\0');
    d.append('\0');
    d.append(static_cast<char>(p.interlaced ? 1 : 0));
    return pngChunk("IHDR", d);
}

QByteArray pngScanlines(const PngPixels& p) {
    QByteArray raw;
    if (!p.interlaced) {
        for (int y = 0; y < p.size.height(); ++y) appendRow(raw, p, y, 0, 1);
        return raw;
    }
    // Adam7: start column, start row, column step, row step of each pass.
    constexpr std::array<std::array<int, 4>, 7> passes{{{0, 0, 8, 8},
                                                        {4, 0, 8, 8},
                                                        {0, 4, 4, 8},
                                                        {2, 0, 4, 4},
                                                        {0, 2, 2, 4},
                                                        {1, 0, 2, 2},
                                                        {0, 1, 1, 2}}};
    for (const auto& [x0, y0, dx, dy] : passes) {
        // A pass with no pixels writes no rows at all, not even a filter byte; a 1 x 1 image keeps
        // only the first pass.
        if (x0 >= p.size.width() || y0 >= p.size.height()) continue;  // an empty pass
        for (int y = y0; y < p.size.height(); y += dy) appendRow(raw, p, y, x0, dx);
    }
    return raw;
}

QByteArray pngImageData(const PngPixels& p) { return pngImageDataOf(pngScanlines(p)); }

QByteArray pngImageDataOf(const QByteArray& raw) {
    // compressBound gives the largest size the stream can take; compress2 writes the real size
    // back into packedSize, which then trims the buffer.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 9);
    packed.truncate(static_cast<qsizetype>(packedSize));
    return pngChunk("IDAT", packed);
}

QByteArray pngOf(const PngPixels& p, const QList<QByteArray>& before,
                 const QList<QByteArray>& after) {
    QList<QByteArray> chunks{pngHeader(p)};
    chunks += before;
    chunks += pngImageData(p);
    chunks += after;
    chunks += pngChunk("IEND", {});
    return pngFile(chunks);
}

QByteArray pngIccChunk(const QByteArray& profile, const char* name) {
    uLongf packedSize = compressBound(static_cast<uLong>(profile.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(profile.constData()),
              static_cast<uLong>(profile.size()), 9);
    packed.truncate(static_cast<qsizetype>(packedSize));
    // The two zero bytes end the profile name and give compression method 0, the only one PNG
    // defines.
    return pngChunk("iCCP", QByteArray(name) + QByteArray(2, '\0') + packed);
}

QByteArray exifWithLongOrientation(int orientation, bool jpegPrefix) {
    QByteArray t("II*\0\x08\0\0\0", 8);
    const auto le16 = [&t](int v) {
        t.append(static_cast<char>(v));
        t.append(static_cast<char>(v >> 8));
    };
    const auto le32 = [&](quint32 v) {
        le16(static_cast<int>(v & 0xFFFF));
        le16(static_cast<int>(v >> 16));
    };
    le16(1);       // one entry
    le16(0x0112);  // Orientation
    le16(4);       // LONG
    // Count 1: a single LONG fits the four-byte value field, so the orientation sits in the entry
    // itself.
    le32(1);
    le32(static_cast<quint32>(orientation));
    le32(0);  // no next IFD
    return jpegPrefix ? QByteArray("Exif\0\0", 6) + t : t;
}

}  // namespace penumbrix::test
