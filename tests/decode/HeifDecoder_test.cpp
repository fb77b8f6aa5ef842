// SPDX-License-Identifier: MIT
// What the loader table cannot show of the HEIF and AVIF decoder: the family a file's brands
// call for, transparency kept when asked, what goes on beside the pixels, and that no cut or
// flipped byte gets past it as anything but a refusal or a picture.
#include "decode/ImageLoader.h"

#include "core/AppError.h"
#include "metadata/ExifOrientation.h"
#include "support/CodedFixtures.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

namespace penumbrix {
namespace {

using namespace test;

constexpr int kMargin = 3;

const char* const kFixtures[] = {
    "heic-8-o1.heic",        "heic-8-o2.heic",        "heic-8-o3.heic", "heic-8-o5.heic",
    "heic-8-o6.heic",        "heic-8-o7.heic",        "heic-8-o8.heic", "heic-8-exif6.heic",
    "heic-8-alpha-icc.heic", "heic-10-alpha-o6.heic", "heic-12.heic",   "avif-8-alpha-o8.avif",
    "avif-10-icc-o3.avif",   "avif-12-alpha.avif",
};

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

// A head holding an ISO-BMFF file type box with `major` and `compatible` brands, declared
// `declared` bytes long (its real length when 0).
QByteArray ftyp(const char* major, QList<const char*> compatible, quint32 declared = 0) {
    QByteArray box(8, '\0');
    box += major;
    box += QByteArray(4, '\0');
    for (const char* brand : compatible) box += brand;
    qToBigEndian<quint32>(declared ? declared : quint32(box.size()), box.data());
    box.replace(4, 4, "ftyp");
    return box + QByteArray(24, '\0');
}

TEST(HeifDecoder, TheBrandsChooseTheFamily) {
    QList<const char*> many(20, "MiPr");
    many.append("avif");  // the 21st compatible brand, at byte 100
    QList<const char*> tooMany(36, "MiPr");
    tooMany.append("avif");  // at byte 160, past the signature bytes
    const struct {
        const char* name;
        QByteArray head;
        QByteArray family;
    } cases[] = {
        {"heic", ftyp("heic", {"mif1", "heic"}), "heif"},
        {"heix", ftyp("heix", {"mif1"}), "heif"},
        {"msf1 sequence", ftyp("msf1", {"hevc"}), "heif"},
        {"mif1 only", ftyp("mif1", {"miaf"}), "heif"},
        {"avif", ftyp("avif", {"mif1", "miaf"}), "avif"},
        {"avis", ftyp("avis", {"msf1"}), "avif"},
        // The major brand alone is not the answer.
        {"mif1 with avif compatible", ftyp("mif1", {"miaf", "avif"}), "avif"},
        {"heic with avif compatible", ftyp("heic", {"avif"}), "avif"},
        {"avif far down the list", ftyp("mif1", many), "avif"},
        // Brands past the end of the box are not brands.
        {"avif beyond the box", ftyp("mif1", {"miaf", "avif"}, 20), "heif"},
        // Nor are those past the signature bytes, however much of the file is passed.
        {"avif beyond the signature bytes", ftyp("mif1", tooMany), "heif"},
        {"mp4", ftyp("isom", {"iso2", "avc1", "mp41"}), ""},
        {"box too short", ftyp("heic", {}, 12), ""},
        {"not ftyp", QByteArray("\0\0\0\x18moovheic\0\0\0\0mif1", 20), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(detectImageFormat(c.head), c.family) << c.name;
}

TEST(HeifDecoder, KeptTransparencyIsStraightColourAndAlphaOnItsPlane) {
    const struct {
        const char* file;
        int bits;
    } cases[] = {{"heic-8-alpha-icc.heic", 8},
                 {"heic-10-alpha-o6.heic", 10},
                 {"avif-8-alpha-o8.avif", 8},
                 {"avif-12-alpha.avif", 12}};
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
                const QRgb want = codedColour(x, y, c.bits, true);
                const uchar* px = canvas.row(y) + 3 * x;
                ASSERT_EQ(qRgba(px[0], px[1], px[2], canvas.alpha()[y * canvas.alphaStride() + x]),
                          want)
                    << x << "," << y;
            }
    }
    // An opaque picture gets no plane, whatever the canvas keeps.
    loader.decode(codedFixture("heic-12.heic"), kMargin);
    EXPECT_EQ(loader.canvas().alpha(), nullptr);
}

TEST(HeifDecoder, ProfileAndExifArriveByteForByte) {
    const QByteArray profile = codedFixture("wide-gamut.icc");
    ASSERT_FALSE(profile.isEmpty());
    // The fixtures' Exif item: offset 0, then a TIFF structure saying orientation 6.
    const QByteArray exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    const struct {
        const char* file;
        QByteArray icc, exif;
    } cases[] = {
        {"heic-8-alpha-icc.heic", profile, {}},
        {"avif-10-icc-o3.avif", profile, {}},
        // Colours given as numbers (nclx) are no profile to carry.
        {"heic-8-o1.heic", {}, {}},
        {"heic-8-exif6.heic", {}, exif},
    };
    ImageLoader loader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        loader.decode(codedFixture(c.file), kMargin);
        EXPECT_EQ(loader.meta().iccProfile, c.icc);
        EXPECT_EQ(loader.meta().exif, c.exif);
    }
    EXPECT_EQ(exifOrientation(exif), 6);
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(HeifDecoder, ItemsLargerThanThePictureAreRefusedBeforeTheirMemoryIsTaken) {
    // Fuzzing found both: a 12 x 8 picture whose alpha grid (HEIF), or another item (AVIF),
    // claims thousands of pixels a side; built, they took libheif 8 GB and 2 GB.
    for (const char* path : {"heif/heic_alpha_grid_far_larger_than_its_picture",
                             "avif/avif_item_far_larger_than_its_picture"}) {
        SCOPED_TRACE(path);
        const QByteArray file = readAll(
            QStringLiteral(PENUMBRIX_TEST_DATA_DIR "/../fuzz/findings/") + QLatin1String(path));
        ASSERT_FALSE(file.isEmpty());
        const long before = peakRssKb();
        EXPECT_EQ(errorOf([&] { decodeImage(file, kMargin); }), 481);
        EXPECT_LT(peakRssKb() - before, 64 * 1024) << "memory grew while refusing";
    }
}

TEST(HeifDecoder, CutOrFlippedBytesAreRefusedOrLoadAsAPicture) {
    ImageLoader loader;
    for (const char* file : kFixtures) {
        SCOPED_TRACE(file);
        const QByteArray whole = codedFixture(file);
        ASSERT_FALSE(whole.isEmpty());
        ASSERT_EQ(errorOf([&] { loader.decode(whole, kMargin); }), 0);
        // Every length short of the whole, so no box, item or bitstream end is missed.
        for (qsizetype n = 0; n < whole.size(); ++n)
            ASSERT_EQ(errorOf([&] { loader.decode(whole.first(n), kMargin); }), 481) << n;
    }
    // Each byte flipped in turn, over one file of each codec, depth and kind of transparency.
    for (const char* file : {"heic-8-o5.heic", "heic-10-alpha-o6.heic", "avif-8-alpha-o8.avif",
                             "avif-10-icc-o3.avif", "avif-12-alpha.avif"}) {
        SCOPED_TRACE(file);
        const QByteArray whole = codedFixture(file);
        for (qsizetype at = 0; at < whole.size(); ++at) {
            QByteArray flipped = whole;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
            const int error = errorOf([&] { loader.decode(flipped, kMargin); });
            // Coded pixels carry no checksum, and a flipped irot box is another valid turn:
            // such a flip passes, as a picture of the size the file now announces.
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
