// SPDX-License-Identifier: MIT
#include "shadow/Decoder.h"

#include "core/AppError.h"
#include "shadow/Canvas.h"

namespace penumbrix {

// True when the picture, grown by `margin` columns and `margin` rows, fits within
// kMaxCanvasPixels. The sides are widened to 64 bits so the product cannot overflow, and any zero
// or negative side fails.
bool fitsCanvasLimit(QSize size, int margin) {
    if (size.width() <= 0 || size.height() <= 0) return false;
    const qint64 w = static_cast<qint64>(size.width()) + margin;
    const qint64 h = static_cast<qint64>(size.height()) + margin;
    return w * h <= kMaxCanvasPixels;
}

void invalidPicture() { throw AppError(err::kInvalidPicture); }

// Composites the image onto white into the canvas rows from the top-left, writing 3 bytes a pixel
// in R, G, B order. The canvas needs at least the image's width and rows. RGB32 counts as opaque,
// so its unused top byte is never read as alpha.
void flattenOntoCanvas(const QImage& image, Canvas& canvas) {
    const bool direct =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage src = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (src.isNull()) throw AppError(err::kOutOfMemory);
    const bool opaque = image.format() == QImage::Format_RGB32;
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* out = canvas.row(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = in[x];
            const int a = opaque ? 255 : qAlpha(p);
            const auto blend = [a](int c) {
                // Rounded blend with white: a = 255 keeps c, a = 0 gives 255, and a = 128 with c =
                // 0 gives (0 + 32385 + 127) / 255 = 127.
                return static_cast<uchar>((c * a + 255 * (255 - a) + 127) / 255);
            };
            out[3 * x] = blend(qRed(p));
            out[3 * x + 1] = blend(qGreen(p));
            out[3 * x + 2] = blend(qBlue(p));
        }
    }
}

}  // namespace penumbrix
