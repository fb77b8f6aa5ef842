// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QSize>

#include <functional>

// BMP files and icon files built field by field, so that any header variant, depth or damage
// can be had.
namespace penumbrix::test {

struct BmpSpec {
    int headerSize = 40;  // 12 CORE, 16 or 64 OS/2, 40 INFO, 52, 56, 108 V4, 124 V5
    int bpp = 24;
    quint32 compression = 0;  // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS, 6 ALPHABITFIELDS
    QSize size;
    bool topDown = false;  // a negative height
    QList<QRgb> palette;   // the entries written
    quint32 coloursUsed = 0;
    // Red, green, blue (and alpha) masks: after an INFO header, inside a larger one.
    QList<quint32> masks;
    // The stored value of the pixel at (x, y), y counted from the top: a palette index, a
    // 16- or 32-bit word, or 0xRRGGBB for 24 bits.
    std::function<quint32(int x, int y)> pixel;
    QByteArray rle;         // the compressed stream, for RLE
    QByteArray iccProfile;  // embedded after the pixels (V5)
};

// A whole BMP file.
QByteArray bmpFile(const BmpSpec& spec);

// The same bitmap as the data of an icon entry: no file header, the height doubled, and an AND
// mask after the pixels, `transparent(x, y)` setting its bit.
QByteArray iconBitmap(const BmpSpec& spec, const std::function<bool(int x, int y)>& transparent);

// An ICO (or CUR when `cursor`) file holding `images` (icon bitmaps or PNG files) in that
// order; the directory's sizes are taken from `sizes`.
QByteArray iconFile(const QList<QByteArray>& images, const QList<QSize>& sizes, bool cursor);

// A 32-bit BI_RGB icon bitmap of `colours` (ARGB, row by row from the top) with an empty mask.
QByteArray argbIconBitmap(QSize size, const QList<QRgb>& colours);

}  // namespace penumbrix::test
