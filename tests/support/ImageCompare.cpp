// SPDX-License-Identifier: MIT
#include "support/ImageCompare.h"

#include <cstdlib>

namespace penumbrix::test {

namespace {
QString colour(QRgb c) {
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}
}  // namespace

::testing::AssertionResult imagesClose(const QImage& expected, const QImage& actual,
                                       int tolerance) {
    // Sizes are checked first, so the pixel loop never reads outside either image.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    // Rows run top to bottom and each row left to right, so the reported pixel is the first in
    // that order; alpha is never compared.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb e = expected.pixel(x, y);
            const QRgb a = actual.pixel(x, y);
            if (std::abs(qRed(e) - qRed(a)) > tolerance ||
                std::abs(qGreen(e) - qGreen(a)) > tolerance ||
                std::abs(qBlue(e) - qBlue(a)) > tolerance)
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << "," << y << "): expected "
                       << colour(e).toStdString() << ", got " << colour(a).toStdString();
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult imagesEqual(const QImage& expected, const QImage& actual) {
    return imagesClose(expected, actual, 0);
}

QImage asymmetricImage(int width, int height) {
    QImage img(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y,
                         qRgb((x * 37 + y * 11 + 200) % 256, (x * y * 7 + 13) % 256,
                              (y * 53 + x * 3 + 5) % 256));
    // Both corners are set after the pattern, so any flip or rotation moves pure red or pure blue
    // to another corner.
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(width - 1, height - 1, qRgb(0, 0, 255));
    return img;
}

QImage overWhite(const QImage& image) {
    // ARGB32 holds straight, not premultiplied, alpha, which the formula below expects.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    QImage flat(straight.size(), QImage::Format_RGB32);
    // Adding 127 rounds to nearest: c 0 at a 128 gives (0 + 32385 + 127) / 255 = 127; a 255 gives
    // c back exactly, a 0 gives 255.
    const auto onWhite = [](int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; };
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb p = straight.pixel(x, y);
            const int a = qAlpha(p);
            flat.setPixel(x, y,
                          qRgb(onWhite(qRed(p), a), onWhite(qGreen(p), a), onWhite(qBlue(p), a)));
        }
    return flat;
}

}  // namespace penumbrix::test
