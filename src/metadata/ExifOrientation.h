// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

namespace penumbrix {

// The orientation (1 to 8) an EXIF block asks for: tag 0x0112 of its first IFD, stored with any
// integer type (phones write LONG as well as the standard SHORT). `tiff` is the block as a TIFF
// structure ("II*\0" or "MM\0*" first). 1 when the block is missing, damaged or says nothing.
int exifOrientation(QByteArrayView tiff);

// The EXIF block of a JPEG stream: the TIFF structure inside its first "Exif\0\0" APP1
// segment before the first scan; empty when there is none.
QByteArrayView jpegExifBlock(QByteArrayView jpeg);

// The TIFF structure of an EXIF block stored in a chunk of its own (PNG eXIf, WebP EXIF): the
// chunk itself, or what follows JPEG's "Exif\0\0" that some writers keep before it. Empty when
// it holds no TIFF structure.
QByteArrayView exifChunkBlock(QByteArrayView chunk);

}  // namespace penumbrix
