// SPDX-License-Identifier: MIT
#include "metadata/ExifRewrite.h"

#include "metadata/ExifOrientation.h"
#include "support/MetaFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace penumbrix {
namespace {

using test::ExifSpec;

struct KeptCase {
    const char* name;
    ExifSpec spec;
    QSize output;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class ExifKept : public ::testing::TestWithParam<KeptCase> {};

// Every case must come out Kept, with orientation reset to 1, the new pixel size recorded, no
// thumbnail directory left, the same byte order, and each camera and extra tag unchanged.
TEST_P(ExifKept, UprightOutputSizeNoThumbnailAndEveryOtherTagIntact) {
    const KeptCase& c = GetParam();
    const QByteArray in = test::cameraExif(c.spec);
    // Checks on the generated input: it really carries the orientation and thumbnail the case asks
    // for, so a failure further down points at the rewrite and not at the fixture.
    ASSERT_EQ(exifOrientation(in), c.spec.orientation) << "fixture";
    // A non-zero offset after IFD0 means another directory is chained behind it, which here is the
    // thumbnail's.
    ASSERT_EQ(test::nextIfdAfterIfd0(in) != 0, c.spec.thumbnail) << "fixture";

    // The output size is the size of the picture actually written, not the camera's pixel size.
    const RewrittenExif out = rewriteExifForOutput(in, c.output);
    ASSERT_EQ(out.fate, ExifFate::Kept);
    // The cap keeps the result small enough for a single segment.
    EXPECT_LE(out.tiff.size(), kMaxExifBytes);
    // Read by our own reader as well as by the EXIF library.
    EXPECT_EQ(exifOrientation(out.tiff), 1);
    // A zero next-directory offset after IFD0 means no thumbnail directory is chained on.
    EXPECT_EQ(test::nextIfdAfterIfd0(out.tiff), 0) << "a directory follows IFD0";
    // The first two bytes ("II" or "MM") give the byte order; the rewrite must keep it.
    EXPECT_EQ(out.tiff.left(2), in.left(2)) << "byte order changed";

    const auto tags = test::exifTags(out.tiff);
    // Missing keys read as "<absent>", so one comparison checks presence and value together.
    const auto value = [&](const char* key) {
        const auto at = tags.find(key);
        return at == tags.end() ? std::string("<absent>") : at->second;
    };
    EXPECT_EQ(value("Exif.Image.Orientation"), "1");
    EXPECT_EQ(value("Exif.Photo.PixelXDimension"), std::to_string(c.output.width()));
    EXPECT_EQ(value("Exif.Photo.PixelYDimension"), std::to_string(c.output.height()));
    // ImageWidth and ImageLength are updated only when the input had them; the rewrite must not
    // add them.
    EXPECT_EQ(value("Exif.Image.ImageWidth"),
              c.spec.imageSize ? std::to_string(c.output.width()) : "<absent>");
    EXPECT_EQ(value("Exif.Image.ImageLength"),
              c.spec.imageSize ? std::to_string(c.output.height()) : "<absent>");
    // rfind with position 0 is a starts-with test: no tag from the thumbnail directory may
    // survive.
    for (const auto& [key, v] : tags) EXPECT_NE(key.rfind("Exif.Thumbnail.", 0), 0u) << key;

    const auto camera = test::cameraTags(in);
    // Pins the fixture's camera tag count so the equality below cannot pass on two empty sets.
    ASSERT_EQ(camera.size(), 14u) << "fixture";
    EXPECT_EQ(test::cameraTags(out.tiff), camera);
    // Text tags added by the case come through with the same values.
    for (const auto& [key, v] : c.spec.extra) EXPECT_EQ(value(key.c_str()), v) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ExifKept,
    ::testing::Values(
        KeptCase{"phonePortraitWithThumbnail", {}, {3034, 4042}},
        KeptCase{"bigEndianWithImageSize",
                 {.orientation = 8, .thumbnail = true, .imageSize = true, .bigEndian = true},
                 {3024 + 14, 4032 + 14}},
        // Nothing removed and nothing grown: the block may be updated where it lies.
        KeptCase{"uprightWithoutThumbnail",
                 {.orientation = 1, .pixels = {640, 480}, .thumbnail = false},
                 {641, 481}},
        // SHORT dimensions that no longer fit in 16 bits.
        KeptCase{"largeOutput", {.orientation = 3, .pixels = {60000, 2000}}, {70000, 2014}},
        KeptCase{"extraTextTags",
                 {.extra = {{"Exif.Image.Artist", "Ann Example"},
                            {"Exif.Image.ImageDescription", "Harbour at dusk"}}},
                 {4046, 3038}}),
    [](const auto& p) { return std::string(p.param.name); });

// 24 tags of 3000 bytes each is about 72000 bytes, so the block can only shrink by losing many
// tags at once; the rewrite gives up on the whole block instead.
TEST(ExifRewrite, ABlockTooLargeForOneSegmentIsLeftOutWhole) {
    ExifSpec spec;
    // Many mid-sized tags: none is large enough for the library to drop on its own.
    for (int i = 0; i < 24; ++i)
        spec.extra["Exif.Image.0xc6" + std::to_string(10 + i)] = std::string(3000, 'a' + i % 26);
    const QByteArray in = test::cameraExif(spec);
    // Confirms the fixture really exceeds the cap before the rewrite is tried.
    ASSERT_GT(in.size(), kMaxExifBytes);
    const RewrittenExif out = rewriteExifForOutput(in, {100, 100});
    EXPECT_EQ(out.fate, ExifFate::TooLarge);
    // TooLarge carries no bytes at all, so nothing is written.
    EXPECT_TRUE(out.tiff.isEmpty());
}

// One 70000-byte description is over the cap alone: only that tag goes and everything else is
// kept.
TEST(ExifRewrite, ASingleHugeTagIsLeftOutAndTheCameraTagsStay) {
    ExifSpec spec;
    spec.extra["Exif.Image.ImageDescription"] = std::string(70000, 'd');
    const QByteArray in = test::cameraExif(spec);
    const RewrittenExif out = rewriteExifForOutput(in, {100, 100});
    ASSERT_EQ(out.fate, ExifFate::Kept);
    EXPECT_LE(out.tiff.size(), kMaxExifBytes);
    EXPECT_EQ(test::cameraTags(out.tiff), test::cameraTags(in));
    EXPECT_EQ(test::exifTags(out.tiff).count("Exif.Image.ImageDescription"), 0u);
}

TEST(ExifRewrite, DamagedOrEmptyBlocksAreLeftOutQuietly) {
    const QByteArray good = test::cameraExif({});
    QByteArray farIfd = good;
    // Bytes 4 to 7 of the TIFF header hold the IFD0 offset; little-endian F0 FF 00 00 is 0xFFF0,
    // 65520 bytes in.
    farIfd[4] = '\xF0';  // IFD0 beyond the end (little-endian offset)
    farIfd[5] = '\xFF';
    farIfd[6] = '\x00';
    farIfd[7] = '\x00';
    // An empty input is None, and every damaged one is Unreadable; none may return bytes.
    const struct {
        const char* name;
        QByteArray block;
        ExifFate fate;
    } cases[] = {
        {"none", QByteArray(), ExifFate::None},
        {"notTiff", QByteArray("JFIF\0\0 not a TIFF structure at all", 34), ExifFate::Unreadable},
        {"headerOnly", QByteArray("II*\0", 4), ExifFate::Unreadable},
        {"ifdBeyondEnd", farIfd, ExifFate::Unreadable},
        {"wrongMagic", QByteArray("II+\0\x08\0\0\0\0\0\0\0", 12), ExifFate::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing stderr shows the EXIF library printed no warnings while reading the damaged
        // input.
        testing::internal::CaptureStderr();
        const RewrittenExif out = rewriteExifForOutput(c.block, {10, 10});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(out.fate, c.fate);
        EXPECT_TRUE(out.tiff.isEmpty());
    }
}

// A block cut short anywhere: whatever the library still reads may be kept, but what comes out
// is always a whole block that reads back, and nothing is printed.
TEST(ExifRewrite, ABlockCutShortGivesAWholeBlockOrNone) {
    // Without a thumbnail the cuts fall inside IFD0 and its values.
    const QByteArray good = test::cameraExif({.thumbnail = false});
    // Cuts at 8, 105, 202 and so on every 97 bytes; 8 still leaves the whole TIFF header.
    for (qsizetype cut = 8; cut < good.size(); cut += 97) {
        SCOPED_TRACE(cut);
        testing::internal::CaptureStderr();
        const RewrittenExif out = rewriteExifForOutput(good.left(cut), {10, 10});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // The only other fate allowed for a cut block is Unreadable.
        if (out.fate != ExifFate::Kept) {
            EXPECT_EQ(out.fate, ExifFate::Unreadable);
            continue;
        }
        EXPECT_EQ(exifOrientation(out.tiff), 1);
        EXPECT_FALSE(test::exifTags(out.tiff).empty());
        // at() throws for a missing key, which gtest reports as a failure, so the pixel tag must
        // be present.
        EXPECT_EQ(test::exifTags(out.tiff).at("Exif.Photo.PixelXDimension"), "10");
    }
}

// The batch will write several files at once: the rewrite keeps no shared state.
TEST(ExifRewrite, SeveralThreadsAtOnceGetWhatOneGets) {
    // One block in each byte order.
    const QByteArray blocks[] = {test::cameraExif({}), test::cameraExif({.bigEndian = true})};
    QByteArray expected[2];
    // Reference results are made on one thread before any worker starts.
    for (int b = 0; b < 2; ++b) expected[b] = rewriteExifForOutput(blocks[b], {300, 200}).tiff;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                // (t + i) % 2 alternates the blocks, and neighbouring threads start on different
                // ones, so both blocks are rewritten at the same time.
                const int b = (t + i) % 2;
                // The counter is atomic because all four threads may add to it at once.
                if (rewriteExifForOutput(blocks[b], {300, 200}).tiff != expected[b]) ++mismatches;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace penumbrix
