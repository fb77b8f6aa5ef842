// SPDX-License-Identifier: MIT
// The WebP writer: colour planes as the encoder's own whole-picture import makes them (of the
// see-through pixels or the opaque ones), and an alpha plane that decodes to exactly the PNG's
// alpha, for odd sizes, band edges and planes of every kind of content.
#include "encode/WebpWriter.h"
#include "encode/PngWriter.h"
#include "encode/WebpAlpha.h"

#include "support/PixelsImage.h"

#include <QBuffer>
#include <QImage>

#include <webp/decode.h>
#include <webp/encode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace penumbrix {
namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uchar> rgba;
};

Decoded decode(const QByteArray& file) {
    Decoded d;
    uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(file.constData()),
                                     static_cast<size_t>(file.size()), &d.width, &d.height);
    if (!pixels) return d;
    d.rgba.assign(pixels, pixels + std::size_t(d.width) * std::size_t(d.height) * 4);
    WebPFree(pixels);
    return d;
}

// What the encoder writes for the same pixels given whole: as RGBA, alpha and all, when
// anything is see-through, else as RGB.
QByteArray encoderReference(const QImage& image, const OutputAlpha& alpha) {
    const int w = image.width(), h = image.height();
    const bool seeThrough = hasSeeThrough(test::pixelsOf(image), alpha);
    std::vector<uchar> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        seeThroughRow(test::pixelsOf(image), alpha, y, rgba.data() + std::size_t(y) * w * 4);
    WebPConfig config;
    WebPConfigInit(&config);
    config.quality = kWebpQuality;
    config.alpha_compression = 1;
    config.alpha_quality = 100;
    config.thread_level = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = w;
    picture.height = h;
    EXPECT_TRUE(seeThrough ? WebPPictureImportRGBA(&picture, rgba.data(), w * 4)
                           : WebPPictureImportRGB(&picture, image.constBits(),
                                                  static_cast<int>(image.bytesPerLine())));
    WebPMemoryWriter written;
    WebPMemoryWriterInit(&written);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &written;
    EXPECT_TRUE(WebPEncode(&config, &picture));
    WebPPictureFree(&picture);
    QByteArray file(reinterpret_cast<const char*>(written.mem), qsizetype(written.size));
    WebPMemoryWriterClear(&written);
    return file;
}

// Written from a copy of `image`, whose memory the writer takes over for its luma plane; the
// alpha plane by our coder from `ownAlphaFrom` pixels on (from the first by default, as the
// plane coder is what these tests are about).
QByteArray written(const QImage& image, const OutputAlpha& alpha, qsizetype ownAlphaFrom = 0) {
    QImage pixels = image.copy();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(
        writeWebp(test::pixelsOf(pixels), alpha, kWebpQuality, buffer, {}, {}, ownAlphaFrom));
    return buffer.data();
}

// A canvas of varied colour whose area beyond `picture` is a shadow border of greys.
QImage canvasOf(QSize size, QSize picture, unsigned seed) {
    QImage img(size, QImage::Format_RGB888);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            if (x < picture.width() && y < picture.height()) {
                row[3 * x] = static_cast<uchar>((x * 7 + y * 3) % 256);
                row[3 * x + 1] = static_cast<uchar>(random() % 256);
                row[3 * x + 2] = static_cast<uchar>((x * y) % 251);
            } else {
                const int grey =
                    std::min(255, 100 + 9 * std::max(x - picture.width(), y - picture.height()));
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<uchar>(grey);
            }
        }
    }
    return img;
}

struct PlaneCase {
    const char* name;
    QSize canvas;
    QSize picture;
    // The picture's own alpha at (x, y); null for an opaque picture.
    std::function<uchar(int x, int y, std::mt19937& random)> alphaAt;
};

TEST(WebpWriter, PixelsDecodeAsTheEncodersWholeImportWithTheAlphaExact) {
    const PlaneCase cases[] = {
        {"one pixel", {1, 1}, {1, 1}, [](int, int, auto&) { return uchar(128); }},
        {"opaque, odd, across bands", {37, 51}, {37, 51}, nullptr},
        {"opaque plane", {40, 34}, {40, 34}, [](int, int, auto&) { return uchar(255); }},
        {"shadow only, odd", {17, 5}, {10, 3}, nullptr},
        {"wide, every value", {1001, 3}, {1001, 3}, [](int, int, auto& r) { return uchar(r()); }},
        {"narrow, tall, with shadow",
         {3, 1003},
         {2, 990},
         [](int x, int y, auto&) { return uchar((x * 100 + y) % 256); }},
        {"transparent blocks over colour across bands",
         {70, 53},
         {64, 48},
         [](int x, int y, auto&) {
             return uchar((x / 8 + y / 8) % 3 == 0 ? 0 : (x % 13 == 0 ? 90 : 255));
         }},
        {"rows longer than the longest copy", {5000, 4}, {4986, 3}, nullptr},
        {"two values",
         {123, 77},
         {123, 77},
         [](int x, int y, auto&) { return uchar(((x / 5) ^ (y / 3)) & 1 ? 255 : 0); }},
        {"four values",
         {61, 40},
         {61, 40},
         [](int x, int y, auto&) { return uchar((x + y) % 4 * 60); }},
        {"sixteen values",
         {97, 31},
         {97, 31},
         [](int x, int y, auto& r) { return uchar(x < 50 ? (x + y) % 16 * 17 : r() % 16); }},
        {"seventeen values",
         {97, 31},
         {97, 31},
         [](int x, int y, auto&) { return uchar((x * 3 + y) % 17 * 15); }},
        {"soft edges",
         {300, 220},
         {286, 206},
         [](int x, int y, auto&) {
             const int d = std::abs((x - 140) * (x - 140) + (y - 100) * (y - 100) - 6400) / 40;
             return uchar(std::max(0, 255 - d));
         }},
    };
    // Our plane coder for every picture, then the encoder's for pictures this small.
    for (const qsizetype ownAlphaFrom : {qsizetype(0), kOwnWebpAlphaFrom}) {
        SCOPED_TRACE(ownAlphaFrom == 0 ? "our plane coder" : "the encoder's plane coder");
        unsigned seed = 1;
        for (const PlaneCase& c : cases) {
            SCOPED_TRACE(c.name);
            const QImage canvas = canvasOf(c.canvas, c.picture, seed++);
            std::mt19937 random(seed);
            std::vector<uchar> plane;
            OutputAlpha alpha{nullptr, 0, c.picture};
            if (c.alphaAt) {
                plane.resize(std::size_t(c.picture.width()) * std::size_t(c.picture.height()));
                for (int y = 0; y < c.picture.height(); ++y)
                    for (int x = 0; x < c.picture.width(); ++x)
                        plane[std::size_t(y) * c.picture.width() + x] = c.alphaAt(x, y, random);
                alpha = {plane.data(), c.picture.width(), c.picture};
            }
            const Decoded ours = decode(written(canvas, alpha, ownAlphaFrom));
            const Decoded reference = decode(encoderReference(canvas, alpha));
            ASSERT_EQ(ours.width, c.canvas.width());
            ASSERT_EQ(ours.height, c.canvas.height());
            ASSERT_EQ(reference.rgba.size(), ours.rgba.size());
            const auto differ =
                std::mismatch(ours.rgba.begin(), ours.rgba.end(), reference.rgba.begin());
            if (differ.first != ours.rgba.end()) {
                const auto at = differ.first - ours.rgba.begin();
                FAIL() << "pixel " << (at / 4) % c.canvas.width() << ","
                       << at / 4 / c.canvas.width() << " channel " << at % 4 << ": "
                       << int(*differ.first) << " against " << int(*differ.second);
            }
        }
    }
}

TEST(WebpWriter, APhotosShadowPlaneCostsNoMoreThanTheEncodersOwn) {
    // Opaque but for the shadow border: the case of every photo. The plane is a small part of
    // the file either way; a coding that lost the long copies would show here.
    const QSize picture(1800, 1200);
    const QImage canvas = canvasOf(picture + QSize(14, 14), picture, 3);
    const OutputAlpha alpha{nullptr, 0, picture};
    const QByteArray ours = written(canvas, alpha);
    const QByteArray reference = encoderReference(canvas, alpha);
    EXPECT_LE(ours.size(), reference.size() + reference.size() / 100);
}

TEST(WebpWriter, HuffmanLengthsStayWithinTheLimitAndMakeACompleteCode) {
    std::vector<std::uint64_t> fibonacci;
    for (std::uint64_t a = 1, b = 1; fibonacci.size() < 30; b += a, a = b - a)
        fibonacci.push_back(a);
    std::vector<std::uint64_t> gappy(280, 0);
    for (std::size_t i = 0; i < 19; ++i) gappy[i * 13 + 5] = std::uint64_t(1) << i;
    const struct {
        const char* name;
        std::vector<std::uint64_t> counts;
        int limit;
    } cases[] = {
        {"Fibonacci, deeper than the limit", fibonacci, 15},
        {"the code-length code's limit", {fibonacci.begin(), fibonacci.begin() + 19}, 7},
        {"powers of two among unused symbols", gappy, 15},
        {"two used", {0, 9, 0, 1}, 15},
        {"equal", std::vector<std::uint64_t>(256, 4), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> lengths = huffmanLengths(c.counts, c.limit);
        ASSERT_EQ(lengths.size(), c.counts.size());
        std::uint64_t kraft = 0;  // in units of 2^-limit
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            EXPECT_EQ(lengths[s] == 0, c.counts[s] == 0) << s;
            EXPECT_LE(lengths[s], c.limit) << s;
            if (lengths[s]) kraft += std::uint64_t(1) << (c.limit - lengths[s]);
            for (std::size_t t = 0; t < lengths.size(); ++t) {
                if (c.counts[s] > c.counts[t] && c.counts[t] != 0) {
                    EXPECT_LE(lengths[s], lengths[t]) << s << " against " << t;
                }
            }
        }
        EXPECT_EQ(kraft, std::uint64_t(1) << c.limit);
    }
    const std::vector<std::uint64_t> lone{0, 0, 7};
    EXPECT_EQ(huffmanLengths(lone, 15), (std::vector<std::uint8_t>{0, 0, 1}));
    EXPECT_EQ(huffmanLengths(std::vector<std::uint64_t>(5, 0), 15),
              std::vector<std::uint8_t>(5, 0));
}

}  // namespace
}  // namespace penumbrix
