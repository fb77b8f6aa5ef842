// SPDX-License-Identifier: MIT
// The EXIF library is loaded by the first block the quick rewrite refuses, never at start-up:
// not by the programs, not by this test (which links none of the tests' EXIF fixtures), and a
// program without the library's module beside it still writes its pictures, without EXIF.
#include "metadata/ExifOrientation.h"
#include "metadata/ExifPatch.h"
#include "metadata/ExifRewrite.h"
#include "metadata/TiffBytes.h"
#include "support/LoadedLibraries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <map>
#include <thread>
#include <vector>

namespace penumbrix {
namespace {

const QString kBinDir = QStringLiteral(PENUMBRIX_BIN_DIR);
using test::isLoaded;

// A little-endian EXIF block: IFD0 with Make "Example" and Orientation 6, nothing else. With
// `inOrder` false the two entries come in the wrong order, which the library reads and the
// quick rewrite leaves to it.
QByteArray handMadeExif(bool inOrder) {
    QByteArray b("II*\0\x08\0\0\0", 8);
    const auto put16 = [&](uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](uint32_t v) {
        put16(uint16_t(v));
        put16(uint16_t(v >> 16));
    };
    const auto make = [&] { put16(0x010F), put16(2), put32(8), put32(8 + 2 + 2 * 12 + 4); };
    const auto orientation = [&] { put16(0x0112), put16(3), put32(1), put32(6); };
    put16(2);
    if (inOrder) {
        make();
        orientation();
    } else {
        orientation();
        make();
    }
    put32(0);
    b.append("Example", 8);
    return b;
}

// Blocks whose IFD0 has no entry. Only those with nothing after it hold no tag at all.
struct EmptyIfd0 {
    const char* name;
    QByteArray tiff;
    bool holdsNothing;
};

std::vector<EmptyIfd0> emptyIfd0Blocks() {
    // Header, IFD0 (count, next directory), then whatever the next directory points at.
    return {
        {"big-endian, as editors write it", QByteArray::fromHex("4d4d002a00000008 0000 00000000"),
         true},
        {"little-endian, after padding",
         QByteArray::fromHex("49492a000c000000 7061642e 0000 00000000"), true},
        // IFD1 holds one entry, ImageWidth 160.
        {"followed by a thumbnail directory",
         QByteArray::fromHex("49492a0008000000 0000 0e000000 0100 0001 0300 01000000 a0000000 "
                             "00000000"),
         false},
    };
}

// SHORT and LONG values of count 1 in the directory at `offset`, by tag.
std::map<int, uint32_t> numbers(const TiffBytes& t, uint32_t offset) {
    std::map<int, uint32_t> values;
    if (offset < 8 || offset + 2 > t.size()) return values;
    const uint16_t n = t.u16(offset);
    if (offset + 2 + 12 * uint32_t(n) > t.size()) return values;
    for (uint16_t i = 0; i < n; ++i) {
        const TiffEntry e = t.entry(offset, i);
        if (e.count == 1 && e.type == 3) values[e.tag] = t.u16(e.at + 8);
        if (e.count == 1 && e.type == 4) values[e.tag] = t.u32(e.at + 8);
    }
    return values;
}

// What a rewritten block says: upright, the output's size, the camera's maker kept.
void expectRewrittenFor(QByteArrayView tiff, QSize output) {
    const TiffBytes t(tiff);
    ASSERT_TRUE(t.valid());
    auto ifd0 = numbers(t, t.firstDirectory());
    EXPECT_EQ(ifd0[0x0112], 1u) << "Orientation";
    ASSERT_NE(ifd0[0x8769], 0u) << "no Exif directory";
    auto photo = numbers(t, ifd0[0x8769]);
    EXPECT_EQ(photo[0xA002], uint32_t(output.width())) << "PixelXDimension";
    EXPECT_EQ(photo[0xA003], uint32_t(output.height())) << "PixelYDimension";
    EXPECT_TRUE(QByteArrayView(tiff).contains(QByteArrayView("Example"))) << "Make lost";
}

// First, while nothing in this process has touched the library.
TEST(ExifLibraryOnDemand, IsLoadedByTheFirstBlockThatNeedsIt) {
    ASSERT_FALSE(isLoaded(PENUMBRIX_LIBEXIV2)) << "loaded at start";
    const QSize output(654, 494);

    const QByteArray common = handMadeExif(true);
    ASSERT_TRUE(patchExifForOutput(common, output).has_value()) << "fixture";
    const RewrittenExif quick = rewriteExifForOutput(common, output);
    ASSERT_EQ(quick.fate, ExifFate::Kept);
    expectRewrittenFor(quick.tiff, output);
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBEXIV2)) << "loaded for a block the quick way takes";
    EXPECT_EQ(rewriteExifForOutput({}, output).fate, ExifFate::None);
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBEXIV2)) << "loaded for no block";
    for (const EmptyIfd0& c : emptyIfd0Blocks()) {
        if (!c.holdsNothing) continue;
        SCOPED_TRACE(c.name);
        const RewrittenExif nothing = rewriteExifForOutput(c.tiff, output);
        EXPECT_EQ(nothing.fate, ExifFate::Unreadable);
        EXPECT_TRUE(nothing.tiff.isEmpty());
    }
    EXPECT_FALSE(isLoaded(PENUMBRIX_LIBEXIV2)) << "loaded for a block without tags";

    const QByteArray unusual = handMadeExif(false);
    ASSERT_FALSE(patchExifForOutput(unusual, output).has_value()) << "fixture";
    testing::internal::CaptureStderr();
    const RewrittenExif library = rewriteExifForOutput(unusual, output);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(library.fate, ExifFate::Kept);
    expectRewrittenFor(library.tiff, output);
    EXPECT_TRUE(isLoaded(PENUMBRIX_LIBEXIV2));
    EXPECT_TRUE(isLoaded(qPrintable(kBinDir + QStringLiteral("/" PENUMBRIX_EXIF_MODULE))));

    // What the library makes of the same blocks: a tagless one left out just the same, one
    // with a thumbnail directory read and kept, so that one must still reach it.
    for (const EmptyIfd0& c : emptyIfd0Blocks()) {
        SCOPED_TRACE(c.name);
        const RewrittenExif byLibrary = rewriteExifThroughLibrary(c.tiff, output);
        EXPECT_EQ(byLibrary.fate, c.holdsNothing ? ExifFate::Unreadable : ExifFate::Kept);
        const RewrittenExif chosen = rewriteExifForOutput(c.tiff, output);
        EXPECT_EQ(chosen.fate, byLibrary.fate);
        EXPECT_EQ(chosen.tiff, byLibrary.tiff);
    }
}

// Workers that meet unusual blocks at the same moment: the module is loaded once, under them,
// and each gets the whole answer. (Run alone, as ctest runs it, the threads race for the first
// load.)
TEST(ExifLibraryOnDemand, ThreadsThatNeedItAtOnceAllGetIt) {
    const QByteArray unusual = handMadeExif(false);
    const QSize output(300, 200);
    constexpr int kThreads = 4;
    std::latch start(kThreads);
    RewrittenExif results[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            results[t] = rewriteExifForOutput(unusual, output);
        });
    for (std::thread& t : threads) t.join();
    const RewrittenExif one = rewriteExifForOutput(unusual, output);
    ASSERT_EQ(one.fate, ExifFate::Kept);
    for (const RewrittenExif& r : results) {
        EXPECT_EQ(r.fate, ExifFate::Kept);
        EXPECT_EQ(r.tiff, one.tiff);
    }
}

// What the dynamic loader maps before main: the whole chain of needed libraries.
TEST(ExifLibraryOnDemand, TheProgramsStartWithoutIt) {
    for (const char* name : {"penumbrix-cli", "penumbrix"}) {
        SCOPED_TRACE(name);
        const QByteArray loaded = test::librariesAtStart(kBinDir + u'/' + QLatin1String(name));
        ASSERT_TRUE(loaded.contains("libQt6Core.so")) << "no list of libraries: " << loaded.data();
        EXPECT_FALSE(loaded.contains(PENUMBRIX_LIBEXIV2)) << loaded.data();
    }
}

QByteArray jpegWithExif(const QByteArray& tiff) {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    image.setPixelColor(0, 0, Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    QByteArray app1("\xFF\xE1", 2);
    const qsizetype length = 2 + 6 + tiff.size();
    app1.append(char(length >> 8)).append(char(length & 0xFF));
    app1.append("Exif\0\0", 6).append(tiff);
    return jpeg.insert(2, app1);
}

// The command line over a JPEG whose EXIF only the library rewrites: kept, upright, the
// output's size. A copy of the program alone in a folder has no module to load: its picture
// is written all the same, without the block, and nothing is said about it.
TEST(ExifLibraryOnDemand, TheCommandLineKeepsUnusualExifAndDoesWithoutTheModule) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpegWithExif(handMadeExif(false)));
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("program")));
    const QString alone = dir.filePath(QStringLiteral("program/penumbrix-cli"));
    ASSERT_TRUE(QFile::copy(kBinDir + QStringLiteral("/penumbrix-cli"), alone));

    const struct {
        const char* name;
        QString program;
        bool exifKept;
    } cases[] = {
        {"beside the module", kBinDir + QStringLiteral("/penumbrix-cli"), true},
        {"alone", alone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(c.name)));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(c.program, {QStringLiteral("-q"), QStringLiteral("--format"), QStringLiteral("jpg"),
                            QStringLiteral("--output"), out, input});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardError(), QByteArray());

        const QStringList written = QDir(out).entryList(QDir::Files);
        ASSERT_EQ(written.size(), 1) << written.join(u' ').toStdString();
        QFile f(QDir(out).filePath(written.first()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray jpeg = f.readAll();
        const QImage picture = QImage::fromData(jpeg);
        ASSERT_FALSE(picture.isNull());
        const QByteArrayView exif = jpegExifBlock(jpeg);
        if (c.exifKept) {
            expectRewrittenFor(exif, picture.size());
        } else {
            EXPECT_TRUE(exif.isEmpty());
        }
    }
}

}  // namespace
}  // namespace penumbrix
