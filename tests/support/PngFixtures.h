// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

#include <functional>

// PNG files built chunk by chunk, so that every field, length and CRC can be set or spoilt.
namespace penumbrix::test {

// A chunk: length, type, data and the CRC over type and data.
QByteArray pngChunk(const char* type, const QByteArray& data);

// The signature followed by `chunks`.
QByteArray pngFile(const QList<QByteArray>& chunks);

// The pixels of a PNG: `sample(x, y, channel)` gives each sample, 0 to 2^depth - 1, for the
// channels of `colourType` (0 grey, 2 RGB, 3 palette index, 4 grey and alpha, 6 RGBA).
struct PngPixels {
    QSize size;
    int depth = 8;
    int colourType = 2;
    bool interlaced = false;
    std::function<int(int x, int y, int channel)> sample;
};

// The IHDR chunk for `pixels`.
QByteArray pngHeader(const PngPixels& pixels);

// The scanlines (filter type 0, Adam7 passes when interlaced) before compression.
QByteArray pngScanlines(const PngPixels& pixels);

// One IDAT chunk holding the zlib stream of `pixels`.
QByteArray pngImageData(const PngPixels& pixels);
// The same for scanlines as given.
QByteArray pngImageDataOf(const QByteArray& scanlines);

// A whole PNG of `pixels`: IHDR, `before` (PLTE, tRNS, ...), IDAT, `after`, IEND.
QByteArray pngOf(const PngPixels& pixels, const QList<QByteArray>& before = {},
                 const QList<QByteArray>& after = {});

// An iCCP chunk carrying `profile` under `name`.
QByteArray pngIccChunk(const QByteArray& profile, const char* name = "test profile");

// A little-endian TIFF structure of one IFD holding the orientation tag as a LONG (type 4), as
// some phones write it; with `jpegPrefix`, JPEG's "Exif\0\0" comes first.
QByteArray exifWithLongOrientation(int orientation, bool jpegPrefix = false);

}  // namespace penumbrix::test
