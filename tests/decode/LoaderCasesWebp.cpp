// SPDX-License-Identifier: MIT
// Rows of the loader table for WebP: lossless, lossy, alpha, orientation and animations drawn
// right, cut or corrupt files refused.
#include "support/LoaderCase.h"
#include "support/PngFixtures.h"
#include "support/WebpFixtures.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// Straight, unpremultiplied colour. Alpha is 0 on the diagonal and otherwise 255 - 9 * ((x + 2y) %
// 20), ranging from 255 down to 84.
QRgb straight(int x, int y) {
    return qRgba(10 * x, 15 * y, 90, x == y ? 0 : 255 - 9 * ((x + 2 * y) % 20));
}
// The expected BMP colour: each channel of straight(x, y) blended over white at that pixel's
// alpha.
QRgb straightOnWhite(int x, int y) {
    const QRgb c = straight(x, y);
    const int a = qAlpha(c);
    return qRgb(onWhite(qRed(c), a), onWhite(qGreen(c), a), onWhite(qBlue(c), a));
}

QImage withAlpha(QSize size) {
    // Format_ARGB32 holds straight alpha, so setPixel stores straight(x, y) without premultiplying
    // it.
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, straight(x, y));
    return img;
}

// Four flat quarters, for lossy coding.
QImage quarters(QSize size, bool alpha) {
    QImage img(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool left = x < size.width() / 2, top = y < size.height() / 2;
            // The top half is opaque, the bottom-left quarter has alpha 128 and the bottom-right
            // is fully transparent. With alpha false, every pixel has alpha 255.
            const int a = alpha && !left && !top ? 0 : alpha && left && !top ? 128 : 255;
            img.setPixel(x, y, qRgba(left ? 220 : 20, top ? 30 : 200, left ? 40 : 230, a));
        }
    return img;
}

QImage asymmetric() {
    QImage img(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) img.setPixel(x, y, qRgb(60 * x, 200 * y, 33));
    return img;
}

QImage flat(QSize size, QRgb colour) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

QImage noise(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            quint32 v = static_cast<quint32>(x * 7919 + y * 104729);
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            // A hashed colour with the top byte forced to 0xFF, so every pixel is opaque.
            img.setPixel(x, y, (v ^ (v >> 15)) | 0xFF000000u);
        }
    return img;
}

QList<LoaderCase> webpCases() {
    const int e = err::kInvalidPicture;
    const auto cut = [](double share) {
        return [share] {
            // cut(share) rebuilds the same lossless noise file for each call and keeps its first
            // share of bytes, rounded down.
            const QByteArray whole = webpOf(noise(QSize(64, 48)), true);
            return whole.left(static_cast<qsizetype>(whole.size() * share));
        };
    };
    return {
        loads(
            "lossless_with_alpha", [] { return webpOf(withAlpha(QSize(24, 16)), true); },
            QSize(24, 16), everyPixel(QSize(24, 16), straightOnWhite)),
        // Narrower than the canvas row is long at four bytes a pixel: the other way through.
        loads(
            "lossless_with_alpha_narrow", [] { return webpOf(withAlpha(QSize(3, 5)), true); },
            QSize(3, 5), everyPixel(QSize(3, 5), straightOnWhite)),
        loads(
            "lossy_opaque", [] { return webpOf(quarters(QSize(64, 32), false), false); },
            QSize(64, 32),
            {{QPoint(8, 4), qRgb(220, 30, 40)},
             {QPoint(56, 4), qRgb(20, 30, 230)},
             {QPoint(8, 28), qRgb(220, 200, 40)},
             {QPoint(56, 28), qRgb(20, 200, 230)}},
            8),
        loads(
            "lossy_with_alpha", [] { return webpOf(quarters(QSize(64, 32), true), false); },
            QSize(64, 32),
            {{QPoint(8, 4), qRgb(220, 30, 40)},
             {QPoint(8, 28), qRgb(onWhite(220, 128), onWhite(200, 128), onWhite(40, 128))},
             {QPoint(56, 28), qRgb(255, 255, 255)}},
            8),
        loads("exif_orientation_6_as_long",
              [] {
                  // Orientation 6 turns the 4 by 2 picture into 2 by 4: source (0,0) lands at
                  // (1,0) and source (3,1) at (0,3).
                  return webpWithChunks(webpOf(asymmetric(), true), exifWithLongOrientation(6), {});
              },
              QSize(2, 4),
              {{QPoint(1, 0), qRgb(0, 0, 33)},
               {QPoint(0, 0), qRgb(0, 200, 33)},
               {QPoint(1, 3), qRgb(180, 0, 33)},
               {QPoint(0, 3), qRgb(180, 200, 33)}}),
        loads("animation_first_frame_at_an_offset",
              [] {
                  // The first frame is 4 by 2 at (2,4) on a 10 by 8 canvas, covering x 2 to 5 and
                  // y 4 to 5. The full blue second frame must not show, and canvas outside the
                  // first frame draws white.
                  return webpAnimation(QSize(10, 8),
                                       {{flat(QSize(4, 2), qRgb(200, 10, 10)), {2, 4}},
                                        {flat(QSize(10, 8), qRgb(0, 0, 250)), {0, 0}}});
              },
              QSize(10, 8),
              {{QPoint(2, 4), qRgb(200, 10, 10)},
               {QPoint(5, 5), qRgb(200, 10, 10)},
               {QPoint(1, 4), qRgb(255, 255, 255)},
               {QPoint(9, 7), qRgb(255, 255, 255)},
               {QPoint(0, 0), qRgb(255, 255, 255)}}),

        refused("cut_at_10_percent", cut(0.1), e),
        refused("cut_at_50_percent", cut(0.5), e),
        refused("cut_at_90_percent", cut(0.9), e),
        refused(
            "lossless_bitstream_corrupt",
            [] {
                QByteArray bytes = webpOf(noise(QSize(64, 48)), true);
                // Forty bytes from offset 40 are set to 0xFF while the container sizes are left as
                // they were.
                for (qsizetype i = 40; i < 80; ++i) bytes[i] = static_cast<char>(0xFF);
                return bytes;
            },
            e),
        refused(
            "lossy_bitstream_cut_inside_its_chunk",
            [] {
                // The container still adds up; the VP8 data inside it ends early.
                QByteArray bytes = webpOf(noise(QSize(64, 48)), false, 95);
                // Half the file, rounded down to an even size, since RIFF pads chunks to even
                // lengths.
                const qsizetype keep = bytes.size() / 2 & ~qsizetype(1);
                bytes.truncate(keep);
                // Writes v little-endian, as RIFF stores its sizes.
                const auto le32 = [&bytes](qsizetype at, quint32 v) {
                    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
                };
                // The RIFF size counts everything after its own 8-byte header. The VP8 chunk
                // header starts at offset 12, so its data size is keep - 20.
                le32(4, static_cast<quint32>(keep - 8));    // RIFF size
                le32(16, static_cast<quint32>(keep - 20));  // VP8 chunk size
                return bytes;
            },
            e),
    };
}

}  // namespace

// Each LoaderCase from webpCases becomes one run of LoaderCaseTest under the Webp prefix.
INSTANTIATE_TEST_SUITE_P(Webp, LoaderCaseTest, ::testing::ValuesIn(webpCases()), caseName);

}  // namespace penumbrix::test
