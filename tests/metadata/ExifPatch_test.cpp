// SPDX-License-Identifier: MIT
#include "metadata/ExifPatch.h"
#include "metadata/ExifRewrite.h"

#include "support/MetaFixtures.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace penumbrix {
namespace {

using test::ExifSpec;

// Only the entries that differ, shortened: maker notes make long values.
void expectSameEntries(const QByteArray& ours, const QByteArray& library) {
    // std::set_difference below needs both lists sorted the same way, so the report relies on the
    // order exifEntries gives.
    const std::vector<std::string> a = test::exifEntries(ours);
    const std::vector<std::string> b = test::exifEntries(library);
    // Equal lists end the check here, so a report is only built when something differs.
    if (a == b) return;
    std::vector<std::string> onlyOurs, onlyLibrary;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyOurs));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyLibrary));
    std::string report;
    // Each differing entry is cut to 160 characters so that one maker note cannot bury the rest of
    // the report.
    for (const std::string& e : onlyOurs) report += "\n  ours:    " + e.substr(0, 160);
    for (const std::string& e : onlyLibrary) report += "\n  library: " + e.substr(0, 160);
    ADD_FAILURE() << "entries differ:" << report;
}

// The rewrite, quick way or not, must leave what the library's own rewrite leaves.
void expectSameAsLibrary(const QByteArray& in, QSize output) {
    // The library's rewrite is the reference: the quick way must match it whichever path
    // rewriteExifForOutput takes.
    const RewrittenExif library = rewriteExifThroughLibrary(in, output);
    const RewrittenExif ours = rewriteExifForOutput(in, output);
    // Fates are asserted first, because comparing tags between a kept block and a refused one says
    // nothing.
    ASSERT_EQ(ours.fate, library.fate);
    // A refused block carries no bytes, so emptiness has to agree as well as fate.
    EXPECT_EQ(ours.tiff.isEmpty(), library.tiff.isEmpty());
    if (ours.fate == ExifFate::Kept) {
        // A kept block must still fit the single-segment limit, whichever way it was made.
        EXPECT_LE(ours.tiff.size(), kMaxExifBytes);
        expectSameEntries(ours.tiff, library.tiff);
    }
}

// One camera fixture, described by its spec, and the output size it is rewritten for.
struct PatchCase {
    const char* name;
    ExifSpec spec;
    QSize output;
};

// Prints only the case name, so failure messages and parameter lists stay short.
void PrintTo(const PatchCase& c, std::ostream* os) { *os << c.name; }

class ExifPatchTaken : public ::testing::TestWithParam<PatchCase> {};

TEST_P(ExifPatchTaken, GivesTheLibrarysTagsInTheBlocksOwnLayout) {
    const PatchCase& c = GetParam();
    const QByteArray in = test::cameraExif(c.spec);
    // An empty optional means the quick way declined the block and left it to the library.
    const std::optional<QByteArray> patched = patchExifForOutput(in, c.output);
    ASSERT_TRUE(patched.has_value()) << "a camera block took the library's way";
    // Checks the fixture itself: the Exif directory pointer must exist exactly when the spec asks
    // for photo tags.
    ASSERT_EQ(test::exifTags(in).count("Exif.Image.ExifTag"), c.spec.photoTags ? 1u : 0u);
    // With both the dimension tags and the Exif directory present, values are changed where they
    // stand, so the block cannot grow; otherwise a directory is copied to the end and may lengthen
    // it.
    if (c.spec.dimensions && c.spec.photoTags) {
        EXPECT_LE(patched->size(), in.size());
    }
    // The patched block's chain ends after IFD0, so any thumbnail directory is not carried over.
    EXPECT_EQ(test::nextIfdAfterIfd0(*patched), 0);
    const RewrittenExif library = rewriteExifThroughLibrary(in, c.output);
    ASSERT_EQ(library.fate, ExifFate::Kept);
    expectSameEntries(*patched, library.tiff);
    // Once more on its own output: nothing left to change.
    const std::optional<QByteArray> again = patchExifForOutput(*patched, c.output);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *patched);
}

// Each case's name becomes its test name through the generator at the end.
INSTANTIATE_TEST_SUITE_P(
    CameraBlocks, ExifPatchTaken,
    ::testing::Values(
        PatchCase{"phoneWithThumbnail", {}, {3034, 4042}},
        PatchCase{"bigEndianWithImageSize",
                  {.orientation = 8, .imageSize = true, .bigEndian = true},
                  {3038, 4046}},
        PatchCase{"uprightWithoutThumbnail",
                  {.orientation = 1, .pixels = {640, 480}, .thumbnail = false},
                  {654, 494}},
        // The SHORT dimensions become LONGs, as the library writes them, in the same 4 bytes.
        PatchCase{"outputBeyondShort", {.orientation = 3, .pixels = {60000, 2000}}, {70000, 2014}},
        PatchCase{"imageSizeBeyondShortBigEndian",
                  {.imageSize = true, .bigEndian = true},
                  {66000, 70000}},
        // Tags to add: the directory that takes them is copied to the end.
        PatchCase{"withoutDimensions", {.dimensions = false}, {654, 494}},
        PatchCase{"withoutDimensionsBigEndianNoThumbnail",
                  {.thumbnail = false, .bigEndian = true, .dimensions = false},
                  {654, 494}},
        PatchCase{"withoutExifDirectory", {.photoTags = false}, {654, 494}},
        PatchCase{"withoutExifDirectoryBigEndianImageSize",
                  {.imageSize = true, .bigEndian = true, .photoTags = false},
                  {654, 494}},
        PatchCase{"extraTextTags",
                  {.thumbnail = false,
                   .extra = {{"Exif.Image.Artist", "Ann Example"},
                             {"Exif.Image.ImageDescription", "Harbour at dusk"}}},
                  {4046, 3038}}),
    [](const auto& p) { return std::string(p.param.name); });

// Blocks the quick way must leave to the library; the result is the library's all the same.
TEST(ExifPatch, UnusualBlocksTakeTheLibrarysWay) {
    // The offsets read below assume the fixture's default little-endian layout.
    const QByteArray good = test::cameraExif({.thumbnail = false});
    // Bytes 4 to 7 of the TIFF header hold IFD0's offset.
    const auto ifd0 = qFromLittleEndian<quint32>(good.constData() + 4);
    const auto entries = qFromLittleEndian<quint16>(good.constData() + ifd0);
    const auto entryWith = [&](quint16 tag) {
        for (quint32 i = 0; i < entries; ++i) {
            // Entries are 12 bytes each after the 2-byte count; with IFD0 at 8, entry 3 starts at
            // 8 + 2 + 36 = 46.
            const qsizetype at = ifd0 + 2 + 12 * i;
            if (qFromLittleEndian<quint16>(good.constData() + at) == tag) return at;
        }
        // -1 marks an absent tag, which the ASSERT_GT checks below reject as a broken fixture.
        return qsizetype(-1);
    };
    const qsizetype orientation = entryWith(0x0112);
    ASSERT_GT(orientation, 0) << "fixture";
    const qsizetype exifPointer = entryWith(0x8769);
    ASSERT_GT(exifPointer, 0) << "fixture";

    QByteArray twoOrientations = good;  // count 2: the library would write one
    // The count field sits 4 bytes into an entry.
    qToLittleEndian<quint32>(2, twoOrientations.data() + orientation + 4);
    QByteArray loop = good;  // IFD0 followed by itself
    // The next-directory pointer follows the last entry; pointing it back at IFD0 makes the chain
    // a loop.
    qToLittleEndian<quint32>(ifd0, loop.data() + ifd0 + 2 + 12 * entries);
    QByteArray exifOutside = good;
    // The value field, 8 bytes into the entry, now points far past the end of any block here.
    qToLittleEndian<quint32>(0x7FFFFFF0, exifOutside.data() + exifPointer + 8);
    QByteArray stripTag = good;  // Model (0x0110) made StripOffsets, which the library drops
    const qsizetype model = entryWith(0x0110);
    ASSERT_GT(model, 0) << "fixture";
    qToLittleEndian<quint16>(0x0111, stripTag.data() + model);
    QByteArray unknownType = good;
    // The type field, 2 bytes into the entry, gets 99, which is not a TIFF type.
    qToLittleEndian<quint16>(99, unknownType.data() + orientation + 2);

    const struct {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"twoOrientations", twoOrientations},
        {"ifd0LoopsToItself", loop},
        {"exifDirectoryOutside", exifOutside},
        {"unknownType", unknownType},
        {"cutShort", good.left(good.size() - 40)},
        {"stripTagInIfd0", stripTag},
        {"tooLargeForOneSegment",
         test::cameraExif({.extra = {{"Exif.Image.ImageDescription", std::string(63200, 'd')}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must be declined by the quick way and still end up as the library's answer.
        EXPECT_FALSE(patchExifForOutput(c.block, {300, 200}).has_value());
        expectSameAsLibrary(c.block, {300, 200});
    }
}

// Damage anywhere in a camera block: whatever the quick way still accepts must be what the
// library makes of the same bytes, fate and tags.
TEST(ExifPatch, DamagedBlocksGetTheLibrarysAnswer) {
    // A fixed seed keeps every round reproducible from its SCOPED_TRACE number.
    std::mt19937 random(20231);
    for (const ExifSpec& spec : {ExifSpec{}, ExifSpec{.imageSize = true, .bigEndian = true},
                                 ExifSpec{.dimensions = false}}) {
        const QByteArray good = test::cameraExif(spec);
        for (int round = 0; round < 600; ++round) {
            QByteArray block = good;
            // Between one and three bytes are damaged per round.
            const int flips = 1 + int(random() % 3);
            for (int f = 0; f < flips; ++f) {
                // Mostly the directories and pointers near the front, where damage matters.
                const auto span =
                    random() % 2 ? std::min<qsizetype>(block.size(), 400) : block.size();
                block[qsizetype(random() % span)] = char(random());
            }
            SCOPED_TRACE(round);
            // Widths up to 70000 reach beyond SHORT, so the damaged blocks also exercise the LONG
            // dimensions.
            expectSameAsLibrary(block, {1 + int(random() % 70000), 1 + int(random() % 300)});
            // Stops at the first fatal failure instead of repeating it for the rest of the 1800
            // rounds.
            if (HasFatalFailure()) return;
        }
    }
}

// The EXIF block of a JPEG file: the payload of its APP1 "Exif\0\0" segment.
QByteArray exifOfJpeg(const QByteArray& file) {
    // Parsing starts after the 2-byte start-of-image marker.
    qsizetype at = 2;
    while (at + 4 <= file.size() && uchar(file[at]) == 0xFF) {
        const uchar marker = uchar(file[at + 1]);
        // Start of scan or end of image: no metadata segment can follow.
        if (marker == 0xDA || marker == 0xD9) break;
        // The length counts its own two bytes but not the marker.
        const qsizetype length = qFromBigEndian<quint16>(file.constData() + at + 2);
        // A length of at least 8 covers the length field and the six identifier bytes.
        if (marker == 0xE1 && length >= 8 && file.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return file.mid(at + 10, length - 8);
        // Steps over the marker and the whole segment to the next marker.
        at += 2 + length;
    }
    // No EXIF segment gives an empty block, which the caller skips.
    return {};
}

// Real pictures, by hand: PENUMBRIX_EXIF_CORPUS names folders of JPEG files (':' between).
TEST(ExifPatchCorpus, RealBlocksGetTheLibrarysTags) {
    const QByteArray folders = qgetenv("PENUMBRIX_EXIF_CORPUS");
    if (folders.isEmpty()) GTEST_SKIP() << "PENUMBRIX_EXIF_CORPUS is not set";
    int withExif = 0;
    int quick = 0;
    for (const QByteArray& folder : folders.split(':')) {
        const QDir dir(QString::fromLocal8Bit(folder));
        // Files are taken in name order so that runs print the same sequence.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray exif = exifOfJpeg(f.readAll());
            if (exif.isEmpty()) continue;
            ++withExif;
            SCOPED_TRACE(name.toStdString());
            // Counts blocks the quick way accepts and names those left to the library, while every
            // block is still compared against it.
            if (patchExifForOutput(exif, {654, 494}))
                ++quick;
            else
                std::printf("library's way: %s\n", qPrintable(name));
            expectSameAsLibrary(exif, {654, 494});
        }
    }
    std::printf("%d blocks, %d the quick way\n", withExif, quick);
}

}  // namespace
}  // namespace penumbrix
