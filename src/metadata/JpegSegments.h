// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace penumbrix {

// What the marker segments of a JPEG stream carry before its first scan, read in one walk.
struct JpegSegments {
    // The TIFF structure inside the first "Exif\0\0" APP1 segment, as stored; empty when there
    // is none. It points into the stream.
    QByteArrayView exif;
    // The ICC profile from its APP2 chunks in sequence order; empty unless the chunks agree on
    // their count and each number from 1 to it comes exactly once.
    QByteArray iccProfile;
    // An APP14 "Adobe" segment: CMYK is stored inverted.
    bool adobe = false;
};

// Walks the segments from SOI to the first scan (or the first damaged length). A stream that
// does not begin with SOI carries nothing.
JpegSegments readJpegSegments(QByteArrayView jpeg);

}  // namespace penumbrix
