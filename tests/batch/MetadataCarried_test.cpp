// SPDX-License-Identifier: MIT
// A photo's colour profile and camera data from input to written JPEG, through the one-file
// step: the loader reads them, the writer carries them, our own loader reads the output back.
#include "batch/FileStep.h"
#include "decode/ImageLoader.h"
#include "metadata/ExifOrientation.h"
#include "support/ImageCompare.h"
#include "support/JpegFixtures.h"
#include "support/MetaFixtures.h"
#include "support/PixelsImage.h"
#include "support/PngFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// `jpeg` with `profile` as one ICC_PROFILE APP2 segment.
QByteArray withProfile(const QByteArray& jpeg, const QByteArray& profile) {
    QByteArray body("ICC_PROFILE\0", 12);
    body += char(1);
    body += char(1);
    return test::withSegment(jpeg, 0xE2, body + profile);
}

struct Written {
    LoadedImage output;
    FileOutcome outcome;
};

// Runs the one-file step on `input` with JPEG output and depth 4 and loads what it wrote.
Written runJpeg(const QByteArray& input) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("photo.in"));
    QFile f(in);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(input) == input.size());
    f.close();
    FileJob job{in, 4, dir.filePath(QStringLiteral("photo-shadowed.jpg")), &kJpegOutput};
    Written w;
    w.outcome = processFile(job);
    if (w.outcome.ok) w.output = loadImage(job.outputPath, 0);
    return w;
}

TEST(MetadataCarried, AnAdobeRgbPhotoKeepsItsProfileByteForByte) {
    const QByteArray profile = test::iccProfile();
    const Written w =
        runJpeg(withProfile(test::rgbJpeg(test::asymmetricImage(24, 16), 95), profile));
    ASSERT_TRUE(w.outcome.ok) << w.outcome.error->description().toStdString();
    EXPECT_EQ(w.output.meta.iccProfile, profile);
    EXPECT_EQ(w.output.imageSize, QSize(28, 20));
}

// Four flat blocks, red, green / blue, white: every turn and mirror tells itself apart, and
// JPEG keeps the middle of each block close.
QImage blocks(QSize size) {
    QImage img(size, QImage::Format_RGB888);
    const int w = size.width() / 2, h = size.height() / 2;
    img.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (x < w && y < h) img.setPixel(x, y, qRgb(220, 0, 0));
            if (x >= w && y < h) img.setPixel(x, y, qRgb(0, 200, 0));
            if (x < w && y >= h) img.setPixel(x, y, qRgb(0, 0, 220));
        }
    return img;
}

TEST(MetadataCarried, APngProfileReachesTheJpegByteForByte) {
    const QByteArray profile = test::iccProfile();
    test::PngPixels pixels;
    pixels.size = QSize(10, 6);
    pixels.sample = [](int x, int y, int c) { return (x * 25 + y * 40 + c * 60) % 256; };
    const Written w = runJpeg(test::pngOf(pixels, {test::pngIccChunk(profile)}));
    ASSERT_TRUE(w.outcome.ok) << w.outcome.error->description().toStdString();
    EXPECT_EQ(w.output.meta.iccProfile, profile);
}

TEST(MetadataCarried, ATurnedPhoneFotoComesOutUprightWithItsCameraData) {
    const QImage stored = blocks(QSize(64, 32));
    test::ExifSpec spec;
    spec.orientation = 6;
    spec.pixels = stored.size();
    const QByteArray exif = test::cameraExif(spec);
    const Written w =
        runJpeg(test::withSegment(test::rgbJpeg(stored, 95), 0xE1, test::exifSegmentBody(exif)));
    ASSERT_TRUE(w.outcome.ok) << w.outcome.error->description().toStdString();
    // Turned a quarter clockwise: 32 x 64 plus the shadow; the blue block is now top-left.
    ASSERT_EQ(w.output.imageSize, QSize(36, 68));
    const QImage upright = stored.transformed(QTransform().rotate(90));
    const QImage canvas = test::imageOf(w.output.canvas.view());
    for (const QPoint p : {QPoint(8, 16), QPoint(24, 16), QPoint(8, 48), QPoint(24, 48)})
        EXPECT_TRUE(test::imagesClose(upright.copy(QRect(p, QSize(1, 1))),
                                      canvas.copy(QRect(p, QSize(1, 1))), 12))
            << p.x() << "," << p.y();
    EXPECT_EQ(exifOrientation(w.output.meta.exif), 1);
    EXPECT_EQ(test::cameraTags(w.output.meta.exif), test::cameraTags(exif));
    EXPECT_EQ(test::nextIfdAfterIfd0(w.output.meta.exif), 0) << "the old thumbnail was kept";
}

}  // namespace
}  // namespace penumbrix
