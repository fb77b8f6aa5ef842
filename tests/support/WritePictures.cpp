// SPDX-License-Identifier: MIT
// Test tool: writes pictures of every family the loader reads into a folder, for runs of the
// command line over a mixed list (scripts/test-tsan.sh).
// Usage: penumbrix-test-pictures OUTPUT-FOLDER
#include "support/BmpFixtures.h"
#include "support/CodedFixtures.h"
#include "support/ImageCompare.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtures.h"
#include "support/PngFixtures.h"
#include "support/TiffFixtures.h"
#include "support/WebpFixtures.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>
#include <utility>

namespace {

using namespace penumbrix::test;

// Several layouts per family, so that each decoder's different paths run side by side.
QList<std::pair<const char*, QByteArray>> pictures() {
    // One 320 by 240 image feeds most files. The lambdas below capture it by reference, and every
    // file is built in the return list while it still lives.
    const QImage photo = asymmetricImage(320, 240);
    const QSize size = photo.size();
    BmpSpec bmp;
    bmp.size = size;
    // The mask keeps only the low 24 bits of the QRgb value, which drops its alpha byte.
    bmp.pixel = [&](int x, int y) { return quint32(photo.pixel(x, y)) & 0xFFFFFFu; };
    BmpSpec paletted;
    paletted.size = size;
    paletted.bpp = 8;
    // The palette has 256 entries, and each pixel uses index (x + y) & 0xFF. For example, pixel
    // (10, 5) takes index 15, which is qRgb(15, 240, 7).
    for (int i = 0; i < 256; ++i) paletted.palette << qRgb(i, 255 - i, i / 2);
    paletted.pixel = [](int x, int y) { return quint32((x + y) & 0xFF); };
    // The sample callback returns y for channel 0 and the low byte of x for every other channel.
    PngPixels greyAlpha{size, 8, 4, true, [](int x, int y, int c) { return c ? x & 0xFF : y; }};
    TiffPage tiff;
    tiff.size = size;
    tiff.sample = [&](int x, int y, int c) {
        const QRgb p = photo.pixel(x, y);
        // Channel 0 gives red, 1 gives green, and any other channel gives blue.
        return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p);
    };
    // The copies keep the size and sample callback of `tiff` and change only compression and
    // layout.
    TiffPage tiled = tiff;
    tiled.compression = 8;
    tiled.tile = QSize(64, 64);
    TiffPage lzw = tiff;
    lzw.compression = 5;
    lzw.rowsPerStrip = 16;
    const QImage small = photo.scaled(48, 48);
    // Every pixel gets four components, with the fourth fixed at 30.
    const auto ink = [](int x, int y) { return std::array<int, 4>{x & 0xFF, y & 0xFF, 0, 30}; };
    return {
        {"plain.bmp", bmpFile(bmp)},
        {"paletted.bmp", bmpFile(paletted)},
        {"frames.gif", flatGif(size, {qRgb(200, 40, 40), qRgb(40, 200, 40)}, qRgb(0, 0, 255))},
        {"baseline.jpg", rgbJpeg(photo, 90)},
        {"progressive.jpg", rgbJpeg(photo, 80, true, QSize(2, 2))},
        {"turned.jpg", jpegWithOrientation(photo, 6)},
        {"inks.jpg", cmykJpeg(size, ink, FourComponents::AdobeYcck)},
        {"grey-alpha.png", pngOf(greyAlpha)},
        {"icon.ico", iconFile(QList<QImage>{small, photo.scaled(128, 128)}, false)},
        {"pointer.cur", iconFile(QList<QImage>{small}, true)},
        {"strips.tif", tiffOf(tiff)},
        {"tiled.tif", tiffOf(tiled)},
        {"lzw.tif", tiffOf(lzw)},
        {"lossless.webp", webpOf(photo, true)},
        {"lossy.webp", webpOf(photo.convertToFormat(QImage::Format_ARGB32), false, 75)},
        {"animated.webp", webpAnimation(size, {{small, QPoint(0, 0)}, {small, QPoint(64, 32)}})},
        {"turned.heic", codedFixture("heic-8-o6.heic")},
        {"deep-alpha.heic", codedFixture("heic-10-alpha-o6.heic")},
        {"alpha.avif", codedFixture("avif-8-alpha-o8.avif")},
        {"deep.avif", codedFixture("avif-10-icc-o3.avif")},
        {"turned.jxl", codedFixture("jxl-8-o8.jxl")},
        {"deep-alpha.jxl", codedFixture("jxl-16-alpha-o5.jxl")},
        {"placeable.wmf", quarterWmf(size)},
        {"enhanced.emf", quarterEmf(size)},
    };
}

}  // namespace

// Exit code 2 means wrong usage, 1 means the folder or a file could not be made, and 0 means every
// file was written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], argv[1]);
        return 1;
    }
    for (const auto& [name, bytes] : pictures()) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        // An empty byte array counts as a failure, as does a short write or a failed flush. The
        // run stops at the first bad file and leaves the earlier ones in place.
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], name);
            return 1;
        }
    }
    return 0;
}
