// SPDX-License-Identifier: MIT
// The codec libraries opened on demand: not loaded at start or by other families' pictures,
// loaded by the first picture that needs them, and a clear refusal when they cannot be.
#include "decode/OnDemandLibrary.h"

#include "core/AppError.h"
#include "decode/ImageLoader.h"
#include "support/CodedFixtures.h"
#include "support/LoadedLibraries.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace penumbrix {
namespace {

using namespace test;

QByteArray pngFile() {
    QImage image(5, 4, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A baseline TIFF of 2x1 RGB pixels, uncompressed, written out by hand: the test's own
// writers would link libtiff into it.
QByteArray tinyTiff() {
    QByteArray t("II*\0\x08\0\0\0", 8);
    const auto u16 = [&](int v) { t.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](int v) { u16(v & 0xFFFF), u16(v >> 16); };
    constexpr int kEntries = 9, kBits = 8 + 2 + kEntries * 12 + 4, kPixels = kBits + 6;
    const auto entry = [&](int tag, int type, int count, int value) {
        u16(tag), u16(type), u32(count);
        type == 3 && count == 1 ? (u16(value), u16(0)) : u32(value);
    };
    u16(kEntries);
    entry(256, 3, 1, 2);        // width
    entry(257, 3, 1, 1);        // height
    entry(258, 3, 3, kBits);    // 8 bits a sample
    entry(259, 3, 1, 1);        // no compression
    entry(262, 3, 1, 2);        // RGB
    entry(273, 4, 1, kPixels);  // the strip
    entry(277, 3, 1, 3);        // samples a pixel
    entry(278, 3, 1, 1);        // rows a strip
    entry(279, 4, 1, 6);        // the strip's bytes
    u32(0);
    u16(8), u16(8), u16(8);
    t.append("\xFF\0\0\0\0\xFF", 6);
    return t;
}

// Each test is a process of its own, so nothing before this one has decoded a picture.
TEST(OnDemandLibrary, EachLibraryIsLoadedByTheFirstPictureThatNeedsIt) {
    ASSERT_FALSE(isLoaded(PENUMBRIX_LIBHEIF));
    ASSERT_FALSE(isLoaded(PENUMBRIX_LIBJXL));
    ImageLoader loader;
    loader.decode(pngFile(), 3);
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBHEIF));
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBJXL));

    loader.decode(codedFixture("heic-8-o1.heic"), 3);
    EXPECT_EQ(loader.canvas().imageSize(), kCodedSize);
    EXPECT_TRUE(isLoaded(PENUMBRIX_LIBHEIF));
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBJXL));

    loader.decode(codedFixture("jxl-8.jxl"), 3);
    EXPECT_EQ(loader.canvas().imageSize(), kCodedSize);
    EXPECT_TRUE(isLoaded(PENUMBRIX_LIBJXL));
}

// libtiff apart, as Qt's own image plugins (which writing the PNG above loads) link it.
TEST(OnDemandLibrary, LibtiffIsLoadedByTheFirstTiffPicture) {
    // The test's own picture writers link libtiff, and some builds keep them in this binary;
    // the programs are checked below whatever the build.
    if (isLoaded(PENUMBRIX_LIBTIFF)) GTEST_SKIP() << "this build of the test links libtiff";
    ImageLoader loader;
    loader.decode(codedFixture("jxl-8.jxl"), 3);
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBTIFF));

    loader.decode(tinyTiff(), 3);
    EXPECT_EQ(loader.canvas().imageSize(), QSize(2, 1));
    EXPECT_EQ(loader.canvas().view().row(0)[0], 0xFF);  // red, then blue
    EXPECT_EQ(loader.canvas().view().row(0)[5], 0xFF);
    EXPECT_TRUE(isLoaded(PENUMBRIX_LIBTIFF));
}

// What the dynamic loader maps before main: the whole chain of needed libraries.
TEST(OnDemandLibrary, TheProgramsStartWithoutThem) {
    for (const char* name : {"penumbrix-cli", "penumbrix"}) {
        SCOPED_TRACE(name);
        const QByteArray loaded =
            librariesAtStart(QStringLiteral(PENUMBRIX_BIN_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(loaded.contains("libQt6Core.so")) << "no list of libraries: " << loaded.data();
        for (const char* library : {PENUMBRIX_LIBHEIF, PENUMBRIX_LIBJXL, PENUMBRIX_LIBTIFF})
            EXPECT_FALSE(loaded.contains(library)) << library << " in " << loaded.data();
    }
}

TEST(OnDemandLibrary, GivesTheLibrarysFunctions) {
    const OnDemandLibrary libc("libc.so.6");
    const auto length = libc.function<decltype(&std::strlen)>("strlen");
    EXPECT_EQ(length("penumbra"), 8u);
}

TEST(OnDemandLibrary, AMissingLibraryOrFunctionIsRefusedByName) {
    const struct {
        const char* what;
        std::function<void()> use;
        const char* named;
    } cases[] = {
        {"library", [] { OnDemandLibrary("libpenumbrix-absent.so.9"); },
         "libpenumbrix-absent.so.9"},
        {"function", [] { OnDemandLibrary("libc.so.6").function<void (*)()>("penumbrix_absent"); },
         "penumbrix_absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.use();
            ADD_FAILURE() << "not refused";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::kInvalidPicture);
            EXPECT_TRUE(e.description().contains(QLatin1String(c.named)))
                << e.description().toStdString();
        }
    }
}

}  // namespace
}  // namespace penumbrix
