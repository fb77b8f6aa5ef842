// SPDX-License-Identifier: MIT
// What the loader table cannot show of the JPEG XL decoder: its signatures, transparency kept
// when asked, what goes on beside the pixels, that an oversized canvas is refused before
// memory is taken, and that no cut or flipped byte gets past it as anything but a refusal or a
// picture.
#include "decode/ImageLoader.h"

#include "core/AppError.h"
#include "support/CodedFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

namespace penumbrix {
namespace {

using namespace test;

constexpr int kMargin = 3;

const char* const kFixtures[] = {
    "jxl-8.jxl",      "jxl-8-o3.jxl",        "jxl-8-o6.jxl",         "jxl-8-o8.jxl",
    "jxl-10-icc.jxl", "jxl-16-alpha-o5.jxl", "jxl-8-alpha-exif6.jxl"};

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(JxlDecoder, CodestreamAndContainerSignatures) {
    const struct {
        QByteArray head;
        QByteArray family;
    } cases[] = {
        {QByteArray("\xFF\x0A\x00\x00", 4), "jxl"},
        {QByteArray("\0\0\0\x0CJXL \x0D\x0A\x87\x0A\0\0\0\x14"
                    "ftypjxl ",
                    24),
         "jxl"},
        {QByteArray("\xFF\x0B\x00\x00", 4), ""},
        {QByteArray("\0\0\0\x0CJXL \x0D\x0A\x87\x0B", 12), ""},
        // The container's signature box cut short is not yet one.
        {QByteArray("\0\0\0\x0CJXL \x0D\x0A", 10), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectImageFormat(c.head), c.family) << c.head.toHex().constData();
    for (const char* file : kFixtures)
        EXPECT_EQ(detectImageFormat(codedFixture(file)), "jxl") << file;
}

TEST(JxlDecoder, KeptTransparencyIsStraightColourAndAlphaOnItsPlane) {
    const struct {
        const char* file;
        int bits;
    } cases[] = {{"jxl-16-alpha-o5.jxl", 16}, {"jxl-8-alpha-exif6.jxl", 8}};
    ImageLoader loader;
    loader.canvas().setKeepsAlpha(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        loader.decode(codedFixture(c.file), kMargin);
        const Canvas& canvas = loader.canvas();
        ASSERT_EQ(canvas.imageSize(), kCodedSize);
        ASSERT_NE(canvas.alpha(), nullptr);
        for (int y = 0; y < kCodedSize.height(); ++y)
            for (int x = 0; x < kCodedSize.width(); ++x) {
                const uchar* px = canvas.row(y) + 3 * x;
                ASSERT_EQ(qRgba(px[0], px[1], px[2], canvas.alpha()[y * canvas.alphaStride() + x]),
                          codedColour(x, y, c.bits, true))
                    << x << "," << y;
            }
    }
    loader.decode(codedFixture("jxl-8-o6.jxl"), kMargin);
    EXPECT_EQ(loader.canvas().alpha(), nullptr);
}

TEST(JxlDecoder, ProfileAndExifArrive) {
    const QByteArray exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    ImageLoader loader;
    loader.decode(codedFixture("jxl-10-icc.jxl"), kMargin);
    EXPECT_EQ(loader.meta().iccProfile, codedFixture("wide-gamut.icc"));
    EXPECT_TRUE(loader.meta().exif.isEmpty());
    loader.decode(codedFixture("jxl-8-alpha-exif6.jxl"), kMargin);
    EXPECT_EQ(loader.meta().exif, exif);
    // sRGB, described by the codestream's numbers: no profile to carry.
    EXPECT_TRUE(loader.meta().iccProfile.isEmpty());
}

TEST(JxlDecoder, AnOversizedCanvasIsRefusedBeforeItsMemoryIsTaken) {
    // 13000 x 12000 in 300 bytes: decoded, its canvas alone would take 470 MB.
    const QByteArray file = codedFixture("jxl-oversize.jxl");
    ASSERT_FALSE(file.isEmpty());
    const long before = peakRssKb();
    EXPECT_EQ(errorOf([&] { decodeImage(file, kMargin); }), 481);
    EXPECT_LT(peakRssKb() - before, 64 * 1024) << "memory grew while refusing";
}

TEST(JxlDecoder, CutOrFlippedBytesAreRefusedOrLoadAsAPicture) {
    ImageLoader loader;
    for (const char* file : kFixtures) {
        SCOPED_TRACE(file);
        const QByteArray whole = codedFixture(file);
        ASSERT_EQ(errorOf([&] { loader.decode(whole, kMargin); }), 0);
        for (qsizetype n = 0; n < whole.size(); ++n)
            ASSERT_EQ(errorOf([&] { loader.decode(whole.first(n), kMargin); }), 481) << n;
        // A flip may change the orientation, or pass in coded pixels unseen.
        for (qsizetype at = 0; at < whole.size(); ++at) {
            QByteArray flipped = whole;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
            const int error = errorOf([&] { loader.decode(flipped, kMargin); });
            if (error == 0) {
                const QSize size = loader.canvas().imageSize();
                ASSERT_TRUE(size == kCodedSize || size == kCodedSize.transposed()) << at;
            } else {
                ASSERT_EQ(error, 481) << at;
            }
        }
    }
}

}  // namespace
}  // namespace penumbrix
