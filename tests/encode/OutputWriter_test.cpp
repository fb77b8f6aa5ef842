// SPDX-License-Identifier: MIT
#include "encode/OutputWriter.h"

#include "core/AppError.h"
#include "encode/OutputFormat.h"
#include "metadata/JpegMetadata.h"
#include "support/FileHelpers.h"
#include "support/ImageCompare.h"
#include "support/MetaFixtures.h"
#include "support/PixelsImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace penumbrix {
namespace {

using test::FileSizeLimit;
using test::readAll;
using test::writeAll;

// The save must make no file beside the one it names. Listing the folder afterwards shows that a
// successful save leaves no temporary file behind.
TEST(SaveJpg, WritesTheImageAtItsSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a-shadowed.jpg"));
    const QImage image = test::asymmetricImage(41, 29);
    saveJpg(test::pixelsOf(image), path, 85);
    const QImage back(path, "JPEG");
    EXPECT_EQ(back.size(), QSize(41, 29));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("a-shadowed.jpg")});
}

TEST(SaveJpg, MissingFolderIsError5Status7AndCreatesNothing) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("gone"));
    try {
        // The parent folder "gone" never existed, so the file cannot be created.
        saveJpg(test::pixelsOf(test::asymmetricImage(8, 8)), folder + QStringLiteral("/x.jpg"), 85);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 5);
        // The description carries the encoder's status after "Error:". Status 7 is what writeJpeg
        // reports when its sink cannot be written.
        EXPECT_EQ(e.description(), QStringLiteral("Cannot save the image. GDI+ Error:7"));
    }
    // The save does not create missing folders. The empty listing, counting hidden and system
    // entries, shows that nothing at all was written into the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(
        QDir(dir.path())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(SaveJpg, InvalidQualityIsStatus2AndKeepsTheEarlierFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.jpg"));
    writeAll(path, "earlier");
    try {
        // A quality of 255 is outside 0..100, so the encoder refuses it with status 2 and the save
        // raises error 5.
        saveJpg(test::pixelsOf(test::asymmetricImage(8, 8)), path, 255);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("Error:2")));
    }
    EXPECT_EQ(readAll(path), QByteArray("earlier"));
}

TEST(SaveJpg, ReplacesAnExistingOutput) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.jpg"));
    writeAll(path, QByteArray(100000, 'z'));  // longer than the new file: no tail may survive
    saveJpg(test::pixelsOf(test::asymmetricImage(16, 9)), path, 85);
    const QByteArray bytes = readAll(path);
    EXPECT_LT(bytes.size(), 100000);
    // The new file ends with the JPEG end-of-image marker and is shorter than the old one. So the
    // old bytes were not written over in place.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\xFF\xD9", 2)));
    EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(16, 9));
}

// Small outputs sit in a write buffer until the file is committed; a disk that fills up at that
// last moment must still fail the save, not leave a truncated picture in place of the old one.
// A noisy picture's JPEG is larger than the buffer and goes out in writes of its own, which
// must fail the save alike.
TEST(SaveOutput, ADiskFullAtTheLastFlushKeepsTheEarlierOutput) {
    const QImage image = test::asymmetricImage(48, 40);
    // Each byte is the top eight bits of the next state of a linear congruential sequence. Such
    // bytes compress badly, so this picture's JPEG is large.
    QImage noisy(480, 360, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width() * 3; ++x)
            noisy.scanLine(y)[x] = uchar((seed = seed * 1103515245u + 12345u) >> 24);
    PictureMeta meta;
    // A 2000-point ICC curve together with camera Exif makes the metadata segments more than 8000
    // bytes long. The assertion below keeps that precondition.
    meta.iccProfile = test::iccProfile({.curvePoints = 2000});
    meta.exif = test::cameraExif({});
    const QByteArray segments = jpegMetadata(meta, image.size()).segments;
    ASSERT_GT(segments.size(), 8000);
    // Each case pairs a save with the error number it must raise. BMP, PNG and WebP expect
    // err::kPathFileAccess, and every JPEG variant expects err::kInvalidCall.
    const struct {
        const char* name;
        std::function<void(const QString&)> save;
        int expectedNumber;
    } cases[] = {
        {"x.bmp", [&](const QString& p) { saveBmp(test::pixelsOf(image), p); },
         err::kPathFileAccess},
        {"x.jpg", [&](const QString& p) { saveJpg(test::pixelsOf(image), p, 85); },
         err::kInvalidCall},
        {"x.jpg", [&](const QString& p) { saveJpg(test::pixelsOf(image), p, 85, segments); },
         err::kInvalidCall},
        {"x.jpg", [&](const QString& p) { saveJpg(test::pixelsOf(noisy), p, 85); },
         err::kInvalidCall},
        {"x.png", [&](const QString& p) { kPngOutput.save(test::pixelsOf(image), meta, p); },
         err::kPathFileAccess},
        {"x.webp", [&](const QString& p) { kWebpOutput.save(test::pixelsOf(image), meta, p); },
         err::kPathFileAccess},
    };
    for (const auto& c : cases) {
        // Every case runs under three file size limits, in bytes. A limit of 0 allows no bytes at
        // all; 60 and 700 let a first part of the file out before a write fails.
        for (rlim_t limit : {rlim_t(0), rlim_t(60), rlim_t(700)}) {
            SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(limit));
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromLatin1(c.name));
            writeAll(path, "earlier output");
            // The number stays 0 when no exception is thrown, so a save that wrongly succeeds
            // fails the check below.
            int number = 0;
            try {
                // The limit object lives only inside the try block. It is gone before the checks
                // below read the file back.
                const FileSizeLimit full(limit);
                c.save(path);
            } catch (const AppError& e) {
                number = e.number();
            }
            EXPECT_EQ(number, c.expectedNumber);
            EXPECT_EQ(readAll(path), QByteArray("earlier output"));
            // Only the target may remain, so a leftover hidden file from the failed save counts as
            // a failure too.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QString::fromLatin1(c.name)});
        }
    }
}

// A writer may take the pixels' memory over (WebP's luma plane does); save gives it a copy, so
// the caller's picture stays as it was, and the file is the picture's.
TEST(SaveOutput, LeavesTheCallersPixelsAsTheyWere) {
    const QImage original = test::asymmetricImage(40, 30);
    for (const OutputFormat* format : outputFormats()) {
        SCOPED_TRACE(format->extension);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.") + QLatin1String(format->extension));
        // The writer gets a copy of the original. Comparing that copy with the original afterwards
        // shows whether the writer changed the caller's pixels.
        QImage image = original.copy();
        // The empty braces give the writer no metadata, so the test looks at pixels only.
        format->save(test::pixelsOf(image), {}, path);
        EXPECT_TRUE(test::imagesEqual(original, image));
        const QImage back = QImage(path).convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(back.size(), original.size());
        // Only the two formats named here are compared pixel for pixel. The other formats are
        // checked only for their size.
        if (format == &kBmpOutput || format == &kPngOutput) {  // the lossless ones
            EXPECT_TRUE(test::imagesEqual(original, back));
        }
    }
}

TEST(SaveJpg, AFailedWriteKeepsTheEarlierOutputAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.jpg"));
    writeAll(path, "earlier output");
    // Noise compresses badly, so the file outgrows the limit.
    QImage noise(300, 300, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 900; ++x)
            noise.scanLine(y)[x] = (seed = seed * 1103515245 + 12345) >> 24;
    try {
        // The limit is 4096 bytes, so the save fails partway through the noisy picture's file.
        const FileSizeLimit limit(4096);
        saveJpg(test::pixelsOf(noise), path, 85);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 5);
        // The status is at the end of the description; 7 is the encoder's cannot-write status.
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(":7")))
            << e.description().toStdString();
    }
    EXPECT_EQ(readAll(path), QByteArray("earlier output"));
    // The hidden entries are listed too, so a temporary file from the failed write would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("x.jpg")});
}

}  // namespace
}  // namespace penumbrix

namespace penumbrix {
namespace {

// Replacing an output keeps what the folder had arranged: the earlier file's permissions, a
// link (its target is what gets replaced); a folder or a file closed to writing is refused and
// left as it was.
TEST(SaveOutput, ReplacesAsASaveFileWould) {
    const QImage image = test::asymmetricImage(12, 10);
    // The same steps run once for the BMP saver and once for the JPEG saver, each time in a new
    // folder.
    const std::function<void(const QString&)> savers[] = {
        [&](const QString& p) { saveBmp(test::pixelsOf(image), p); },
        [&](const QString& p) { saveJpg(test::pixelsOf(image), p, 85); }};
    for (const auto& save : savers) {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.out"));
        test::writeAll(kept, "earlier");
        // The file is set to 0640 before the save, and the check below proves the replaced file
        // still has 0640.
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
        save(kept);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_FALSE(QImage(kept).isNull());

        // With umask 022, a new file gets 0666 & ~022 = 0644. The earlier mask is restored right
        // after this one save, so the rest of the test is not affected.
        const mode_t mask = ::umask(022);
        const QString fresh = dir.filePath(QStringLiteral("fresh.out"));
        save(fresh);
        ::umask(mask);
        ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);

        const QString target = dir.filePath(QStringLiteral("elsewhere/target.out"));
        test::writeAll(target, "earlier");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
        const QString link = dir.filePath(QStringLiteral("link.out"));
        // The link's path is relative to the folder. Saving through it must write the target in
        // "elsewhere" and leave the link in place, still a link.
        ASSERT_EQ(::symlink("elsewhere/target.out", QFile::encodeName(link).constData()), 0);
        save(link);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(QImage(target).isNull());
        // The permissions kept are the file's, not the link's.
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);

        const QString folder = dir.filePath(QStringLiteral("folder.out"));
        ASSERT_TRUE(QDir().mkdir(folder));
        // A directory at the output path makes the save throw, and the directory is neither
        // removed nor replaced.
        EXPECT_THROW(save(folder), AppError);
        EXPECT_TRUE(QFileInfo(folder).isDir());

        if (::geteuid() != 0) {  // root writes to anything
            const QString locked = dir.filePath(QStringLiteral("locked.out"));
            test::writeAll(locked, "earlier");
            // With mode 0444 the file is read-only for this process, so the save must be refused
            // and the old bytes kept.
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
            EXPECT_THROW(save(locked), AppError);
            EXPECT_EQ(readAll(locked), QByteArray("earlier"));
        }
        // Nothing is left beside the outputs.
        QStringList expected{"fresh.out", "kept.out", "link.out"};
        if (::geteuid() != 0) expected << "locked.out";
        // The list is in alphabetical order, QDir's default sort. The "folder.out" directory is
        // left out by QDir::Files, and "target.out" lies in the subfolder, so neither is listed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
    }
}

}  // namespace
}  // namespace penumbrix
