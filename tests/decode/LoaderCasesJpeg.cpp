// SPDX-License-Identifier: MIT
// Rows of the loader table for JPEG files: print-workflow CMYK and YCCK, EXIF orientation as
// phones write it, and stray or missing bytes.
#include "support/JpegFixtures.h"
#include "support/LoaderCase.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// The inks of four 16 x 16 quadrants: cyan top-left, magenta and yellow (red) top-right,
// half black bottom-left, none bottom-right.
std::array<int, 4> quadrantInks(int x, int y) {
    if (x < 16 && y < 16) return {255, 0, 0, 0};
    if (y < 16) return {0, 255, 255, 0};
    if (x < 16) return {0, 0, 0, 128};
    return {0, 0, 0, 0};
}

QList<std::pair<QPoint, QRgb>> quadrantColours() {
    return {{QPoint(8, 8), qRgb(0, 255, 255)},
            {QPoint(24, 8), qRgb(255, 0, 0)},
            {QPoint(8, 24), qRgb(127, 127, 127)},
            {QPoint(24, 24), qRgb(255, 255, 255)}};
}

QByteArray cmyk(FourComponents kind) { return cmykJpeg(QSize(32, 32), quadrantInks, kind); }

// 32 x 16: red top-left quarter, blue bottom-right quarter, white elsewhere.
QImage quarters() {
    QImage image(32, 16, QImage::Format_RGB888);
    image.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            if (x < 16 && y < 8) image.setPixel(x, y, qRgb(255, 0, 0));
            if (x >= 16 && y >= 8) image.setPixel(x, y, qRgb(0, 0, 255));
        }
    return image;
}

QByteArray withOrientation(const QByteArray& jpeg, int orientation, int type, bool intel) {
    return withSegment(jpeg, 0xE1, exifSegmentBody(exifTiff(orientation, type, intel)));
}

QList<LoaderCase> jpegCases() {
    constexpr int kLossy = 6;
    return {
        loads(
            "jpeg_cmyk_adobe_inverted", [] { return cmyk(FourComponents::AdobeCmyk); },
            QSize(32, 32), quadrantColours(), kLossy),
        loads(
            "jpeg_ycck_adobe", [] { return cmyk(FourComponents::AdobeYcck); }, QSize(32, 32),
            quadrantColours(), kLossy),
        loads(
            "jpeg_cmyk_without_adobe_segment_not_inverted",
            [] { return cmyk(FourComponents::PlainCmyk); }, QSize(32, 32), quadrantColours(),
            kLossy),
        loads(
            "jpeg_cmyk_turned_upright",
            [] { return withOrientation(cmyk(FourComponents::AdobeCmyk), 6, 3, false); },
            QSize(32, 32),
            // Turned a quarter clockwise: cyan top-right, red bottom-right, grey top-left.
            {{QPoint(24, 8), qRgb(0, 255, 255)},
             {QPoint(24, 24), qRgb(255, 0, 0)},
             {QPoint(8, 8), qRgb(127, 127, 127)},
             {QPoint(8, 24), qRgb(255, 255, 255)}},
            kLossy),
        loads(
            "jpeg_exif_orientation_as_long_intel",
            [] { return withOrientation(rgbJpeg(quarters(), 95), 6, 4, true); }, QSize(16, 32),
            {{QPoint(12, 8), qRgb(255, 0, 0)},
             {QPoint(4, 24), qRgb(0, 0, 255)},
             {QPoint(4, 8), qRgb(255, 255, 255)}},
            kLossy),
        loads(
            "jpeg_exif_orientation_as_long_motorola",
            [] { return withOrientation(rgbJpeg(quarters(), 95), 8, 4, false); }, QSize(16, 32),
            {{QPoint(4, 24), qRgb(255, 0, 0)},
             {QPoint(12, 8), qRgb(0, 0, 255)},
             {QPoint(4, 8), qRgb(255, 255, 255)}},
            kLossy),
        loads(
            "jpeg_subsampled_4_1_0", [] { return rgbJpeg(quarters(), 95, false, QSize(4, 2)); },
            QSize(32, 16),
            {{QPoint(4, 2), qRgb(255, 0, 0)},
             {QPoint(28, 14), qRgb(0, 0, 255)},
             {QPoint(28, 2), qRgb(255, 255, 255)}},
            kLossy),
        refused(
            "jpeg_stray_bytes_before_the_frame_header",
            [] { return withStrayBytesBefore(rgbJpeg(quarters(), 95), 0xC0, 7); },
            err::kInvalidPicture),
        // libjpeg says no more than this of a scan whose middle was overwritten, so harmless
        // padding before the end cannot be told from damage.
        refused(
            "jpeg_stray_bytes_before_the_end_marker",
            [] { return withStrayBytesBefore(rgbJpeg(quarters(), 95), 0xD9, 7); },
            err::kInvalidPicture),
        refused(
            "jpeg_progressive_cut_short",
            [] {
                const QByteArray jpeg = rgbJpeg(quarters(), 95, true);
                return jpeg.left(jpeg.size() * 3 / 4);
            },
            err::kInvalidPicture),
        refused(
            "jpeg_cmyk_cut_short",
            [] {
                const QByteArray jpeg = cmyk(FourComponents::AdobeYcck);
                return jpeg.left(jpeg.size() * 3 / 4);
            },
            err::kInvalidPicture),
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Jpeg, LoaderCaseTest, ::testing::ValuesIn(jpegCases()), caseName);

}  // namespace penumbrix::test
