// SPDX-License-Identifier: MIT
#include "encode/JpegWriter.h"

#include "support/ImageCompare.h"
#include "support/PixelsImage.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace penumbrix {
namespace {

// The segments of a JPEG stream up to the start of scan, by marker.
struct Segment {
    unsigned char marker;
    QByteArray body;
};

QList<Segment> headerSegments(const QByteArray& jpeg) {
    QList<Segment> out;
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        const int len = (p[i + 2] << 8) | p[i + 3];
        out.append({marker, jpeg.mid(i + 4, len - 2)});
        if (marker == 0xDA) break;
        i += 2 + len;
    }
    return out;
}

// libjpeg's example tables (natural order) scaled as its quality setting does.
std::array<int, 64> scaledTable(const std::array<int, 64>& base, int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> t{};
    for (int i = 0; i < 64; ++i) t[i] = std::clamp((base[i] * scale + 50) / 100, 1, 255);
    return t;
}

constexpr std::array<int, 64> kLuma = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChroma = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
constexpr std::array<int, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

QByteArray encode(const QImage& image, int quality, int* status = nullptr,
                  QByteArrayView segments = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int s = writeJpeg(test::pixelsOf(image), quality, buffer, segments);
    if (status) *status = s;
    return buffer.data();
}

// A picture with fine detail everywhere, so that its file is large and every byte of the
// encoder's output depends on the pixels.
QImage noisy(int w, int h, std::uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* p = img.scanLine(y);
        for (int i = 0; i < w * 3; ++i) {
            seed = seed * 1664525u + 1013904223u;
            p[i] = static_cast<uchar>(seed >> 24);
        }
    }
    return img;
}

// What writeJpeg gives on a thread of its own, whose kept encoder and buffer start new.
QByteArray encodeOnNewThread(const QImage& image, QByteArrayView segments) {
    QByteArray out;
    std::thread([&] { out = encode(image, 85, nullptr, segments); }).join();
    return out;
}

TEST(JpegWriter, WritesBaselineJfifWithQuality85TablesAnd420) {
    const QByteArray jpeg = encode(test::asymmetricImage(37, 23), 85);
    ASSERT_GT(jpeg.size(), 4);
    EXPECT_EQ(jpeg.left(2), QByteArray("\xFF\xD8", 2));

    bool jfif = false, baseline = false;
    QList<std::array<int, 64>> tables(2);
    for (const Segment& s : headerSegments(jpeg)) {
        if (s.marker == 0xE0) jfif = s.body.startsWith(QByteArray("JFIF\0", 5));
        EXPECT_NE(s.marker, 0xC2) << "progressive frame";
        if (s.marker == 0xC0) {
            baseline = true;
            const auto* b = reinterpret_cast<const unsigned char*>(s.body.constData());
            EXPECT_EQ(b[0], 8);                   // precision
            EXPECT_EQ((b[1] << 8) | b[2], 23);    // height
            EXPECT_EQ((b[3] << 8) | b[4], 37);    // width
            ASSERT_EQ(b[5], 3);                   // components
            EXPECT_EQ(b[7], 0x22) << "luma 2x2";  // 4:2:0
            EXPECT_EQ(b[10], 0x11) << "chroma 1x1";
            EXPECT_EQ(b[13], 0x11) << "chroma 1x1";
        }
        if (s.marker == 0xDB) {
            const auto* b = reinterpret_cast<const unsigned char*>(s.body.constData());
            for (qsizetype at = 0; at + 65 <= s.body.size(); at += 65) {
                ASSERT_EQ(b[at] >> 4, 0) << "8-bit table";
                const int id = b[at] & 0x0F;
                ASSERT_LT(id, 2);
                for (int k = 0; k < 64; ++k) tables[id][kZigzag[k]] = b[at + 1 + k];
            }
        }
    }
    EXPECT_TRUE(jfif);
    EXPECT_TRUE(baseline);
    EXPECT_EQ(tables[0], scaledTable(kLuma, 85));
    EXPECT_EQ(tables[1], scaledTable(kChroma, 85));
    // The scaling itself: quality 85 multiplies by 0.30.
    EXPECT_EQ(tables[0][0], 5);
    EXPECT_EQ(tables[1][63], 30);
}

TEST(JpegWriter, DecodesToSameSizeAndCloseColours) {
    // Flat 16-pixel blocks survive 4:2:0 and quantisation nearly unchanged.
    QImage image(48, 32, QImage::Format_RGB888);
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 40, 210),   qRgb(250, 250, 250),
                            qRgb(20, 160, 40), qRgb(128, 128, 128), qRgb(240, 200, 20)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) image.setPixel(x, y, colours[(y / 16) * 3 + x / 16]);
    const QImage decoded = QImage::fromData(encode(image, 85), "JPEG");
    ASSERT_EQ(decoded.size(), image.size());
    QImage inner = decoded.convertToFormat(QImage::Format_RGB888);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            const QRect block(bx * 16 + 4, by * 16 + 4, 8, 8);  // away from block edges
            EXPECT_TRUE(test::imagesClose(image.copy(block), inner.copy(block), 6))
                << "block " << bx << "," << by;
        }
}

// The left part of a wider picture, rows further apart than its width needs, as the canvas
// hands its picture over: the rows are read in place, the bytes beyond each row never.
TEST(JpegWriter, RowsFurtherApartGiveTheSameFileAsPackedRows) {
    const QImage wide = noisy(29, 11, 7);
    const QImage left = wide.copy(0, 0, 19, 11);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ConstPixels view(wide.constBits(), wide.bytesPerLine(), 19, 11);
    ASSERT_EQ(writeJpeg(view, 85, buffer), jpegstatus::kOk);
    EXPECT_EQ(buffer.data(), encode(left, 85));
}

TEST(JpegWriter, InvalidParametersAreStatus2AndWriteNothing) {
    int status = -1;
    EXPECT_TRUE(encode(QImage(), 85, &status).isEmpty());
    EXPECT_EQ(status, jpegstatus::kInvalidParameter);
    EXPECT_TRUE(encode(test::asymmetricImage(4, 4), 101, &status).isEmpty());
    EXPECT_EQ(status, jpegstatus::kInvalidParameter);
    EXPECT_TRUE(encode(test::asymmetricImage(4, 4), -1, &status).isEmpty());
    EXPECT_EQ(status, jpegstatus::kInvalidParameter);
}

TEST(JpegWriter, KeptBufferGivesTheSameFilesAsANewEncoderWhateverCameBefore) {
    // Large enough that the buffer grows past the heap into mapped memory, then small ones in
    // a buffer full of the last file's bytes; with and without segments after the JFIF header.
    const QImage pictures[] = {noisy(900, 700, 1), test::asymmetricImage(37, 23),
                               noisy(1300, 800, 2), noisy(7, 3, 3), noisy(900, 700, 4)};
    const QByteArray app1(
        "\xFF\xE1\x00\x06"
        "abcd",
        8);
    for (const QByteArrayView segments : {QByteArrayView(), QByteArrayView(app1)}) {
        for (const QImage& picture : pictures) {
            SCOPED_TRACE(testing::Message() << picture.width() << "x" << picture.height()
                                            << " segments " << segments.size());
            int status = -1;
            const QByteArray kept = encode(picture, 85, &status, segments);
            ASSERT_EQ(status, jpegstatus::kOk);
            EXPECT_EQ(kept, encodeOnNewThread(picture, segments));
            if (!segments.isEmpty()) {
                EXPECT_TRUE(kept.contains(app1));
            }
        }
    }
}

TEST(JpegWriter, TwoThreadsAtOnceWriteWhatOneWrites) {
    const QImage pictures[] = {noisy(640, 480, 5), noisy(33, 17, 6), noisy(800, 600, 7)};
    QList<QByteArray> expected;
    for (const QImage& picture : pictures) expected.append(encode(picture, 85));
    std::atomic<int> mismatches = 0;
    const auto work = [&] {
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < 3; ++i)
                if (encode(pictures[i], 85) != expected[i]) ++mismatches;
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(JpegWriter, AFailingSinkIsStatus7) {
    QBuffer closed;  // never opened: every write fails
    EXPECT_EQ(writeJpeg(test::pixelsOf(test::asymmetricImage(8, 8)), 85, closed),
              jpegstatus::kCannotWrite);
}

}  // namespace
}  // namespace penumbrix
