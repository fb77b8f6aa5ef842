// SPDX-License-Identifier: MIT
#include "decode/ImageLoader.h"
#include "decode/JpegDecoder.h"

#include "core/AppError.h"
#include "metafile/MetafileBridge.h"
#include "support/ImageCompare.h"
#include "support/ImageFixtures.h"
#include "support/PixelsImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

namespace penumbrix {
namespace {

using test::imagesClose;
using test::imagesEqual;

// Width of the border the loader adds on the right and at the bottom of each picture, checked by
// expectWhiteBorder.
constexpr int kMargin = 5;

// Returns an empty path when the file cannot be opened or fewer bytes than given are written, so a
// half-written fixture is never handed on.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

// A negative quality leaves the writer's default. EXPECT rather than ASSERT lets the helper still
// return, with whatever the buffer holds, when writing fails.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return buffer.data();
}

// Writes the bytes under `name` in a fresh temporary directory and loads them. Returns the thrown
// AppError's number, or 0 when loading succeeds. The .jpg default lets the extension disagree with
// the content.
int loadErrorNumber(const QByteArray& bytes, const QString& name = QStringLiteral("x.jpg")) {
    QTemporaryDir dir;
    try {
        loadImage(writeFile(dir, name, bytes), kMargin);
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

// Reads the three bytes the canvas stores for (x, y). Masking drops the alpha byte that qRgb sets,
// so results compare with plain 0xRRGGBB values.
QRgb at(const Canvas& canvas, int x, int y) {
    const uchar* p = canvas.row(y) + 3 * x;
    return qRgb(p[0], p[1], p[2]) & 0xFFFFFF;
}

// The border of a loaded canvas is white and measures the margin.
void expectWhiteBorder(const LoadedImage& loaded) {
    ASSERT_FALSE(loaded.canvas.isNull());
    // The canvas grows by the margin on both axes: a 48 x 32 picture gives a 53 x 37 canvas.
    ASSERT_EQ(loaded.canvas.size(), loaded.imageSize + QSize(kMargin, kMargin));
    const QSize s = loaded.imageSize;
    // Four pixels just outside the picture: the two far corners of the right strip beside the
    // picture rows, and of the bottom strip under the picture columns. For 48 x 32 they are
    // (48,0), (52,31), (0,32) and (47,36).
    for (const QPoint p : {QPoint(s.width(), 0), QPoint(s.width() + kMargin - 1, s.height() - 1),
                           QPoint(0, s.height()), QPoint(s.width() - 1, s.height() + kMargin - 1)})
        EXPECT_EQ(at(loaded.canvas, p.x(), p.y()), 0xFFFFFFu) << p.x() << "," << p.y();
}

// One format to load. `bytes` builds its file only when the case runs, `size` is the expected
// picture size, and `tolerance` is the largest difference allowed in each colour channel, 0 for
// exact.
struct FormatCase {
    const char* name;
    std::function<QByteArray()> bytes;
    QSize size;
    // Expected colours at points of the picture; `exact` when the format is lossless.
    QList<std::pair<QPoint, QRgb>> colours;
    int tolerance = 0;
};

// Red top-left quadrant, blue bottom-right, the other two white. With an odd size the halves split
// at width / 2 and height / 2, rounded down.
QImage quadrants(QSize size) {
    QImage img(size, QImage::Format_RGB888);
    img.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (x < size.width() / 2 && y < size.height() / 2) img.setPixel(x, y, qRgb(255, 0, 0));
            if (x >= size.width() / 2 && y >= size.height() / 2)
                img.setPixel(x, y, qRgb(0, 0, 255));
        }
    return img;
}

// One probe at the centre of each quadrant. For 48 x 32 they are (12, 8) red, (36, 24) blue, and
// (36, 8) and (12, 24) white.
const QList<std::pair<QPoint, QRgb>> quadrantColours(QSize s) {
    const int w = s.width(), h = s.height();
    return {{QPoint(w / 4, h / 4), qRgb(255, 0, 0)},
            {QPoint(3 * w / 4, 3 * h / 4), qRgb(0, 0, 255)},
            {QPoint(3 * w / 4, h / 4), qRgb(255, 255, 255)},
            {QPoint(w / 4, 3 * h / 4), qRgb(255, 255, 255)}};
}

// Every promised format, detected by its bytes: the files are named "picture.dat".
TEST(LoadImage, EveryPromisedFormatLoadsWithItsSizeAndColours) {
    const QSize q(48, 32);
    // Fully transparent except a red top-left and a blue bottom-right pixel. The png case expects
    // its clear pixels to load as white.
    QImage transparent(20, 10, QImage::Format_ARGB32);
    transparent.fill(qRgba(0, 0, 0, 0));
    transparent.setPixel(0, 0, qRgba(255, 0, 0, 255));
    transparent.setPixel(19, 9, qRgba(0, 0, 255, 255));
    const QImage smallIcon = quadrants(QSize(16, 16));
    QImage bigIcon = quadrants(QSize(32, 24)).convertToFormat(QImage::Format_ARGB32);
    bigIcon.setPixel(31, 0, qRgba(0, 0, 0, 0));  // transparent: white after flattening

    const QList<FormatCase> cases = {
        {"bmp", [&] { return encoded(quadrants(q), "bmp"); }, q, quadrantColours(q)},
        {"dib (8-bit bmp)",
         [&] { return encoded(quadrants(q).convertToFormat(QImage::Format_Indexed8), "bmp"); }, q,
         quadrantColours(q)},
        {"png with alpha",
         [&] { return encoded(transparent, "png"); },
         QSize(20, 10),
         {{QPoint(0, 0), qRgb(255, 0, 0)},
          {QPoint(19, 9), qRgb(0, 0, 255)},
          {QPoint(5, 5), qRgb(255, 255, 255)}}},
        {"gif, first frame",
         [] {
             return test::flatGif(QSize(7, 5), {qRgb(0, 200, 0), qRgb(0, 0, 255)}, qRgb(255, 0, 0));
         },
         QSize(7, 5),
         {{QPoint(0, 0), qRgb(255, 0, 0)}, {QPoint(6, 4), qRgb(0, 200, 0)}}},
        {"jpeg", [&] { return test::jpegWithOrientation(quadrants(q), 0); }, q, quadrantColours(q),
         8},
        {"ico, largest image",
         [&] {
             // The largest image sits between two 16 x 16 ones, so its place in the file does not
             // decide the choice. The expected 32 x 24 size shows it was taken.
             return test::iconFile({smallIcon, bigIcon, smallIcon}, false);
         },
         QSize(32, 24),
         {{QPoint(4, 4), qRgb(255, 0, 0)},
          {QPoint(28, 20), qRgb(0, 0, 255)},
          {QPoint(31, 0), qRgb(255, 255, 255)}}},
        {"cur, largest image",
         [&] {
             // The same largest-image choice for the cursor container, here with the larger image
             // last.
             return test::iconFile({smallIcon, bigIcon}, true);
         },
         QSize(32, 24), quadrantColours(QSize(32, 24))},
        {"tiff", [&] { return encoded(quadrants(q), "tiff"); }, q, quadrantColours(q)},
        {"webp (lossless)", [&] { return encoded(quadrants(q), "webp", 100); }, q,
         quadrantColours(q)},
        {"wmf", [] { return test::quarterWmf(QSize(60, 40)); }, QSize(60, 40),
         quadrantColours(QSize(60, 40))},
        {"emf", [] { return test::quarterEmf(QSize(96, 48)); }, QSize(96, 48),
         quadrantColours(QSize(96, 48))},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("picture.dat"), c.bytes());
        LoadedImage loaded;
        // A thrown error is recorded and the loop moves on, so one broken format does not hide the
        // results of the rest.
        try {
            loaded = loadImage(path, kMargin);
        } catch (const AppError& e) {
            ADD_FAILURE() << "error " << e.number();
            continue;
        }
        EXPECT_EQ(loaded.imageSize, c.size);
        expectWhiteBorder(loaded);
        for (const auto& [p, colour] : c.colours) {
            const QRgb got = at(loaded.canvas, p.x(), p.y());
            // Each channel is compared on its own against the case's tolerance, which only the
            // jpeg case raises, to 8.
            const auto near = [&](int a, int b) { return std::abs(a - b) <= c.tolerance; };
            EXPECT_TRUE(near(qRed(got), qRed(colour)) && near(qGreen(got), qGreen(colour)) &&
                        near(qBlue(got), qBlue(colour)))
                << "at " << p.x() << "," << p.y() << ": got " << std::hex << got << " expected "
                << colour;
        }
    }
}

TEST(LoadImage, LosslessPixelsArriveExactly) {
    const QImage image = test::asymmetricImage(13, 7);
    // The picture fills the canvas's top-left 13 x 7. Copying just that region leaves the margin
    // out of the comparison.
    const LoadedImage loaded = decodeImage(encoded(image, "png"), kMargin);
    EXPECT_TRUE(imagesEqual(image, test::imageOf(loaded.canvas.view()).copy(0, 0, 13, 7)));
}

TEST(LoadImage, JpegExifOrientationTurnsThePictureUpright) {
    // Qt's own reader applies EXIF orientation too; both must agree for every value.
    const QImage image = test::asymmetricImage(24, 16);
    // Orientations 5 to 8 swap the axes, so the 24 x 16 picture loads as 16 x 24. Qt's
    // auto-transformed read is the reference, within 3 per channel.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray jpeg = test::jpegWithOrientation(image, orientation);
        EXPECT_EQ(jpegExifOrientation(jpeg), orientation);
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(true);
        const QImage expected = reader.read().convertToFormat(QImage::Format_RGB888);
        const LoadedImage loaded = decodeImage(jpeg, kMargin);
        ASSERT_EQ(loaded.imageSize, orientation >= 5 ? QSize(16, 24) : QSize(24, 16));
        expectWhiteBorder(loaded);
        EXPECT_TRUE(imagesClose(
            expected, test::imageOf(loaded.canvas.view()).copy(QRect(QPoint(), loaded.imageSize)),
            3));
    }
    // Files the helper builds for 0 and for 9 both read back as orientation 1, upright.
    EXPECT_EQ(jpegExifOrientation(test::jpegWithOrientation(image, 0)), 1);
    EXPECT_EQ(jpegExifOrientation(test::jpegWithOrientation(image, 9)), 1);
}

TEST(LoadImage, DamagedJpegIsInvalidNotAGreyPicture) {
    const QByteArray good = test::jpegWithOrientation(test::asymmetricImage(64, 48), 0);
    QByteArray corrupt = good;
    // Forty bytes from the middle are overwritten with 0x55, and the file keeps its length.
    for (qsizetype i = good.size() / 2; i < good.size() / 2 + 40; ++i) corrupt[i] = '\x55';
    // Four kinds of damage must each give 481, not a picture: the first half only, the last two
    // bytes cut, the overwritten scan, and just three bytes.
    EXPECT_EQ(loadErrorNumber(good.left(good.size() / 2)), 481) << "truncated";
    EXPECT_EQ(loadErrorNumber(good.left(good.size() - 2)), 481) << "no end marker";
    EXPECT_EQ(loadErrorNumber(corrupt), 481) << "corrupt scan";
    EXPECT_EQ(loadErrorNumber(good.left(3)), 481) << "signature only";
}

TEST(LoadImage, OtherFormatsAreInvalidPictureEvenWhenQtCouldReadThem) {
    QByteArray tga(18, '\0');  // uncompressed true-colour TGA, 2 x 1
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    tga += QByteArray("\x00\x00\xFF\xFF\x00\x00", 6);
    tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
    // Qt must read the fixture, so the refusal below comes from the loader's own choice of formats
    // and not from a broken file.
    ASSERT_FALSE(QImage::fromData(tga, "tga").isNull()) << "the fixture must be readable by Qt";
    const QByteArray icns = encoded(test::asymmetricImage(16, 16), "icns");
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    for (const auto& [name, bytes] : QList<std::pair<const char*, QByteArray>>{
             {"tga", tga}, {"icns", icns}, {"svg", svg}, {"text", "hello"}, {"empty", ""}}) {
        // Named .bmp so the extension points to a promised format while the content is none of
        // them.
        EXPECT_EQ(loadErrorNumber(bytes, QStringLiteral("x.bmp")), 481) << name;
    }
}

TEST(LoadImage, AFifoFailsAtOnceAndAMissingFileIs53) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("x.jpg"));
    // Creating the FIFO must succeed, or the check below would test an ordinary missing file
    // instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        loadImage(fifo, kMargin);  // would block forever if it waited for a writer
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    try {
        // A path that was never created must give 53, distinct from the FIFO's 75.
        loadImage(dir.filePath(QStringLiteral("gone.jpg")), kMargin);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

// Peak resident set size of this process so far, which on Linux is in kilobytes. Since it only
// rises, a difference shows only memory beyond the earlier peak.
long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(LoadImage, HugeHeadersAreRefusedBeforeAnyPixelMemory) {
    const long before = peakRssKb();
    EXPECT_EQ(loadErrorNumber(test::jpegHeaderOnly(QSize(60000, 60000))), 481);
    EXPECT_EQ(loadErrorNumber(test::pngHeaderOnly(QSize(60000, 60000))), 481);
    // A long, thin picture of 200000 x 800, which is 160 million pixels, must be refused as well
    // as a square one.
    EXPECT_EQ(loadErrorNumber(test::pngHeaderOnly(QSize(200000, 800))), 481);
    // Just over the limit once the shadow margin is added.
    EXPECT_EQ(loadErrorNumber(test::jpegHeaderOnly(QSize(12330, 12330))), 481);
    // 64 * 1024 KB is 64 MB, far below the roughly 10.8 GB a 60000 x 60000 canvas would take at
    // three bytes a pixel.
    EXPECT_LT(peakRssKb() - before, 64 * 1024) << "memory grew while refusing";
}

TEST(RenderMetafile, SizeIsClampedToTheCanvasLimitKeepingItsShape) {
    // Asked for margin 10 and at most 20000 canvas pixels, a 600 x 400 metafile must shrink and
    // keep its 1.5 ratio. For example, a 150 x 100 picture makes a 160 x 110 canvas of 17600
    // pixels.
    const MetafileRaster r =
        renderMetafile(test::quarterWmf(QSize(600, 400)), MetafileKind::Wmf, 10, 20000);
    EXPECT_LE(qint64(r.canvas.size().width()) * r.canvas.size().height(), 20000);
    EXPECT_EQ(r.canvas.size(), r.imageSize + QSize(10, 10));
    EXPECT_NEAR(double(r.imageSize.width()) / r.imageSize.height(), 1.5, 0.05);
    EXPECT_GT(r.imageSize.width(), 100);
    // The top-left quarter of the shrunk picture is still red, so the content was drawn at the
    // smaller size.
    EXPECT_EQ(at(r.canvas, r.imageSize.width() / 4, r.imageSize.height() / 4), 0xFF0000u);
}

TEST(RenderMetafile, DamagedOrHostileMetafilesFailAlone) {
    const QByteArray wmf = test::quarterWmf(QSize(60, 40));
    const QByteArray emf = test::quarterEmf(QSize(96, 48));
    // The first 40 bytes of a valid WMF, followed by 4000 pseudo-random bytes: the top byte of
    // each step of a linear congruential generator seeded with 7, so every run feeds the same
    // garbage.
    QByteArray garbageRecords = wmf.left(40);
    quint32 seed = 7;
    for (int i = 0; i < 4000; ++i)
        garbageRecords += char((seed = seed * 1664525 + 1013904223) >> 24);
    QByteArray badEmfFrame = emf;
    badEmfFrame[32] = '\x7F';  // a frame hundreds of km wide: clamped, not refused
    // Each damaged input either fails with 481 or yields a whole canvas. Any other error number
    // fails the test.
    for (const auto& [name, bytes] :
         QList<std::pair<const char*, QByteArray>>{{"wmf header only", wmf.left(22 + 18)},
                                                   {"wmf garbage records", garbageRecords},
                                                   {"emf truncated", emf.left(100)},
                                                   {"emf header only", emf.left(88)}}) {
        SCOPED_TRACE(name);
        try {
            const LoadedImage loaded = decodeImage(bytes, kMargin);
            // A parser may draw what it understood; then it is still a whole, white-bordered
            // canvas.
            expectWhiteBorder(loaded);
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 481);
        }
    }
    // And the next file still loads.
    EXPECT_EQ(decodeImage(emf, kMargin).imageSize, QSize(96, 48));
}

// Runs penumbrix-cli on `file` with QT_IMAGEIO_MAXALLOC set to `maxAlloc` (unset when empty);
// returns its standard error, and whether it wrote the output.
std::pair<QString, bool> runCli(const QString& file, const QByteArray& maxAlloc) {
    QTemporaryDir out, config;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh, empty config directory keeps the user's settings out of the run.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // The variable is removed first so an inherited value cannot leak into the unset case.
    env.remove(QStringLiteral("QT_IMAGEIO_MAXALLOC"));
    if (!maxAlloc.isEmpty()) env.insert(QStringLiteral("QT_IMAGEIO_MAXALLOC"), maxAlloc);
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(PENUMBRIX_BIN_DIR "/penumbrix-cli"),
              {QStringLiteral("--width"), QStringLiteral("5"), QStringLiteral("--format"),
               QStringLiteral("bmp"), QStringLiteral("--output"), out.path(), file});
    // Waits up to 120000 ms, two minutes, for the 6000 x 6000 decode to finish.
    cli.waitForFinished(120000);
    // Success is judged by the output file, named from the input's base name: big.png should give
    // big-shadowed.bmp in the output directory.
    const QString base = QFileInfo(file).completeBaseName();
    return {QString::fromLocal8Bit(cli.readAllStandardError()),
            QFileInfo::exists(out.filePath(base + QStringLiteral("-shadowed.bmp")))};
}

TEST(LoadImage, LargePhotoLoadsWhateverQtsLimitSays) {
    QTemporaryDir dir;
    // 6000 x 6000 would decode to 144 MB in Qt, above its default limit of 128 MB; PNG is
    // decoded by libpng, so neither that limit nor a lower one from the environment applies.
    QImage big(6000, 6000, QImage::Format_RGB32);
    // One flat colour at compression 9 keeps the file small while its decoded size stays large.
    big.fill(qRgb(10, 120, 200));
    const QString png = dir.filePath(QStringLiteral("big.png"));
    QImageWriter writer(png, "png");
    writer.setCompression(9);
    ASSERT_TRUE(writer.write(big));
    // Releases the 144 MB image before the command-line runs start.
    big = QImage();

    // Runs once with the variable unset and once with a low value of 16. Both runs must still
    // write the output.
    for (const QByteArray& maxAlloc : {QByteArray(), QByteArray("16")}) {
        const auto [err, written] = runCli(png, maxAlloc);
        EXPECT_TRUE(written) << maxAlloc.constData() << ": " << err.toStdString();
    }

    // A raised Qt limit does not lift the program's own.
    const QString huge =
        writeFile(dir, QStringLiteral("huge.png"), test::pngHeaderOnly(QSize(60000, 60000)));
    // Even with Qt's limit raised to 100000, the 60000 x 60000 header must be refused, with the
    // exact error line naming the file.
    const auto [hugeErr, hugeWritten] = runCli(huge, "100000");
    EXPECT_FALSE(hugeWritten);
    EXPECT_TRUE(hugeErr.contains(huge + QStringLiteral(": Invalid picture (error 481)\n")))
        << hugeErr.toStdString();
}

}  // namespace
}  // namespace penumbrix

namespace penumbrix {
namespace {

// Colours that have no name of their own must survive the metafile bridge unrounded.
TEST(LoadImage, MetafileColoursArriveExactly) {
    // Margin 0 makes the canvas the size of the picture, so the probe coordinates need no offset.
    const LoadedImage loaded =
        loadImage(QStringLiteral(PENUMBRIX_BIN_DIR "/Samples/sailboat.wmf"), 0);
    ASSERT_EQ(loaded.imageSize, QSize(320, 240));
    // Four probe points whose colours must match exactly, with no tolerance.
    const struct {
        int x, y;
        QRgb colour;
    } probes[] = {{10, 10, qRgb(250, 214, 165)},
                  {10, 200, qRgb(40, 84, 130)},
                  {150, 140, qRgb(250, 248, 240)},
                  {100, 120, qRgb(232, 90, 70)}};
    const QImage canvas = test::imageOf(loaded.canvas.view());
    for (const auto& p : probes) EXPECT_EQ(canvas.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

}  // namespace
}  // namespace penumbrix
