// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace penumbrix {

// A decoded picture placed at the top-left of a white Format_RGB888 canvas that is
// `margin` pixels wider and taller, ready for the shadow to be painted in place.
struct LoadedImage {
    QImage canvas;
    QSize imageSize;
};

// Images whose enlarged canvas exceeds this many pixels are refused before decoding: pictures
// up to 150 megapixels load with any shadow. Metafiles are drawn scaled down to fit.
inline constexpr qint64 kMaxCanvasPixels = 150'000'000 + 2'000'000;

// The decoder a file's first bytes (64 are enough) call for: "bmp", "gif", "jpeg", "png",
// "ico", "cur", "tiff", "webp", "wmf" or "emf"; empty when no supported format matches.
QByteArray detectImageFormat(const QByteArray& head);

// The EXIF orientation (1 to 8) of a JPEG stream; 1 when it carries none or a damaged one.
int jpegExifOrientation(const QByteArray& jpeg);

// Loads the picture at `path`. Opens it without blocking and reads only regular files;
// picks the decoder from the first bytes (never from the name); fails on damaged data
// instead of returning a partial picture; flattens transparency onto white; applies
// EXIF orientation. Throws AppError: 53 missing, 70 no access, 75 not a regular file,
// 481 not a picture we read (or damaged, or too large).
LoadedImage loadImage(const QString& path, int margin);

// The same, from bytes already in memory.
LoadedImage decodeImage(const QByteArray& data, int margin);

}  // namespace penumbrix
