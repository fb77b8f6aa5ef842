// SPDX-License-Identifier: MIT
#include "metadata/JpegMetadata.h"

#include "encode/OutputFormat.h"
#include "metadata/ExifOrientation.h"
#include "support/FileHelpers.h"
#include "support/ImageCompare.h"
#include "support/MetaFixtures.h"
#include "support/PixelsImage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace penumbrix {
namespace {

using test::IccSpec;

// The marker segments of a JPEG file up to its first scan, in file order.
struct Segment {
    unsigned char marker;
    QByteArray body;  // without marker and length
};

// Each segment is 0xFF, a marker byte and a big-endian length that counts its own two bytes; FF E0
// 00 10 gives a 14-byte body and a next segment at i + 18.
QList<Segment> segmentsOf(const QByteArray& jpeg) {
    QList<Segment> out;
    const auto* p = reinterpret_cast<const uchar*>(jpeg.constData());
    // Without the start-of-image marker FF D8 the list is empty.
    if (jpeg.size() < 2 || p[0] != 0xFF || p[1] != 0xD8) return out;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        const qsizetype len = (p[i + 2] << 8) | p[i + 3];
        out.append({marker, jpeg.mid(i + 4, len - 2)});
        // Stops at start of scan (0xDA), which is still listed: entropy-coded data follows, with
        // no segment lengths to walk.
        if (marker == 0xDA) break;
        i += 2 + len;
    }
    return out;
}

// The file without its APP1 and APP2 segments.
QByteArray withoutMetadata(const QByteArray& jpeg) {
    // Keeps FF D8, then copies every segment but APP1 and APP2, and from the start of scan on
    // copies the rest unchanged.
    QByteArray out = jpeg.left(2);
    const auto* p = reinterpret_cast<const uchar*>(jpeg.constData());
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && p[i] == 0xFF && p[i + 1] != 0xDA) {
        const qsizetype len = (p[i + 2] << 8) | p[i + 3];
        if (p[i + 1] != 0xE1 && p[i + 1] != 0xE2) out.append(jpeg.mid(i, 2 + len));
        i += 2 + len;
    }
    out.append(jpeg.mid(i));
    return out;
}

// The ICC profile put back together from the APP2 segments, checking their numbering.
QByteArray iccFromSegments(const QList<Segment>& segments) {
    QList<QByteArray> parts;
    int count = -1;
    for (const Segment& s : segments) {
        // An ICC segment's body is the 12-byte ICC_PROFILE identifier, a 1-based sequence number,
        // the total count, then the profile's bytes from offset 14.
        if (s.marker != 0xE2 || !s.body.startsWith(QByteArray("ICC_PROFILE\0", 12))) continue;
        const int seq = static_cast<uchar>(s.body[12]);
        const int n = static_cast<uchar>(s.body[13]);
        EXPECT_TRUE(count == -1 || count == n) << "segments disagree on their count";
        count = n;
        // Sequence numbers must run 1, 2, 3 in file order, so a chunk out of order fails here.
        EXPECT_EQ(seq, parts.size() + 1) << "segments out of order";
        EXPECT_LE(s.body.size() - 14, kIccChunkBytes);
        parts.append(s.body.mid(14));
    }
    // With no ICC segment at all, count stays -1 and the result is empty.
    if (count != -1) {
        EXPECT_EQ(count, parts.size());
    }
    QByteArray whole;
    for (const QByteArray& p : parts) whole.append(p);
    return whole;
}

QByteArray writeJpegOutput(const QImage& image, const PictureMeta& meta) {
    QTemporaryDir dir;
    // The temporary folder is removed on return, after readAll has taken the bytes.
    const QString path = dir.filePath(QStringLiteral("x-shadowed.jpg"));
    kJpegOutput.save(test::pixelsOf(image), meta, path);
    return test::readAll(path);
}

TEST(IccFate, OnlyRgbImageProfilesWithinTheSegmentLimitAreCarried) {
    const struct {
        const char* name;
        QByteArray profile;
        IccFate fate;
    } cases[] = {
        {"none", QByteArray(), IccFate::None},
        {"display", test::iccProfile(), IccFate::Embedded},
        {"input", test::iccProfile({.deviceClass = "scnr"}), IccFate::Embedded},
        {"colourSpace", test::iccProfile({.deviceClass = "spac"}), IccFate::Embedded},
        {"gray", test::iccProfile({.colourSpace = "GRAY"}), IccFate::NotRgb},
        {"cmyk", test::iccProfile({.deviceClass = "prtr", .colourSpace = "CMYK"}), IccFate::NotRgb},
        {"deviceLink", test::iccProfile({.deviceClass = "link"}), IccFate::NotRgb},
        {"notAProfile", QByteArray(600, 'x'), IccFate::NotRgb},
        {"headerCut", test::iccProfile().left(100), IccFate::NotRgb},
        {"exactlyAtTheLimit",
         test::iccProfile() +
             QByteArray(kIccChunkBytes * kMaxIccChunks - test::iccProfile().size(), '\0'),
         IccFate::Embedded},
        {"overTheLimit",
         test::iccProfile() +
             QByteArray(kIccChunkBytes * kMaxIccChunks - test::iccProfile().size() + 1, '\0'),
         IccFate::TooLarge},
    };
    // Checks the fate alone, then that jpegMetadata for a 10x10 picture reaches the same fate and
    // carries the profile only when it is embedded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iccFateFor(c.profile), c.fate);
        PictureMeta meta;
        meta.iccProfile = c.profile;
        const JpegMetadata carried = jpegMetadata(meta, {10, 10});
        EXPECT_EQ(carried.icc, c.fate);
        // Prefixing FF D8 lets segmentsOf parse the segments alone; with no start of scan it stops
        // at their end.
        EXPECT_EQ(iccFromSegments(segmentsOf(QByteArray("\xFF\xD8", 2) + carried.segments)),
                  c.fate == IccFate::Embedded ? c.profile : QByteArray());
    }
}

// The written file carries the profile byte for byte where colour-managed readers find it, the
// EXIF right after the JFIF header, and otherwise the very bytes of a file without metadata.
TEST(JpegOutputMetadata, ProfileAndExifRideAlongAndThePixelsAreUntouched) {
    const QImage image = test::asymmetricImage(37, 23);
    // The file without metadata, whose bytes every case must keep outside APP1 and APP2.
    const QByteArray plain = writeJpegOutput(image, {});
    const struct {
        const char* name;
        QByteArray icc;
        QByteArray exif;
        // How many APP2 segments the profile should take, right after the EXIF if there is one.
        int iccSegments;
    } cases[] = {
        {"wideGamutProfile", test::iccProfile(), QByteArray(), 1},
        {"profileOverSeveralSegments", test::iccProfile({.curvePoints = 40000}), QByteArray(), 4},
        {"profileFillingOneSegment",
         test::iccProfile() + QByteArray(kIccChunkBytes - test::iccProfile().size(), '\0'),
         QByteArray(), 1},
        {"exifOnly", QByteArray(), test::cameraExif({}), 0},
        {"both", test::iccProfile(), test::cameraExif({.bigEndian = true}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureMeta meta;
        meta.iccProfile = c.icc;
        meta.exif = c.exif;
        const QByteArray jpeg = writeJpegOutput(image, meta);
        const QList<Segment> segments = segmentsOf(jpeg);
        ASSERT_GE(segments.size(), 2);
        EXPECT_EQ(segments[0].marker, 0xE0);
        EXPECT_TRUE(segments[0].body.startsWith(QByteArray("JFIF\0", 5)));
        // Index of the next expected segment: APP0 is 0, and EXIF takes 1 when present.
        qsizetype at = 1;
        if (!c.exif.isEmpty()) {
            ASSERT_EQ(segments[at].marker, 0xE1);
            EXPECT_TRUE(segments[at].body.startsWith(QByteArray("Exif\0\0", 6)));
            const QByteArrayView exif = jpegExifBlock(jpeg);
            // The EXIF in the file reads as orientation 1 and gives the written width, 37, as
            // PixelXDimension, while the camera tags match the source's.
            EXPECT_EQ(exifOrientation(exif), 1);
            EXPECT_EQ(test::exifTags(exif.toByteArray()).at("Exif.Photo.PixelXDimension"), "37");
            EXPECT_EQ(test::cameraTags(exif.toByteArray()), test::cameraTags(c.exif));
            ++at;
        }
        // The profile's segments follow with nothing between them.
        for (int k = 0; k < c.iccSegments; ++k) EXPECT_EQ(segments[at + k].marker, 0xE2) << k;
        EXPECT_EQ(iccFromSegments(segments), c.icc);
        EXPECT_EQ(withoutMetadata(jpeg), plain) << "the encoded picture changed";

        // Qt's reader (libjpeg's profile reader) sees the same profile.
        QBuffer buffer;
        // Reads the file back through Qt's JPEG reader from memory.
        buffer.setData(jpeg);
        QImageReader reader(&buffer, "jpeg");
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), image.size());
        // The colour space Qt reports must carry the profile byte for byte.
        if (!c.icc.isEmpty()) {
            EXPECT_EQ(back.colorSpace().iccProfile(), c.icc);
        }
    }
}

TEST(JpegOutputMetadata, UnusableMetadataIsLeftOutAndTheFileStillWritten) {
    const QImage image = test::asymmetricImage(16, 12);
    const QByteArray plain = writeJpegOutput(image, {});
    QByteArray damaged = test::cameraExif({});
    // Overwrites the EXIF block's first four bytes, its TIFF byte-order header, with a mark that
    // is neither byte order.
    damaged.replace(0, 4, "XX*\0");
    PictureMeta meta;
    meta.exif = damaged;
    // A gray profile, which iccFateFor classes as NotRgb.
    meta.iccProfile = test::iccProfile({.colourSpace = "GRAY"});
    // Leaving the metadata out must print nothing to stderr.
    testing::internal::CaptureStderr();
    const QByteArray jpeg = writeJpegOutput(image, meta);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Both items dropped, the file equals the one written without metadata.
    EXPECT_EQ(jpeg, plain);
}

TEST(BmpOutputMetadata, IsIgnored) {
    QTemporaryDir dir;
    const QImage image = test::asymmetricImage(9, 7);
    PictureMeta meta;
    meta.iccProfile = test::iccProfile();
    meta.exif = test::cameraExif({});
    // The same picture with metadata and without must give identical BMP files.
    kBmpOutput.save(test::pixelsOf(image), meta, dir.filePath(QStringLiteral("a.bmp")));
    kBmpOutput.save(test::pixelsOf(image), {}, dir.filePath(QStringLiteral("b.bmp")));
    EXPECT_EQ(test::readAll(dir.filePath(QStringLiteral("a.bmp"))),
              test::readAll(dir.filePath(QStringLiteral("b.bmp"))));
}

}  // namespace
}  // namespace penumbrix
