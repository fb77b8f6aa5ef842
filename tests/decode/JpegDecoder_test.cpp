// SPDX-License-Identifier: MIT
// What the JPEG decoder hands on beside the pixels: the ICC profile and the EXIF block, byte
// for byte as the file holds them.
#include "decode/ImageLoader.h"
#include "metadata/ExifOrientation.h"
#include "render/UprightWriter.h"

#include "support/ImageCompare.h"
#include "support/JpegFixtures.h"
#include "support/PixelsImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <tuple>

namespace penumbrix::test {
namespace {

// A 24 x 16 RGB JPEG at quality 90 that the tests expect to carry neither a profile nor EXIF ("no
// chunks" and "none" check this), so anything found later comes from segments added to it.
QByteArray plainJpeg() { return rgbJpeg(asymmetricImage(24, 16), 90); }

// Bytes of every value, so that a copy stopping at a zero or a 0xFF shows.
QByteArray profilePart(int length, int seed) {
    // Byte i is (i * 37 + seed) mod 256. Because 37 is odd, any 256 bytes in a row take every
    // value once. With seed 1 the part starts 1, 38, 75, and byte 7 wraps from 260 to 4.
    QByteArray part;
    for (int i = 0; i < length; ++i) part.append(static_cast<char>((i * 37 + seed) & 0xFF));
    return part;
}

// One APP2 profile piece. `sequence` is its own number and `count` the total it claims; rows set
// them to disagree on purpose.
struct Chunk {
    int sequence, count;
    QByteArray data;
};

// `jpeg` with the chunks as APP2 segments, in the order listed.
QByteArray withChunks(QByteArray jpeg, const QList<Chunk>& chunks) {
    // Runs from the last chunk back to the first, so each segment added lands ahead of those added
    // before it and the file holds them in the listed order.
    for (qsizetype i = chunks.size() - 1; i >= 0; --i)
        jpeg = withSegment(jpeg, 0xE2,
                           iccSegmentBody(chunks[i].sequence, chunks[i].count, chunks[i].data));
    return jpeg;
}

// The profile must be the chunk bodies joined by sequence number. A gap, a repeat, counts that
// differ or numbering from zero must give an empty profile rather than a partial one. In every
// case the pixels still decode at 24 x 16.
TEST(JpegDecoder, IccProfileIsItsChunksInSequenceOrderOrNothing) {
    // The three parts differ in length and seed, so a wrong order or a dropped join shows. Joined,
    // "three chunks out of order" expects 700 + 300 + 40 = 1040 bytes.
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
        // Margin 0, so the canvas holds only the picture.
        const LoadedImage loaded = decodeImage(withChunks(plainJpeg(), row.chunks), 0);
        EXPECT_EQ(loaded.meta.iccProfile, row.expected);
        EXPECT_EQ(loaded.imageSize, QSize(24, 16));
    }
}

// The decoder must hand on the TIFF structure after the Exif header, byte for byte, in both byte
// orders. Applying orientation 6 must not rewrite it. An APP1 that is XMP, or that lacks a TIFF
// header, must give no EXIF.
TEST(JpegDecoder, ExifIsTheTiffStructureAsStoredWhateverTheOrientation) {
    // Orientation stored as type 3 in each byte order, with 90 bytes of every value appended. A
    // copy that stopped at the end of the IFD, at a zero or at a 0xFF would lose them.
    const QByteArray upright = exifTiff(1, 3, true) + profilePart(90, 4);
    const QByteArray turned = exifTiff(6, 3, false) + profilePart(90, 5);
    // The explicit length 29 keeps the identifier's terminating zero byte, which the plain char*
    // constructor would stop before.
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

// The stored picture turned pixel by pixel, the plainest way there is.
QImage turnedByMap(const QImage& stored, int orientation) {
    // Reference turn: each stored pixel is copied on its own to where UprightMap sends it. Both
    // images are taken to hold 3 bytes per pixel, as Format_RGB888 does for `out`.
    const QSize size = uprightSize(stored.size(), orientation);
    QImage out(size, QImage::Format_RGB888);
    const UprightMap map{stored.width(), stored.height(), orientation};
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            int ux = 0, uy = 0;
            map(x, y, ux, uy);
            std::memcpy(out.scanLine(uy) + 3 * ux, stored.constScanLine(y) + 3 * x, 3);
        }
    return out;
}

TEST(JpegDecoder, TurnedPhotosEqualTheUprightDecodeTurnedPixelByPixel) {
    // Sizes across and inside the upright writer's tiles, and single rows and columns, from
    // large to small and back through one loader, whose memory is kept from file to file.
    const int tile = UprightWriter::kTile;
    const QSize sizes[] = {QSize(2 * tile + 22, tile + 33),
                           QSize(5, 3),
                           QSize(1, tile + 3),
                           QSize(tile + 3, 1),
                           QSize(1, 1),
                           QSize(tile - 1, 2 * tile + 1)};
    // Four components per pixel for the CMYK fixture, each within 0..255, so neighbouring pixels
    // differ.
    const auto inks = [](int x, int y) {
        return std::array<int, 4>{(x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256,
                                  (x * y) % 97};
    };
    // One loader is used for every decode, so each decode must fully overwrite what the last one
    // left in the reused canvas.
    ImageLoader loader;
    const auto load = [&](const QByteArray& jpeg, int margin) {
        loader.decode(jpeg, margin);
        const Canvas& c = loader.canvas();
        // The copy is cut to the picture's rectangle and owns its pixels, so the next decode into
        // the same canvas cannot change a reference already taken.
        return imageOf(c.view()).copy(QRect(QPoint(), c.imageSize()));
    };
    for (const QSize size : sizes) {
        for (const bool cmyk : {false, true}) {
            const QByteArray plain =
                cmyk ? cmykJpeg(size, inks, FourComponents::AdobeCmyk)
                     : rgbJpeg(asymmetricImage(size.width(), size.height()), 90);
            // The reference: the same file with no EXIF, decoded upright with no margin.
            const QImage stored = load(plain, 0);
            ASSERT_EQ(stored.size(), size);
            // Orientation 1 is the identity, so only 2 to 8 are checked.
            for (int orientation = 2; orientation <= 8; ++orientation) {
                SCOPED_TRACE(testing::Message()
                             << size.width() << "x" << size.height() << (cmyk ? " cmyk" : " rgb")
                             << " orientation " << orientation);
                const QByteArray turned =
                    withSegment(plain, 0xE1, exifSegmentBody(exifTiff(orientation, 3, true)));
                // A margin of 7 here, unlike the reference's 0, also checks that a margin does not
                // shift the picture.
                EXPECT_TRUE(imagesEqual(turnedByMap(stored, orientation), load(turned, 7)));
                const Canvas& c = loader.canvas();
                const QImage border = imageOf(c.view());
                // Each canvas pixel outside the picture must be white. On rows inside the picture,
                // x starts at the picture's width; on rows below it, x starts at 0.
                for (int y = 0; y < c.size().height(); ++y)
                    for (int x = y < c.imageSize().height() ? c.imageSize().width() : 0;
                         x < c.size().width(); ++x)
                        ASSERT_EQ(border.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

// The orientation may be stored as a short (3) or a long (4) in either byte order. A value outside
// 1..8, or a value stored as ASCII (2), reads as 1; for example {4, true, 9, 1} stores 9 and
// expects 1.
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
