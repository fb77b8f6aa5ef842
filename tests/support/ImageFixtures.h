// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

#include <utility>

// Small pictures in every input format, built byte by byte where Qt cannot write the format.
namespace penumbrix::test {

// A placeable WMF of `size` pixels at 96 dpi (twips, 1440 a inch) on white: a red rectangle over
// the top-left quarter and a blue one over the bottom-right quarter, no outlines.
QByteArray quarterWmf(QSize size);

// The same picture as an EMF whose frame measures `size` pixels at 96 dpi.
QByteArray quarterEmf(QSize size);

// A GIF of `frames` frames of `size`, each filled with one colour (at most four colours in all);
// frame 0 also has a single pixel of `marker` at (0, 0).
QByteArray flatGif(QSize size, const QList<QRgb>& frameColours, QRgb marker);

// An ICO (or CUR when `cursor`) holding one 32-bit image per entry, in that order.
QByteArray iconFile(const QList<QImage>& images, bool cursor);

// A baseline JPEG of `image` with an EXIF APP1 carrying `orientation` (none when 0).
QByteArray jpegWithOrientation(const QImage& image, int orientation);

// Just a JPEG header (SOI, SOF0, nothing else) claiming `size`.
QByteArray jpegHeaderOnly(QSize size);

// A PNG signature, an IHDR chunk claiming `size` (8-bit RGB) and the start of its pixel data.
QByteArray pngHeaderOnly(QSize size);

}  // namespace penumbrix::test
