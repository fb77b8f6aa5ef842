// SPDX-License-Identifier: MIT
// The codec libraries opened on demand: not loaded at start or by other families' pictures,
// loaded by the first picture that needs them, and a clear refusal when they cannot be.
#include "decode/OnDemandLibrary.h"

#include "core/AppError.h"
#include "decode/ImageLoader.h"
#include "support/CodedFixtures.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>

namespace penumbrix {
namespace {

using namespace test;

bool isLoaded(const char* soname) {
    void* const handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);  // drops only the reference NOLOAD took
    return handle != nullptr;
}

QByteArray pngFile() {
    QImage image(5, 4, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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
