// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <array>
#include <functional>

// JPEG files made with libjpeg at test time, and the segments and damage added to them.
namespace penumbrix::test {

// `image` as a JPEG (YCbCr) at `quality`; progressive when asked. The luma's sampling factors
// are `lumaSampling` (1 x 1: no subsampling; 4 x 2 gives 4:1:0), the chroma's 1 x 1.
QByteArray rgbJpeg(const QImage& image, int quality, bool progressive = false,
                   QSize lumaSampling = QSize(1, 1));

enum class FourComponents {
    PlainCmyk,  // CMYK as the inks, no Adobe segment
    AdobeCmyk,  // CMYK stored inverted, with the Adobe segment
    AdobeYcck,  // YCCK (inverted CMYK turned to YCC plus K), with the Adobe segment
};

// A four-component JPEG at quality 100 of the inks `ink(x, y)` (C, M, Y, K; 255 is full ink),
// stored as `kind` says.
QByteArray cmykJpeg(QSize size, const std::function<std::array<int, 4>(int x, int y)>& ink,
                    FourComponents kind);

// `jpeg` with a segment of `marker` (0xE1 for APP1, ...) carrying `body` right after its SOI.
QByteArray withSegment(const QByteArray& jpeg, int marker, const QByteArray& body);

// An EXIF TIFF structure whose first IFD holds only the orientation, stored with TIFF type
// `type` (3 SHORT, 4 LONG) in Intel ("II") or Motorola ("MM") byte order.
QByteArray exifTiff(int orientation, int type, bool intel);

// The body of an APP1 segment carrying `tiff` as EXIF.
QByteArray exifSegmentBody(const QByteArray& tiff);

// The body of an APP2 segment carrying chunk `sequence` of `count` of an ICC profile.
QByteArray iccSegmentBody(int sequence, int count, const QByteArray& data);

// `jpeg` with `count` stray bytes before the first (or, for 0xD9, the last) `marker`.
QByteArray withStrayBytesBefore(const QByteArray& jpeg, int marker, int count);

}  // namespace penumbrix::test
