// SPDX-License-Identifier: MIT
#include "support/BmpFixtures.h"

#include "support/ByteWriter.h"

namespace penumbrix::test {

namespace {

// Written as the V5 header's colour-space type, so that a reader takes the profile from the offset
// and size that follow.
constexpr quint32 kProfileEmbedded = 0x4D424544;  // 'MBED'

// Bytes in a row of `bits` bits, rounded up to a 4-byte multiple: 5 pixels at 24 bits is 120 bits,
// (120 + 31) / 32 × 4 = 16 bytes.
qsizetype paddedRow(qsizetype bits) { return (bits + 31) / 32 * 4; }

QByteArray pixelRows(const BmpSpec& s) {
    const int w = s.size.width(), h = s.size.height();
    QByteArray out;
    for (int r = 0; r < h; ++r) {
        // Unless `topDown`, the bottom picture row is stored first.
        const int y = s.topDown ? r : h - 1 - r;
        // The row starts zeroed, so packed pixels can be ORed in and the padding stays zero.
        QByteArray row(paddedRow(qsizetype(w) * s.bpp), '\0');
        auto* p = reinterpret_cast<uchar*>(row.data());
        for (int x = 0; x < w; ++x) {
            const quint32 v = s.pixel(x, y);
            switch (s.bpp) {
                case 1:
                case 4:
                case 8: {
                    // The leftmost pixel takes the high bits: at 4 bpp, x = 0 shifts by 4 and x =
                    // 1 by 0.
                    const int perByte = 8 / s.bpp;
                    p[x / perByte] |= uchar(v << ((perByte - 1 - x % perByte) * s.bpp));
                    break;
                }
                case 16:
                    p[2 * x] = uchar(v);
                    p[2 * x + 1] = uchar(v >> 8);
                    break;
                case 24:
                    // A 0xRRGGBB value goes out low byte first, so blue, then green, then red.
                    p[3 * x] = uchar(v);
                    p[3 * x + 1] = uchar(v >> 8);
                    p[3 * x + 2] = uchar(v >> 16);
                    break;
                // 32 bits, and any other depth, writes 4 little-endian bytes per pixel.
                default:
                    for (int i = 0; i < 4; ++i) p[4 * x + i] = uchar(v >> (8 * i));
                    break;
            }
        }
        out += row;
    }
    return out;
}

// The DIB header, masks and palette; `storedHeight` as written.
ByteWriter dibHead(const BmpSpec& s, int storedHeight, qint64 profileAt) {
    ByteWriter b;
    const int w = s.size.width();
    if (s.headerSize == 12) {
        // The 12-byte CORE header has only 16-bit width, height, planes and depth.
        b.le32(12).le16(w).le16(storedHeight).le16(1).le16(s.bpp);
    } else {
        b.le32(s.headerSize).le32(w).le32(storedHeight).le16(1).le16(s.bpp);
        if (s.headerSize >= 40)
            b.le32(s.compression)
                .le32(s.rle.size())
                .le32(2835)
                .le32(2835)
                .le32(s.coloursUsed)
                .le32(0);
        if (s.headerSize == 40) {
            // After a 40-byte header the masks are written outside the header, as BITFIELDS files
            // place them.
            for (quint32 m : s.masks) b.le32(m);
        } else if (s.headerSize > 40 && s.headerSize != 64) {
            // Writes as many of the four masks as fit in the header: 3 for 52 bytes, 4 for 56 and
            // larger; the 64-byte OS/2 header gets none.
            for (int i = 0; i < 4 && 40 + 4 * (i + 1) <= s.headerSize; ++i)
                b.le32(i < s.masks.size() ? s.masks[i] : 0);
            if (s.headerSize == 124 && !s.iccProfile.isEmpty()) {
                b.le32(kProfileEmbedded).zeros(36 + 12).le32(4);  // endpoints, gamma, intent
                // Profile offset and size, then a reserved zero word.
                b.le32(profileAt).le32(s.iccProfile.size()).le32(0);
            }
        }
        // Masks after a 40-byte header lie outside its size, so they are not counted; the rest is
        // padded with zeros up to `headerSize`, e.g. 108 gets 40 + 16 written and 52 zeros.
        const qsizetype written = b.size() - (s.headerSize == 40 ? 4 * s.masks.size() : 0);
        if (written < s.headerSize) b.zeros(s.headerSize - written);
    }
    // Palette entries are blue, green, red, plus a zero byte except after a CORE header.
    for (QRgb c : s.palette) {
        b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
        if (s.headerSize != 12) b.u8(0);
    }
    return b;
}

}  // namespace

QByteArray bmpFile(const BmpSpec& s) {
    const int h = s.size.height();
    // A given RLE stream replaces the pixel rows verbatim.
    const QByteArray pixels = s.rle.isEmpty() ? pixelRows(s) : s.rle;
    // The head's length does not depend on where the profile goes.
    const qsizetype headBytes = dibHead(s, 0, 0).size();
    // The profile offset counts from the start of the DIB header, without the 14-byte file header,
    // and lands right after the pixels.
    const qint64 profileAt = headBytes + pixels.size();
    const ByteWriter head = dibHead(s, s.topDown ? -h : h, profileAt);
    ByteWriter b;
    const qint64 offBits = 14 + head.size();
    // The file-size field covers the headers, pixels and profile; offBits points past both
    // headers.
    b.raw("BM").le32(offBits + pixels.size() + s.iccProfile.size()).le32(0).le32(offBits);
    b.raw(head.data()).raw(pixels).raw(s.iccProfile);
    return b.data();
}

QByteArray iconBitmap(const BmpSpec& s, const std::function<bool(int x, int y)>& transparent) {
    const int w = s.size.width(), h = s.size.height();
    ByteWriter b;
    // The icon entry has no file header and a doubled height; its colour rows follow `topDown` as
    // in bmpFile.
    b.raw(dibHead(s, 2 * h, 0).data()).raw(pixelRows(s));
    for (int r = 0; r < h; ++r) {
        // The AND mask is always written bottom-up, one bit per pixel, leftmost pixel in the high
        // bit, a set bit marking it transparent.
        const int y = h - 1 - r;
        QByteArray row(paddedRow(w), '\0');
        for (int x = 0; x < w; ++x)
            if (transparent(x, y)) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b.raw(row);
    }
    return b.data();
}

QByteArray iconFile(const QList<QByteArray>& images, const QList<QSize>& sizes, bool cursor) {
    ByteWriter b;
    b.le16(0).le16(cursor ? 2 : 1).le16(static_cast<int>(images.size()));
    // The first image follows the 6-byte directory header and one 16-byte entry per image.
    qint64 offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QSize s = sizes.value(i);
        // A side of 256 or more is stored as 0 in its one-byte field.
        b.u8(s.width() >= 256 ? 0 : s.width()).u8(s.height() >= 256 ? 0 : s.height()).u8(0).u8(0);
        if (cursor)
            b.le16(1).le16(1);  // hotspot
        else
            b.le16(1).le16(32);
        b.le32(images[i].size()).le32(offset);
        offset += images[i].size();
    }
    for (const QByteArray& image : images) b.raw(image);
    return b.data();
}

QByteArray argbIconBitmap(QSize size, const QList<QRgb>& colours) {
    BmpSpec s;
    s.bpp = 32;
    s.size = size;
    // The lambda holds its own copies of `colours` and `size`; pixels are taken row by row from
    // the top.
    s.pixel = [colours, size](int x, int y) { return colours[y * size.width() + x]; };
    // No pixel is transparent, so the mask is all zero bits.
    return iconBitmap(s, [](int, int) { return false; });
}

}  // namespace penumbrix::test
