// SPDX-License-Identifier: MIT
// The loader's memory on files that lie about their size: a large file that is no picture is
// not read, and a small file claiming a large picture is refused before pixel memory is taken.
#include "decode/ImageLoader.h"

#include "core/AppError.h"
#include "support/BmpFixtures.h"
#include "support/GifFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace penumbrix::test {
namespace {

constexpr int kMargin = 14;

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int loadError(const QString& path) {
    try {
        loadImage(path, kMargin);
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("picture.dat"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

TEST(LoaderLimits, ALargeFileThatIsNoPictureCostsNoLargeRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.jpg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_GT(f.write("certainly not a picture"), 0);
        ASSERT_TRUE(f.resize(qint64(500) << 20));  // sparse: no disk, no memory
    }
    const long before = peakRssKb();
    EXPECT_EQ(loadError(path), err::kInvalidPicture);
    EXPECT_LT(peakRssKb() - before, 100 * 1024) << "kB more at peak";
}

QByteArray withLe32(QByteArray bytes, qsizetype at, quint32 value) {
    qToLittleEndian<quint32>(value, bytes.data() + at);
    return bytes;
}

TEST(LoaderLimits, SmallFilesClaimingLargePicturesAreRefusedBeforePixelMemory) {
    BmpSpec truecolour;
    truecolour.size = QSize(50, 2);
    truecolour.pixel = [](int x, int y) { return quint32(x * 1000 + y); };
    BmpSpec rle8;
    rle8.bpp = 8;
    rle8.compression = 1;
    rle8.size = QSize(5000, 10000);
    rle8.palette = {qRgb(1, 2, 3)};
    rle8.rle = QByteArray("\x00\x01", 2);
    GifSpec gif;
    gif.screen = QSize(12000, 12000);
    gif.palette = {qRgb(1, 2, 3), qRgb(4, 5, 6)};
    gif.frames.append(
        GifFrame{QPoint(), QSize(12000, 12000), false, {}, -1, [](int, int) { return 1; }, 3});
    BmpSpec iconImage = truecolour;
    iconImage.bpp = 32;
    const QByteArray icon = iconBitmap(iconImage, [](int, int) { return false; });

    // Each claims tens of megapixels, all within the canvas limit, from a few hundred bytes.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"bmp of a million rows", withLe32(bmpFile(truecolour), 22, 1'000'000)},
        {"rle8 bmp of fifty megapixels", bmpFile(rle8)},
        {"gif of 144 megapixels", gifFile(gif)},
        {"icon bitmap of 7000 x 7000",
         iconFile({withLe32(withLe32(icon, 4, 7000), 8, 14000)}, {QSize(0, 0)}, false)},
    };
    const long before = peakRssKb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        EXPECT_EQ(loadError(writeFile(dir, c.bytes)), err::kInvalidPicture);
    }
    EXPECT_LT(peakRssKb() - before, 64 * 1024) << "kB more at peak";
}

}  // namespace
}  // namespace penumbrix::test
