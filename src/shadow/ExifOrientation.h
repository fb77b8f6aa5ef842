// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QSize>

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

// The size of a `stored` picture once turned upright for `orientation`.
inline QSize uprightSize(QSize stored, int orientation) {
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

// Where the stored pixel (x, y) of a w x h picture lands once turned upright for `orientation`.
struct UprightMap {
    int w, h, orientation;
    void operator()(int x, int y, int& ux, int& uy) const {
        switch (orientation) {
            case 2:
                ux = w - 1 - x;
                uy = y;
                return;
            case 3:
                ux = w - 1 - x;
                uy = h - 1 - y;
                return;
            case 4:
                ux = x;
                uy = h - 1 - y;
                return;
            case 5:
                ux = y;
                uy = x;
                return;
            case 6:
                ux = h - 1 - y;
                uy = x;
                return;
            case 7:
                ux = h - 1 - y;
                uy = w - 1 - x;
                return;
            case 8:
                ux = y;
                uy = w - 1 - x;
                return;
            default:
                ux = x;
                uy = y;
                return;
        }
    }
};

}  // namespace penumbrix
