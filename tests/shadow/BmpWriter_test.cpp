// SPDX-License-Identifier: MIT
#include "shadow/BmpWriter.h"

#include "shadow/OutputWriter.h"
#include "support/ImageCompare.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

TEST(BmpWriter, WritesExact24BitPixelsForEveryRowPadding) {
    // At 3 bytes a pixel, these widths give rows of 3, 6, 9, 12, 15 and 51 bytes, which need 1, 2,
    // 3, 0, 1 and 1 padding bytes.
    for (int w : {1, 2, 3, 4, 5, 17}) {
        const QImage src = test::asymmetricImage(w, 3);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeBmp(src, buf));
        const QByteArray bytes = buf.data();
        // Row bytes rounded up to a multiple of 4; for w = 5: (15 + 3) & ~3 = 16.
        const int stride = (w * 3 + 3) & ~3;
        // 54 is the 14-byte file header plus the 40-byte info header, with no palette between them
        // and the pixels.
        ASSERT_EQ(bytes.size(), 54 + stride * 3) << w;
        EXPECT_EQ(bytes[28], 24);  // bits per pixel
        // Bottom-up, blue first: the first stored pixel is the bottom-left one.
        const QRgb bottomLeft = src.pixel(0, 2);
        EXPECT_EQ(static_cast<uchar>(bytes[54]), qBlue(bottomLeft));
        // Byte 56 is the third byte of the first stored pixel, which holds red.
        EXPECT_EQ(static_cast<uchar>(bytes[56]), qRed(bottomLeft));
        const QImage back = QImage::fromData(bytes, "BMP");
        EXPECT_TRUE(test::imagesEqual(src, back.convertToFormat(QImage::Format_RGB888))) << w;
    }
}

TEST(SaveBmp, ReplacesAnExistingFileAndFailsCleanly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x-shadowed.bmp"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    const QImage img = test::asymmetricImage(7, 5);
    // The file that already holds "old contents" must be replaced by a readable BMP of `img`.
    saveBmp(img, path);
    EXPECT_TRUE(test::imagesEqual(img, QImage(path).convertToFormat(QImage::Format_RGB888)));

    try {
        saveBmp(img, dir.filePath(QStringLiteral("missing/y.bmp")));
        FAIL() << "no error for a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kPathNotFound);
    }
    // Only the first file remains, so the failed save leaves no partial or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("x-shadowed.bmp")});
}

}  // namespace
}  // namespace penumbrix
