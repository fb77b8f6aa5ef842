// SPDX-License-Identifier: MIT
#include "support/GifFixtures.h"

#include "support/ByteWriter.h"

#include <QHash>

namespace penumbrix::test {

namespace {

// log2 of the table size for `count` colours: at least 2, as LZW's minimum code size is.
int tableBits(qsizetype count) {
    // Example: 5 colours need more than 2 bits (4 < 5), so 3 bits, 8 entries; 0 or 1 colours still
    // give 2 bits.
    int bits = 2;
    while ((qsizetype(1) << bits) < count) ++bits;
    return bits;
}

// Writes exactly 2^bits entries, padding with black when the palette is shorter and dropping any
// colours beyond that.
void colourTable(ByteWriter& b, const QList<QRgb>& colours, int bits) {
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = colours.value(i, qRgb(0, 0, 0));
        b.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
    }
}

// The rows of a frame in the order they are stored.
QList<int> storedRows(const GifFrame& f) {
    QList<int> rows;
    if (!f.interlaced) {
        for (int y = 0; y < f.size.height(); ++y) rows.append(y);
        return rows;
    }
    // The four GIF interlace passes: every 8th row from 0, every 8th from 4, every 4th from 2,
    // then the odd rows; a height of 5 gives 0, 4, 2, 1, 3.
    for (const auto& [first, step] :
         {std::pair(0, 8), std::pair(4, 8), std::pair(2, 4), std::pair(1, 2)})
        for (int y = first; y < f.size.height(); y += step) rows.append(y);
    return rows;
}

// Codes packed low bit first, each as wide as the caller says.
class CodePacker {
  public:
    // Code bits are ORed above the bits still pending and whole bytes leave from the low end, so
    // fewer than 8 bits stay between calls; a code must fit in width bits.
    void put(int code, int width) {
        m_acc |= static_cast<quint32>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_packed.append(static_cast<char>(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // Pads a partial last byte with zero bits and resets the accumulator; m_packed is kept, so a
    // second finish returns the same bytes again.
    QByteArray finish() {
        if (m_bits > 0) m_packed.append(static_cast<char>(m_acc & 0xFF));
        m_acc = 0;
        m_bits = 0;
        return m_packed;
    }

  private:
    QByteArray m_packed;
    quint32 m_acc = 0;
    int m_bits = 0;
};

QByteArray clearBeforeEveryPixel(const GifFrame& f, int minCode) {
    // One bit more than the minimum code size holds the clear and end codes; as a clear precedes
    // every pixel, the decoder never adds a table entry and the width never changes.
    const int width = minCode + 1;
    const int clear = 1 << minCode, end = clear + 1;
    CodePacker packer;
    const int total = f.size.width() * f.size.height();
    // A frame may stop early: a 2x2 frame with pixelCount 3 writes three clear and pixel pairs,
    // then the end code; a count above the frame's pixels writes them all.
    const int count = f.pixelCount < 0 ? total : f.pixelCount;
    int written = 0;
    for (int y : storedRows(f))
        for (int x = 0; x < f.size.width() && written < count; ++x, ++written) {
            packer.put(clear, width);
            packer.put(f.index(x, y), width);
        }
    packer.put(end, width);
    return packer.finish();
}

// The code width grows when the next free code reaches 2^width, as decoders expect; at 12 bits
// and 4,096 codes the table is full and stays as it is.
QByteArray lzwWithoutClear(const GifFrame& f, int minCode) {
    constexpr int kMostCodes = 4096;
    const int clear = 1 << minCode, end = clear + 1;
    int width = minCode + 1;
    int next = end + 1;
    // Pixel indices stay below 256, so 8 bits hold the suffix and the prefix code sits above them.
    QHash<quint32, int> table;  // prefix code << 8 | pixel
    CodePacker packer;
    const auto put = [&](int code) {
        packer.put(code, width);
        // The decoder's count of codes read, which one ahead of the table decides the width.
        if (next + 1 > (1 << width) && width < 12) ++width;
    };
    packer.put(clear, width);
    // -1 means no pixel has been read yet, so the first pixel becomes the prefix without any code
    // being written.
    int prefix = -1;
    for (int y : storedRows(f))
        for (int x = 0; x < f.size.width(); ++x) {
            const int pixel = f.index(x, y);
            if (prefix < 0) {
                prefix = pixel;
                continue;
            }
            const quint32 key = static_cast<quint32>(prefix) << 8 | static_cast<quint32>(pixel);
            const auto known = table.constFind(key);
            // A known prefix and pixel string extends the match; a code is written only when the
            // string first grows past what the table holds.
            if (known != table.constEnd()) {
                prefix = *known;
                continue;
            }
            put(prefix);
            // Once next reaches 4,096 no entry is added and the width stays at 12, the deferred
            // clear the header describes.
            if (next < kMostCodes) table.insert(key, next++);
            prefix = pixel;
        }
    // Writes the match still pending after the last pixel.
    put(prefix);
    packer.put(end, width);
    return packer.finish();
}

QByteArray imageData(const GifFrame& f, int minCode) {
    const QByteArray packed =
        f.lzwWithoutClear ? lzwWithoutClear(f, minCode) : clearBeforeEveryPixel(f, minCode);
    ByteWriter b;
    b.u8(minCode);
    // Sub-blocks of at most 255 bytes, each preceded by its length; 600 bytes become 255, 255 and
    // 90, and the zero byte ends the sequence.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        b.u8(static_cast<int>(block.size())).raw(block);
    }
    b.u8(0);
    return b.data();
}

}  // namespace

QByteArray gifFile(const GifSpec& s) {
    ByteWriter b;
    b.raw("GIF89a").le16(s.screen.width()).le16(s.screen.height());
    const int globalBits = tableBits(s.palette.size());
    // The packed byte sets the global table flag, a colour resolution of 8 bits and the table size
    // as bits minus one; with no palette it is 0. Background index and aspect byte follow.
    b.u8(s.palette.isEmpty() ? 0 : 0xF0 | (globalBits - 1)).u8(s.background).u8(0);
    if (!s.palette.isEmpty()) colourTable(b, s.palette, globalBits);
    if (!s.comment.isEmpty()) {
        b.u8(0x21).u8(0xFE);
        for (qsizetype at = 0; at < s.comment.size(); at += 255) {
            const QByteArray block = s.comment.mid(at, 255);
            b.u8(static_cast<int>(block.size())).raw(block);
        }
        b.u8(0);
    }
    for (const GifFrame& f : s.frames) {
        // A graphic control extension with only the transparency flag set, a zero delay and the
        // frame's transparent index.
        if (f.transparent >= 0) b.u8(0x21).u8(0xF9).u8(4).u8(1).le16(0).u8(f.transparent).u8(0);
        const int localBits = tableBits(f.localPalette.size());
        int flags = f.interlaced ? 0x40 : 0;
        // 0x40 marks interlaced rows, which storedRows then orders; the local table flag and size
        // bits follow the screen descriptor's layout.
        if (!f.localPalette.isEmpty()) flags |= 0x80 | (localBits - 1);
        b.u8(0x2C).le16(f.offset.x()).le16(f.offset.y()).le16(f.size.width()).le16(f.size.height());
        b.u8(flags);
        if (!f.localPalette.isEmpty()) colourTable(b, f.localPalette, localBits);
        // The minimum code size is the bit count of whichever table the frame uses, so never below
        // 2.
        const int minCode = f.localPalette.isEmpty() ? globalBits : localBits;
        b.raw(imageData(f, minCode));
    }
    // With trailer false the file ends right after the last frame's data.
    if (s.trailer) b.u8(0x3B);
    return b.data();
}

}  // namespace penumbrix::test
