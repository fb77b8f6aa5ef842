// SPDX-License-Identifier: MIT
#include "decode/Decoder.h"

#include "core/AppError.h"

namespace penumbrix {

bool fitsCanvasLimit(QSize size, int margin) {
    // A zero or negative side never fits, so a header claiming one is refused.
    if (size.width() <= 0 || size.height() <= 0) return false;
    // Widened to 64 bits so that the sides plus margin, and their product, cannot overflow.
    const qint64 w = static_cast<qint64>(size.width()) + margin;
    const qint64 h = static_cast<qint64>(size.height()) + margin;
    return w * h <= kMaxCanvasPixels;
}

void invalidPicture() { throw AppError(err::kInvalidPicture); }

}  // namespace penumbrix
