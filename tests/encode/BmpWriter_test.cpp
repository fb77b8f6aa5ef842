// SPDX-License-Identifier: MIT
#include "encode/BmpWriter.h"

#include "encode/OutputWriter.h"
#include "support/ImageCompare.h"
#include "support/PixelsImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace penumbrix {
namespace {

// Widths 1 to 4 give row padding of one, two, three and zero bytes (3, 6, 9 and 12 pixel bytes),
// and 5 and 17 repeat a padding of one at larger widths.
TEST(BmpWriter, WritesExact24BitPixelsForEveryRowPadding) {
    for (int w : {1, 2, 3, 4, 5, 17}) {
        const QImage src = test::asymmetricImage(w, 3);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeBmp(test::pixelsOf(src), buf));
        const QByteArray bytes = buf.data();
        // Rounds the row's w * 3 bytes up to a multiple of four by adding 3 and clearing the two
        // low bits; for w = 5, 15 + 3 = 18 becomes 16.
        const int stride = (w * 3 + 3) & ~3;
        // 54 bytes of headers, the 14-byte file header and the 40-byte info header, then three
        // padded rows.
        ASSERT_EQ(bytes.size(), 54 + stride * 3) << w;
        // Offset 28 is the bit count: 14 bytes of file header, then the info header's size, width
        // and height of four bytes each and its two-byte plane count.
        EXPECT_EQ(bytes[28], 24);  // bits per pixel
        // Bottom-up, blue first: the first stored pixel is the bottom-left one.
        const QRgb bottomLeft = src.pixel(0, 2);
        // Byte 54 is the first pixel's blue and byte 56 its red.
        EXPECT_EQ(static_cast<uchar>(bytes[54]), qBlue(bottomLeft));
        EXPECT_EQ(static_cast<uchar>(bytes[56]), qRed(bottomLeft));
        // Qt's BMP reader reads the bytes back, converted to RGB888 before the comparison.
        const QImage back = QImage::fromData(bytes, "BMP");
        EXPECT_TRUE(test::imagesEqual(src, back.convertToFormat(QImage::Format_RGB888))) << w;
    }
}

// The file written out field by field: little-endian header, rows bottom-up, blue first, each
// padded with zeros to four bytes.
QByteArray referenceBmp(const QImage& image) {
    // Each field is written with le, lowest byte first, so the test does not depend on the
    // writer's own header code.
    const int w = image.width(), h = image.height();
    const int stride = (w * 3 + 3) & ~3;
    QByteArray b;
    const auto le = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    b.append("BM");
    // Total file size, then four reserved zero bytes, then the offset of the pixels.
    le(54 + stride * h, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    // A positive height is what marks the rows as stored bottom-up.
    le(w, 4);
    le(h, 4);
    le(1, 2);
    le(24, 2);
    // No compression, then the pixel bytes including padding.
    le(0, 4);
    le(stride * h, 4);
    // The two resolution fields, in pixels per metre, which the writer must match byte for byte.
    le(3780, 4);
    le(3780, 4);
    // No palette: zero colours used and zero important.
    le(0, 4);
    le(0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            b.append(static_cast<char>(qBlue(c)))
                .append(static_cast<char>(qGreen(c)))
                .append(static_cast<char>(qRed(c)));
        }
        // Pads each row with stride - 3 * w zeros; w = 5 gives 16 - 15 = 1 byte.
        b.append(QByteArray(stride - 3 * w, '\0'));
    }
    return b;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because a failed ASSERT returns from the function and so
// cannot be used in one that returns a value.
QByteArray bmpOf(const QImage& image) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeBmp(test::pixelsOf(image), buf));
    return buf.data();
}

TEST(BmpWriter, EveryByteAsTheFormatLaysItOutAfterAnyEarlierPicture) {
    // Widths of every padding and across a vector's width; each file is written after a
    // larger one of random bytes, so that nothing left in the kept buffer may show through.
    QImage large(301, 40, QImage::Format_RGB888);
    // Fills whole scan lines, padding bytes included, so that stale bytes in the writer's buffer
    // would differ from zeros.
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.bytesPerLine(); ++x)
            large.scanLine(y)[x] = static_cast<uchar>((x * 151 + y * 89) ^ 0xA7);
    for (const int w : {1, 2, 3, 4, 5, 6, 7, 8, 31, 33, 64, 65, 301}) {
        for (const int h : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            EXPECT_EQ(bmpOf(large), referenceBmp(large));
            const QImage src = test::asymmetricImage(w, h);
            EXPECT_EQ(bmpOf(src), referenceBmp(src));
            // The left part of a wider picture, rows further apart than its width needs, as
            // the canvas hands its picture over.
            const QImage wide = test::asymmetricImage(w + 5, h);
            // The view is built over wide's bits without copying them, so wide must stay alive
            // while view is written; its rows are wide.bytesPerLine() apart.
            const QImage view(wide.constBits(), w, h, wide.bytesPerLine(), QImage::Format_RGB888);
            EXPECT_EQ(bmpOf(view), referenceBmp(view));
        }
    }
}

TEST(BmpWriter, TwoThreadsAtOnceWriteWhatOneWrites) {
    const QImage pictures[] = {test::asymmetricImage(640, 480), test::asymmetricImage(5, 3),
                               test::asymmetricImage(1001, 700)};
    QList<QByteArray> expected;
    // The reference files are made before the threads start, so only writeBmp runs concurrently.
    for (const QImage& picture : pictures) expected.append(referenceBmp(picture));
    // Atomic, as both threads may count a mismatch at once.
    std::atomic<int> mismatches = 0;
    const auto work = [&] {
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < 3; ++i) {
                QBuffer buf;
                buf.open(QIODevice::WriteOnly);
                // Each thread has its own buffer, so a mismatch can only come from what writeBmp
                // shares between calls.
                if (!writeBmp(test::pixelsOf(pictures[i]), buf) || buf.data() != expected[i])
                    ++mismatches;
            }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(BmpWriter, AFailingSinkIsFalse) {
    QBuffer closed;  // never opened: every write fails
    // Failure shows as a false return here, not as an exception.
    EXPECT_FALSE(writeBmp(test::pixelsOf(test::asymmetricImage(8, 8)), closed));
}

TEST(SaveBmp, ReplacesAnExistingFileAndFailsCleanly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x-shadowed.bmp"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    const QImage img = test::asymmetricImage(7, 5);
    // The old, shorter contents must be replaced entirely for the file to read back as the
    // picture.
    saveBmp(test::pixelsOf(img), path);
    EXPECT_TRUE(test::imagesEqual(img, QImage(path).convertToFormat(QImage::Format_RGB888)));

    // A path in a folder that does not exist throws AppError with kPathNotFound.
    try {
        saveBmp(test::pixelsOf(img), dir.filePath(QStringLiteral("missing/y.bmp")));
        FAIL() << "no error for a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kPathNotFound);
    }
    // The listing shows only the first file, so the failed save left no partial or temporary file
    // in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("x-shadowed.bmp")});
}

}  // namespace
}  // namespace penumbrix
