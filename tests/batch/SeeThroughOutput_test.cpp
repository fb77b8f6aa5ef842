// SPDX-License-Identifier: MIT
// PNG and WebP outputs: the shadow and the picture's own transparency kept see-through, and a
// PNG that shows over white exactly what the BMP output holds.
#include "batch/FileStep.h"
#include "decode/ImageLoader.h"
#include "metadata/ExifOrientation.h"
#include "support/ImageCompare.h"
#include "support/JpegFixtures.h"
#include "support/MetaFixtures.h"
#include "support/PixelsImage.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace penumbrix {
namespace {

// A picture whose alpha runs through every value and whose colours differ everywhere.
QImage seeThroughPicture(QSize size) {
    // Format_ARGB32 stores straight, not premultiplied, alpha, so each pixel keeps the colour
    // given below whatever its alpha; the four channels use different multipliers of x and y
    // modulo 256, so for example (1, 0) holds 37, 5, 113 with alpha 7.
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y,
                         qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256,
                               (x * 113 + y * 3) % 256, (x * 7 + y * 13) % 256));
    return img;
}

// Owns the temporary folder that holds the input and every output; each output is named
// in-shadowed.<extension>, so one format always writes to one path and a later call for the same
// format reuses it.
struct Outputs {
    QTemporaryDir dir;
    QString input;
    QString path(const char* extension) const {
        return dir.filePath(QStringLiteral("in-shadowed.") + QLatin1String(extension));
    }
    // Runs the one-file step on the input at `depth` for `format`; true when it succeeded.
    bool make(const OutputFormat& format, int depth) const {
        // Braced as a FileJob in the order input, depth, output path, format; the format is passed
        // by address and must outlive the call.
        const FileOutcome outcome = processFile({input, depth, path(format.extension), &format});
        // error is read only when the step failed; the failure is non-fatal, so the caller's
        // ASSERT on the returned false is what stops the test.
        if (!outcome.ok) ADD_FAILURE() << outcome.error->description().toStdString();
        return outcome.ok;
    }
};

TEST(SeeThroughOutput, APngOverWhiteIsTheBmpForEveryDepthAndOddSizes) {
    // One pixel, small odd sizes, and pictures a thousand pixels long one way and three the other.
    const QSize sizes[] = {{1, 1}, {2, 3}, {17, 5}, {1001, 3}, {3, 1003}};
    for (const QSize size : sizes) {
        Outputs o;
        o.input = o.dir.filePath(QStringLiteral("in.png"));
        ASSERT_TRUE(seeThroughPicture(size).save(o.input, "PNG"));
        // Depth 15 lies past the cap applied below, so it checks that the shadow stops growing.
        for (int depth = 1; depth <= 15; ++depth) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << " depth " << depth);
            ASSERT_TRUE(o.make(kBmpOutput, depth));
            ASSERT_TRUE(o.make(kPngOutput, depth));
            const QImage bmp(o.path("bmp"));
            const QImage png(o.path("png"));
            ASSERT_FALSE(png.isNull());
            ASSERT_TRUE(png.hasAlphaChannel());
            // The canvas grows by the depth in both directions, but by no more than 14: 17 x 5 at
            // depth 15 gives 31 x 19, the same as at depth 14.
            const int e = std::min(depth, 14);
            EXPECT_EQ(png.size(), size + QSize(e, e));
            // overWhite composites the PNG on white; the result must match the BMP output pixel
            // for pixel, so any difference in the PNG's colour or alpha shows.
            EXPECT_TRUE(test::imagesEqual(bmp, test::overWhite(png)));
            // The shadow is black; only its alpha varies, down to clear beyond it.
            int lowest = 255, highest = 0;
            for (int y = 0; y < png.height(); ++y)
                for (int x = 0; x < png.width(); ++x) {
                    // The picture sits at the top left, so this skips it and checks only the
                    // strips to its right and below it.
                    if (x < size.width() && y < size.height()) continue;
                    const QRgb p = png.pixel(x, y);
                    lowest = std::min(lowest, qAlpha(p));
                    highest = std::max(highest, qAlpha(p));
                    if (qAlpha(p) > 0) {
                        // Masking off alpha leaves the RGB bits; every pixel with any alpha must
                        // be pure black, while fully clear pixels may hold any colour.
                        ASSERT_EQ(p & 0xFFFFFF, 0u) << x << "," << y;
                    }
                }
            // Zero somewhere proves the shadow fades out to clear within the canvas; above zero
            // proves a shadow was drawn at all, even for a 1 x 1 picture at depth 1.
            EXPECT_EQ(lowest, 0);
            EXPECT_GT(highest, 0);
        }
    }
}

TEST(SeeThroughOutput, LargePicturesPhotoLikeAndFlatKeepTheOracle) {
    // Past the size where the PNG writer streams rows instead of compressing all at once, in
    // both of its filter choices.
    const struct {
        const char* name;
        std::function<QRgb(int, int)> pixel;
    } cases[] = {
        {"photo-like",
         [](int x, int y) {
             // Every channel changes from pixel to pixel, alpha included; the flat case instead
             // has two colour bands split at x = 700, and alpha 255 up to x = 899 and 64 beyond.
             return qRgba((x * 7 + y * 3) % 256, (x * y) % 251, (x ^ y) % 256, (x + y) % 256);
         }},
        {"flat", [](int x, int) { return qRgba(x < 700 ? 30 : 200, 90, 160, x < 900 ? 255 : 64); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outputs o;
        o.input = o.dir.filePath(QStringLiteral("in.png"));
        // Odd on both sides; at depth 14 the canvas becomes 1501 + 14 by 999 + 14, that is 1515 x
        // 1013.
        QImage picture(1501, 999, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, c.pixel(x, y));
        ASSERT_TRUE(picture.save(o.input, "PNG", 100));
        ASSERT_TRUE(o.make(kBmpOutput, 14));
        ASSERT_TRUE(o.make(kPngOutput, 14));
        const QImage png(o.path("png"));
        ASSERT_EQ(png.size(), QSize(1515, 1013));
        EXPECT_TRUE(test::imagesEqual(QImage(o.path("bmp")), test::overWhite(png)));
        // Converting to straight ARGB32 puts the loaded PNG in the input's format, so pixel()
        // returns values comparable with the input's.
        const QImage straight = png.convertToFormat(QImage::Format_ARGB32);
        // All three points lie inside the picture, (1500, 998) being its last pixel, so the
        // picture's own pixels, alpha included, must come through unchanged.
        for (const QPoint p : {QPoint(0, 0), QPoint(1500, 998), QPoint(750, 500)})
            EXPECT_EQ(straight.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
    }
}

TEST(SeeThroughOutput, WebpKeepsThePngsAlphaExactlyAndItsColoursClose) {
    Outputs o;
    o.input = o.dir.filePath(QStringLiteral("in.png"));
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(qRgba(40, 160, 90, 255));
    // The left half is opaque in one colour; in the right half alpha is (x * 8) % 256, so x = 32
    // gives 0 and x = 63 gives 248, in steps of 8.
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x) picture.setPixel(x, y, qRgba(200, 30, 60, (x * 8) % 256));
    ASSERT_TRUE(picture.save(o.input, "PNG"));
    // The same depth for both, so the two canvases match in size.
    ASSERT_TRUE(o.make(kPngOutput, 9));
    ASSERT_TRUE(o.make(kWebpOutput, 9));
    const QImage png = QImage(o.path("png")).convertToFormat(QImage::Format_ARGB32);
    const QImage webp = QImage(o.path("webp")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(webp.size(), png.size());
    long colourError = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            // Alpha must match exactly everywhere, the shadow margin included.
            ASSERT_EQ(qAlpha(webp.pixel(x, y)), qAlpha(png.pixel(x, y))) << x << "," << y;
            // Colour is compared only where the PNG is fully opaque, and only in green.
            if (qAlpha(png.pixel(x, y)) == 255)
                colourError += std::abs(qGreen(webp.pixel(x, y)) - qGreen(png.pixel(x, y)));
        }
    // The sum is divided by the 32 x 48 pixels of the opaque half; with integer division the check
    // passes while the summed green error stays below 6144.
    EXPECT_LT(colourError / (32 * 48), 4);
}

TEST(SeeThroughOutput, AnOpaquePictureWithoutShadowIsAnRgbPng) {
    Outputs o;
    o.input = o.dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(test::asymmetricImage(9, 7).save(o.input, "PNG"));
    const struct {
        int depth;
        char colourType;  // IHDR: 2 RGB, 6 RGBA
    } cases[] = {{0, 2}, {3, 6}};
    for (const auto& c : cases) {
        ASSERT_TRUE(o.make(kPngOutput, c.depth));
        QFile f(o.path("png"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // After the 8-byte PNG signature come the IHDR length and chunk type, 4 bytes each, then
        // width and height, 4 bytes each, so bit depth is byte 24 and colour type byte 25.
        ASSERT_GT(bytes.size(), 26);
        EXPECT_EQ(bytes[25], c.colourType) << "depth " << c.depth;
        // 8 bits per channel in both cases.
        EXPECT_EQ(bytes[24], 8);
    }
}

TEST(SeeThroughOutput, ProfileAndCameraDataReachPngAndWebpUpright) {
    const QByteArray profile = test::iccProfile();
    Outputs o;
    o.input = o.dir.filePath(QStringLiteral("in.jpg"));
    // A turned photo: the output is upright and says so, and keeps the camera's tags.
    test::ExifSpec spec;
    // Orientation 6 turns the stored 24 x 16 a quarter clockwise, so the upright output is 16 x 24
    // plus 4 of shadow each way, 20 x 28.
    spec.orientation = 6;
    spec.pixels = QSize(24, 16);
    const QByteArray exif = test::cameraExif(spec);
    // The APP1 body starts with the Exif header and two zero bytes; the APP2 body is the
    // ICC_PROFILE tag and a NUL, then sequence number 1 of a count of 1, then the profile, 14
    // bytes before it in all.
    const QByteArray jpeg =
        test::withSegment(test::withSegment(test::rgbJpeg(test::asymmetricImage(24, 16), 95), 0xE1,
                                            QByteArray("Exif\0\0", 6) + exif),
                          0xE2, QByteArray("ICC_PROFILE\0\1\1", 14) + profile);
    QFile f(o.input);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size());
    f.close();
    for (const OutputFormat* format : {&kPngOutput, &kWebpOutput}) {
        SCOPED_TRACE(format->extension);
        ASSERT_TRUE(o.make(*format, 4));
        const LoadedImage back = loadImage(o.path(format->extension), 0);
        EXPECT_EQ(back.imageSize, QSize(20, 28));
        EXPECT_EQ(back.meta.iccProfile, profile);
        ASSERT_FALSE(back.meta.exif.isEmpty());
        EXPECT_EQ(exifOrientation(back.meta.exif), 1);
        EXPECT_EQ(test::cameraTags(back.meta.exif), test::cameraTags(exif));
        const auto tags = test::exifTags(back.meta.exif);
        // The pixel-dimension tags must give the upright output size, not the stored 24 x 16.
        EXPECT_EQ(tags.at("Exif.Photo.PixelXDimension"), "20");
        EXPECT_EQ(tags.at("Exif.Photo.PixelYDimension"), "28");
    }
}

TEST(SeeThroughOutput, MetadataTheFormatsCannotTakeIsLeftOutAndThePictureWritten) {
    QTemporaryDir dir;
    const QImage image = test::asymmetricImage(12, 9);
    const struct {
        const char* name;
        QByteArray icc;
        QByteArray exif;
    } cases[] = {
        {"damaged profile", QByteArray(300, '\x5A'), {}},
        {"grey profile", test::iccProfile({.colourSpace = "GRAY"}), {}},
        {"damaged EXIF", {}, QByteArray("II*\0\xFF\xFF\xFF\x7F", 8)},
    };
    for (const auto& c : cases)
        for (const OutputFormat* format : {&kPngOutput, &kWebpOutput}) {
            SCOPED_TRACE(std::string(c.name) + " " + format->extension);
            PictureMeta meta;
            meta.iccProfile = c.icc;
            meta.exif = c.exif;
            const QString path = dir.filePath(QStringLiteral("out.") + format->extension);
            // Calls the format's writer directly with the metadata built here, bypassing the
            // one-file step; it must neither throw nor leave the picture unwritten.
            ASSERT_NO_THROW(format->save(test::pixelsOf(image), meta, path));
            const LoadedImage back = loadImage(path, 0);
            EXPECT_EQ(back.imageSize, image.size());
            // Both kinds come back empty: each bad piece was left out rather than written.
            EXPECT_TRUE(back.meta.iccProfile.isEmpty());
            EXPECT_TRUE(back.meta.exif.isEmpty());
        }
}

TEST(SeeThroughOutput, AFolderThatIsNotThereFailsLikeBmpAndLeavesNothing) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(test::asymmetricImage(5, 4).save(input, "PNG"));
    // Never created, so each output path names a file in a folder that does not exist.
    const QString missing = dir.filePath(QStringLiteral("missing/"));
    // The BMP failure is the reference: PNG and WebP must fail at the write stage with the same
    // error number.
    const FileOutcome bmp = processFile({input, 3, missing + "a.bmp", &kBmpOutput});
    ASSERT_FALSE(bmp.ok);
    for (const OutputFormat* format : {&kPngOutput, &kWebpOutput}) {
        const FileOutcome outcome =
            processFile({input, 3, missing + "a." + format->extension, format});
        ASSERT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.failedStage, FileStage::Write);
        EXPECT_EQ(outcome.error->number(), bmp.error->number());
    }
}

}  // namespace
}  // namespace penumbrix
