// SPDX-License-Identifier: MIT
// What the JPEG decoder hands on beside the pixels: the ICC profile and the EXIF block, byte
// for byte as the file holds them.
#include "shadow/ExifOrientation.h"
#include "shadow/ImageLoader.h"

#include "support/ImageCompare.h"
#include "support/JpegFixtures.h"

#include <gtest/gtest.h>

#include <tuple>

namespace penumbrix::test {
namespace {

QByteArray plainJpeg() { return rgbJpeg(asymmetricImage(24, 16), 90); }

// Bytes of every value, so that a copy stopping at a zero or a 0xFF shows.
QByteArray profilePart(int length, int seed) {
    QByteArray part;
    for (int i = 0; i < length; ++i) part.append(static_cast<char>((i * 37 + seed) & 0xFF));
    return part;
}

struct Chunk {
    int sequence, count;
    QByteArray data;
};

// `jpeg` with the chunks as APP2 segments, in the order listed.
QByteArray withChunks(QByteArray jpeg, const QList<Chunk>& chunks) {
    for (qsizetype i = chunks.size() - 1; i >= 0; --i)
        jpeg = withSegment(jpeg, 0xE2,
                           iccSegmentBody(chunks[i].sequence, chunks[i].count, chunks[i].data));
    return jpeg;
}

TEST(JpegDecoder, IccProfileIsItsChunksInSequenceOrderOrNothing) {
    const QByteArray a = profilePart(700, 1), b = profilePart(300, 2), c = profilePart(40, 3);
    const struct {
        const char* name;
        QList<Chunk> chunks;
        QByteArray expected;
    } cases[] = {
        {"one chunk", {{1, 1, a}}, a},
        {"three chunks out of order", {{2, 3, b}, {3, 3, c}, {1, 3, a}}, a + b + c},
        {"a chunk missing", {{1, 3, a}, {3, 3, c}}, {}},
        {"a chunk twice", {{1, 2, a}, {1, 2, a}, {2, 2, b}}, {}},
        {"counts disagree", {{1, 2, a}, {2, 3, b}}, {}},
        {"numbered from zero", {{0, 2, a}, {1, 2, b}}, {}},
        {"no chunks", {}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const LoadedImage loaded = decodeImage(withChunks(plainJpeg(), row.chunks), 0);
        EXPECT_EQ(loaded.meta.iccProfile, row.expected);
        EXPECT_EQ(loaded.imageSize, QSize(24, 16));
    }
}

TEST(JpegDecoder, ExifIsTheTiffStructureAsStoredWhateverTheOrientation) {
    const QByteArray upright = exifTiff(1, 3, true) + profilePart(90, 4);
    const QByteArray turned = exifTiff(6, 3, false) + profilePart(90, 5);
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x/>";
    const struct {
        const char* name;
        QByteArray jpeg;
        QByteArray expected;
    } cases[] = {
        {"upright", withSegment(plainJpeg(), 0xE1, exifSegmentBody(upright)), upright},
        {"turned", withSegment(plainJpeg(), 0xE1, exifSegmentBody(turned)), turned},
        {"xmp only", withSegment(plainJpeg(), 0xE1, xmp), {}},
        {"exif without a tiff header",
         withSegment(plainJpeg(), 0xE1, exifSegmentBody("junk1234")),
         {}},
        {"none", plainJpeg(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeImage(c.jpeg, 0).meta.exif, c.expected);
    }
}

TEST(ExifOrientation, AnyIntegerTypeInEitherByteOrder) {
    // type, Intel byte order, orientation stored, orientation read
    const std::tuple<int, bool, int, int> cases[] = {
        {3, true, 6, 6},  {3, false, 8, 8}, {4, true, 6, 6},
        {4, false, 3, 3}, {4, true, 9, 1},  // out of range
        {2, true, 6, 1},                    // ASCII is no number
    };
    for (const auto& [type, intel, stored, read] : cases) {
        SCOPED_TRACE(testing::Message() << "type " << type << (intel ? " II " : " MM ") << stored);
        EXPECT_EQ(exifOrientation(exifTiff(stored, type, intel)), read);
    }
}

}  // namespace
}  // namespace penumbrix::test
