// SPDX-License-Identifier: MIT
#pragma once

#include "render/Pixels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace penumbrix::test {

// The engine's view of `image`'s memory, after converting it to Format_RGB888 when it is in
// another format. Valid while `image` is neither changed nor destroyed.
inline Pixels pixelsOf(QImage& image) {
    if (!image.isNull() && image.format() != QImage::Format_RGB888)
        image.convertTo(QImage::Format_RGB888);
    if (image.isNull()) return {};
    return {image.bits(), image.bytesPerLine(), image.width(), image.height()};
}

// The same for reading; `image` must be Format_RGB888 already (else the test fails).
inline ConstPixels pixelsOf(const QImage& image) {
    if (image.isNull()) return {};
    if (image.format() != QImage::Format_RGB888) {
        ADD_FAILURE() << "pixelsOf: image format " << image.format() << ", not RGB888";
        return {};
    }
    return {image.constBits(), image.bytesPerLine(), image.width(), image.height()};
}

// A Format_RGB888 image holding a copy of `pixels`; null for a null view.
inline QImage imageOf(ConstPixels pixels) {
    if (pixels.isNull()) return {};
    QImage image(pixels.size(), QImage::Format_RGB888);
    for (int y = 0; y < pixels.height(); ++y)
        std::copy_n(pixels.row(y), static_cast<std::size_t>(pixels.width()) * 3, image.scanLine(y));
    return image;
}

}  // namespace penumbrix::test
