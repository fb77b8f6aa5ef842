// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

#include <functional>

// TIFF files for the loader's tests: written by libtiff for the many layouts it supports, and
// built byte by byte where the place of each part matters.
namespace penumbrix::test {

// One page. Numbers are libtiff's tag values.
struct TiffPage {
    QSize size;
    int bitsPerSample = 8;
    int samplesPerPixel = 3;
    int photometric = 2;   // 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette, 5 CMYK, 6 YCbCr
    int compression = 1;   // 1 none, 5 LZW, 7 JPEG, 8 deflate
    int sampleFormat = 1;  // 1 unsigned integer, 3 floating point
    bool separatePlanes = false;
    QSize tile;             // empty: strips
    int rowsPerStrip = 0;   // 0: the whole picture in one strip
    int extraSample = -1;   // -1 none; 0 unspecified, 1 associated alpha, 2 unassociated alpha
    QList<int> colourMap;   // palette: all reds, then greens, then blues (16-bit values)
    QByteArray iccProfile;  // empty: none
    // Each sample, 0 to 2^bits - 1 (for floating point, the value times 1/65535).
    std::function<int(int x, int y, int sample)> sample;
};

// A TIFF of `pages` written by libtiff (little-endian; the directories after the pixel data).
QByteArray tiffOf(const QList<TiffPage>& pages);
inline QByteArray tiffOf(const TiffPage& page) { return tiffOf(QList<TiffPage>{page}); }

// An uncompressed 8-bit RGB TIFF of one strip with its directory first and the pixels last, so
// that a cut lands in the pixel data. `orientation` (none when 0) is stored as a LONG;
// `stripOffsetShift` moves the strip offset without moving the data.
QByteArray tiffDirectoryFirst(QSize size, const std::function<int(int x, int y, int c)>& sample,
                              int orientation = 0, quint32 stripOffsetShift = 0);

}  // namespace penumbrix::test
