// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace penumbrix {

// What a decoder found beside the pixels that an output may carry on.
struct PictureMeta {
    // The embedded ICC colour profile, byte for byte; empty when there is none.
    QByteArray iccProfile;
    // The EXIF block as a TIFF structure (starting "II*\0" or "MM\0*"), as stored; empty
    // when there is none. The pixels are already upright whatever its orientation says.
    QByteArray exif;

    void clear() {
        iccProfile.clear();
        exif.clear();
    }
};

}  // namespace penumbrix
