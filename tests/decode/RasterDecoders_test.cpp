// SPDX-License-Identifier: MIT
// What the loader table cannot show of the PNG, TIFF and WebP decoders: what they hand on beside
// the pixels, what refusing costs, and that libtiff's messages stay on their own thread and
// never reach the terminal.
#include "decode/ImageLoader.h"

#include "core/AppError.h"
#include "metadata/ExifOrientation.h"
#include "render/UprightWriter.h"
#include "support/ImageCompare.h"
#include "support/PixelsImage.h"
#include "support/PngFixtures.h"
#include "support/TiffFixtures.h"
#include "support/WebpFixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <functional>
#include <thread>

namespace penumbrix {
namespace {

using namespace test;

constexpr int kMargin = 3;

// Bytes that look like nothing in particular, so a profile cut or shifted by one cannot pass.
QByteArray pseudoRandom(qsizetype n, quint32 seed) {
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
    return b;
}

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

TiffPage smallTiff() {
    TiffPage p;
    p.size = QSize(5, 4);
    p.sample = [](int x, int y, int c) { return c == 0 ? 50 * x : c == 1 ? 60 * y : 7; };
    return p;
}

TiffPage lzwNoise() {
    TiffPage p;
    p.size = QSize(64, 48);
    p.compression = 5;
    p.sample = [](int x, int y, int c) {
        return (x * 7919 + y * 104729 + c * 31) * 2654435761u >> 24;
    };
    return p;
}

// A libtiff-written LZW TIFF whose first strip holds bad codes.
QByteArray badLzwTiff() {
    QByteArray bytes = tiffOf(lzwNoise());
    for (qsizetype i = 28; i < 68; ++i) bytes[i] = static_cast<char>(0xFF - (i & 0x0F));
    return bytes;
}

TEST(RasterDecoders, ProfileAndExifArriveByteForByte) {
    const QByteArray profile = pseudoRandom(3000, 1);
    const QByteArray exif = exifWithLongOrientation(1);
    PngPixels png;
    png.size = QSize(3, 2);
    png.sample = [](int x, int y, int c) { return x * 50 + y * 20 + c; };
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    TiffPage tiff = smallTiff();
    tiff.iccProfile = profile;

    const struct {
        const char* name;
        QByteArray file;
        QByteArray exif;
    } cases[] = {
        // Some writers keep JPEG's "Exif\0\0" in the chunk; the block starts after it.
        {"png",
         pngOf(png, {pngIccChunk(profile)}, {pngChunk("eXIf", exifWithLongOrientation(1, true))}),
         exif},
        {"webp", webpWithChunks(webpOf(picture, true), exif, profile), exif},
        // A TIFF's own EXIF is not extracted.
        {"tiff", tiffOf(tiff), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedImage loaded = decodeImage(c.file, kMargin);
        EXPECT_EQ(loaded.meta.iccProfile, profile);
        EXPECT_EQ(loaded.meta.exif, c.exif);
    }
    // Nothing carried over from the picture before.
    EXPECT_TRUE(decodeImage(pngOf(png), kMargin).meta.iccProfile.isEmpty());
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The stored picture turned pixel by pixel, the plainest way there is.
QImage turnedByMap(const QImage& stored, int orientation) {
    QImage out(uprightSize(stored.size(), orientation), QImage::Format_RGB888);
    const UprightMap map{stored.width(), stored.height(), orientation};
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            int ux = 0, uy = 0;
            map(x, y, ux, uy);
            out.setPixel(ux, uy, stored.pixel(x, y));
        }
    return out;
}

TEST(RasterDecoders, TurnedWebpEqualsTheUprightDecodeTurnedPixelByPixel) {
    // Opaque pictures go upright in tiles, transparent ones a row at a time; sizes across the
    // tiles and single rows and columns, through one loader that keeps its memory.
    const int tile = UprightWriter::kTile;
    const QSize sizes[] = {QSize(2 * tile + 22, tile + 33), QSize(5, 3), QSize(1, tile + 3),
                           QSize(tile + 3, 1)};
    ImageLoader loader;
    const auto load = [&](const QByteArray& file) {
        loader.decode(file, kMargin);
        const Canvas& c = loader.canvas();
        return test::imageOf(c.view()).copy(QRect(QPoint(), c.imageSize()));
    };
    for (const QSize size : sizes) {
        for (const bool alpha : {false, true}) {
            QImage picture =
                asymmetricImage(size.width(), size.height()).convertToFormat(QImage::Format_ARGB32);
            if (alpha)
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        picture.setPixel(
                            x, y, (picture.pixel(x, y) & 0xFFFFFF) | (((x * 7 + y) % 256) << 24));
            const QByteArray plain = webpOf(picture, true);
            const QImage stored = load(plain);
            ASSERT_EQ(stored.size(), size);
            for (int orientation = 2; orientation <= 8; ++orientation) {
                SCOPED_TRACE(testing::Message()
                             << size.width() << "x" << size.height()
                             << (alpha ? " alpha" : " opaque") << " orientation " << orientation);
                const QImage turned =
                    load(webpWithChunks(plain, exifWithLongOrientation(orientation), {}));
                EXPECT_TRUE(imagesEqual(turnedByMap(stored, orientation), turned));
                const Canvas& c = loader.canvas();
                const QImage all = test::imageOf(c.view());
                for (int y = 0; y < c.size().height(); ++y)
                    for (int x = y < c.imageSize().height() ? c.imageSize().width() : 0;
                         x < c.size().width(); ++x)
                        ASSERT_EQ(all.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST(RasterDecoders, ADamagedChunkLengthIsRefusedWithoutTakingMemory) {
    PngPixels p;
    p.size = QSize(4, 4);
    p.sample = [](int, int, int) { return 9; };
    const long before = peakRssKb();
    for (const char* type : {"tEXt", "iCCP", "eXIf", "zzZz"}) {
        QByteArray chunk = pngChunk(type, QByteArray(40, 'x'));
        chunk[0] = '\x7F';  // 2 GB, in a file of a few hundred bytes
        EXPECT_EQ(errorOf([&] { decodeImage(pngOf(p, {chunk}), kMargin); }), 481) << type;
    }
    EXPECT_LT(peakRssKb() - before, 32 * 1024) << "memory grew while refusing";
}

TEST(RasterDecoders, LibtiffMessagesStayOnTheirThread) {
    const QByteArray good = tiffOf(smallTiff());
    const QByteArray bad = badLzwTiff();
    ASSERT_EQ(errorOf([&] { decodeImage(bad, kMargin); }), 481);
    std::atomic<bool> stop = false;
    std::thread spoiler([&] {
        while (!stop) errorOf([&] { decodeImage(bad, kMargin); });
    });
    int refused = 0;
    for (int i = 0; i < 300; ++i)
        if (errorOf([&] { decodeImage(good, kMargin); }) != 0) ++refused;
    stop = true;
    spoiler.join();
    EXPECT_EQ(refused, 0) << "another thread's damage was taken for this one's";
}

TEST(RasterDecoders, LibtiffNeverWritesToTheTerminal) {
    QTemporaryDir dir, out, config;
    // Damage in the pixels, a cut file, and an orientation of 9 (libtiff complains about it
    // while reading the directory, drops it and goes on, and so do we).
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("bad.tif"), badLzwTiff()},
        {QStringLiteral("cut.tif"), tiffOf(lzwNoise()).left(900)},
        {QStringLiteral("odd.tif"), tiffDirectoryFirst(
                                        QSize(4, 3), [](int x, int, int) { return 60 * x; }, 9)}};
    QStringList paths;
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        paths << f.fileName();
    }
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    cli.setProcessEnvironment(env);
    cli.start(
        QStringLiteral(PENUMBRIX_BIN_DIR "/penumbrix-cli"),
        QStringList{QStringLiteral("--width"), QStringLiteral("3"), QStringLiteral("--format"),
                    QStringLiteral("bmp"), QStringLiteral("--output"), out.path()} +
            paths);
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    EXPECT_EQ(err.count(QStringLiteral(": Invalid picture (error 481)\n")), 2) << err.toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("odd-shadowed.bmp"))));
    // Our own lines only: libtiff's would start with its module's name.
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QStringLiteral("penumbrix-cli: "))) << line.toStdString();
}

}  // namespace
}  // namespace penumbrix
