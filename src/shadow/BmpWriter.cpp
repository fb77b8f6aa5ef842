// SPDX-License-Identifier: MIT
#include "shadow/BmpWriter.h"

#include <QIODevice>

#include <array>
#include <vector>

namespace penumbrix {

namespace {
// Writes the low `bytes` bytes of v in little-endian order, least significant byte first; for
// example, v = 0x00012345 with bytes = 4 gives 45 23 01 00.
void putLe(uchar* p, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uchar>((v >> (8 * i)) & 0xFF);
}
}  // namespace

// Writes a 24-bit uncompressed BMP: a 54-byte header (14-byte file header, then a 40-byte info
// header), then the rows bottom-up in B, G, R order, each padded to a multiple of 4 bytes. It
// returns false on an empty image, on a file too large for the 32-bit size field, or on any short
// write, and output already written stays in the sink.
bool writeBmp(const QImage& image, QIODevice& sink) {
    const QImage src = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    const int w = src.width();
    const int h = src.height();
    // Rounds the row length up to 4 bytes: w = 5 gives 15 bytes, stored as 16.
    const quint32 stride = (static_cast<quint32>(w) * 3 + 3) & ~3u;
    const quint64 pixelBytes = static_cast<quint64>(stride) * static_cast<quint64>(h);
    // The file-size field is 32 bits, so the header plus the pixels must fit in it.
    if (w <= 0 || h <= 0 || pixelBytes + 54 > 0xFFFFFFFFull) return false;

    std::array<uchar, 54> header{};
    header[0] = 'B';
    header[1] = 'M';
    putLe(&header[2], static_cast<quint32>(54 + pixelBytes), 4);
    putLe(&header[10], 54, 4);  // offset of the pixels
    putLe(&header[14], 40, 4);  // BITMAPINFOHEADER
    putLe(&header[18], static_cast<quint32>(w), 4);
    // A positive height marks a bottom-up bitmap, which is why the loop below writes the last scan
    // line first.
    putLe(&header[22], static_cast<quint32>(h), 4);
    putLe(&header[26], 1, 2);   // planes
    putLe(&header[28], 24, 2);  // bits per pixel
    putLe(&header[34], static_cast<quint32>(pixelBytes), 4);
    putLe(&header[38], 3780, 4);  // 96 dpi
    putLe(&header[42], 3780, 4);
    if (sink.write(reinterpret_cast<const char*>(header.data()), header.size()) != 54) return false;

    // The padding bytes stay zero because each row overwrites only its first 3 * w bytes.
    std::vector<uchar> row(stride, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* in = src.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // RGB888 stores red first and BMP wants blue first, so red and blue swap places.
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
        if (sink.write(reinterpret_cast<const char*>(row.data()), stride) !=
            static_cast<qint64>(stride))
            return false;
    }
    return true;
}

}  // namespace penumbrix
