// SPDX-License-Identifier: MIT
// Rows of the loader table for HEIF, AVIF and JPEG XL: every turn of the container applied once,
// deeper samples rounded, alpha over white; cut, corrupt and oversized files refused.
#include "support/CodedFixtures.h"
#include "support/LoaderCase.h"

#include "core/AppError.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// A file the fuzzers found, tests/fuzz/findings/`path`.
std::function<QByteArray()> finding(const char* path) {
    return [path] {
        return readAll(QStringLiteral(PENUMBRIX_TEST_DATA_DIR "/../fuzz/findings/") +
                       QLatin1String(path));
    };
}

// A fixture whose every pixel comes out upright, transparency over white.
LoaderCase fixtureLoads(std::string name, const char* file, int bits, bool alpha) {
    return loads(
        std::move(name), [file] { return codedFixture(file); }, kCodedSize,
        everyPixel(kCodedSize, [bits, alpha](int x, int y) {
            const QRgb c = codedColour(x, y, bits, alpha);
            const int a = qAlpha(c);
            return qRgb(onWhite(qRed(c), a), onWhite(qGreen(c), a), onWhite(qBlue(c), a));
        }));
}

// The fixture `file` with `change` made to its bytes.
std::function<QByteArray()> changed(const char* file, std::function<void(QByteArray&)> change) {
    return [file, change] {
        QByteArray bytes = codedFixture(file);
        change(bytes);
        return bytes;
    };
}

std::function<void(QByteArray&)> cutTo(double share) {
    return [share](QByteArray& b) { b.truncate(static_cast<qsizetype>(b.size() * share)); };
}
void cutLastByte(QByteArray& b) { b.chop(1); }
// Garbles 40 bytes a quarter of the way back from the end, inside the coded picture (a JPEG XL
// modular bitstream checks its entropy coder's final state).
void garble(QByteArray& b) {
    const qsizetype at = b.size() - b.size() / 4;
    for (qsizetype i = at; i < at + 40 && i < b.size(); ++i) b[i] = static_cast<char>(b[i] ^ 0x5A);
}
// The first 8 bytes of the coded picture (mdat) made 0xFF: a NAL unit length far beyond the
// item (HEVC), OBU headers with their forbidden bit set (AV1). Garbage further in decodes
// unseen, as no checksum covers coded pixels.
void garbleMdatStart(QByteArray& b) {
    const qsizetype at = b.indexOf("mdat") + 4;
    for (qsizetype i = at; i < at + 8 && i < b.size(); ++i) b[i] = static_cast<char>(0xFF);
}
// The item location box (iloc, version 0 or 1) with no extents, so no data, for its `n`th item.
void noDataForItem(QByteArray& b, int n) {
    const qsizetype box = b.indexOf("iloc") - 4;
    const int version = static_cast<uchar>(b[box + 8]);
    const int sizes = static_cast<uchar>(b[box + 12]) << 8 | static_cast<uchar>(b[box + 13]);
    const int offsetSize = sizes >> 12, lengthSize = sizes >> 8 & 15, baseSize = sizes >> 4 & 15;
    const int indexSize = version == 1 ? sizes & 15 : 0;
    qsizetype at = box + 16;  // the first item, after its count
    for (int item = 0;; ++item) {
        at += 2 + (version == 1 ? 2 : 0) + 2 + baseSize;  // id, method, reference, base
        const int extents = static_cast<uchar>(b[at]) << 8 | static_cast<uchar>(b[at + 1]);
        if (item == n) {
            b[at] = b[at + 1] = '\0';
            return;
        }
        at += 2 + qsizetype(extents) * (indexSize + offsetSize + lengthSize);
    }
}
// Every ispe box (the coded size) says 13000 x 12000: beyond the canvas limit, within libheif's.
void oversizeIspe(QByteArray& b) {
    for (qsizetype at = b.indexOf("ispe"); at >= 0; at = b.indexOf("ispe", at + 1)) {
        qToBigEndian<quint32>(13000, b.data() + at + 8);
        qToBigEndian<quint32>(12000, b.data() + at + 12);
    }
}

QList<LoaderCase> heifCases() {
    const int e = err::kInvalidPicture;
    QList<LoaderCase> rows;
    // Orientation 4 is 2 turned half round; both need irot and imir together, as 5 and 7 do.
    for (const int o : {1, 2, 3, 5, 6, 7, 8}) {
        static const char* const files[] = {"",
                                            "heic-8-o1.heic",
                                            "heic-8-o2.heic",
                                            "heic-8-o3.heic",
                                            "",
                                            "heic-8-o5.heic",
                                            "heic-8-o6.heic",
                                            "heic-8-o7.heic",
                                            "heic-8-o8.heic"};
        rows.append(fixtureLoads("heic_orientation_" + std::to_string(o), files[o], 8, false));
    }
    rows += {
        // The container has no turn: the EXIF orientation beside it must not add one.
        fixtureLoads("heic_exif_orientation_6_not_applied", "heic-8-exif6.heic", 8, false),
        fixtureLoads("heic_alpha_with_icc", "heic-8-alpha-icc.heic", 8, true),
        fixtureLoads("heic_10_bit_alpha_orientation_6", "heic-10-alpha-o6.heic", 10, true),
        fixtureLoads("heic_12_bit", "heic-12.heic", 12, false),
        fixtureLoads("avif_alpha_orientation_8", "avif-8-alpha-o8.avif", 8, true),
        fixtureLoads("avif_10_bit_icc_orientation_3", "avif-10-icc-o3.avif", 10, false),
        fixtureLoads("avif_12_bit_alpha", "avif-12-alpha.avif", 12, true),

        refused("heic_cut_at_half", changed("heic-8-o6.heic", cutTo(0.5)), e),
        refused("heic_cut_by_its_last_byte", changed("heic-8-o6.heic", cutLastByte), e),
        refused("heic_ftyp_alone", changed("heic-8-o1.heic", cutTo(0.01)), e),
        refused("heic_nal_unit_longer_than_its_item", changed("heic-8-o1.heic", garbleMdatStart),
                e),
        refused("heic_coded_size_beyond_the_limit", changed("heic-8-o1.heic", oversizeIspe), e),
        refused("avif_cut_at_half", changed("avif-8-alpha-o8.avif", cutTo(0.5)), e),
        refused("avif_cut_by_its_last_byte", changed("avif-12-alpha.avif", cutLastByte), e),
        refused("avif_obu_headers_garbled", changed("avif-10-icc-o3.avif", garbleMdatStart), e),
        // Found by fuzzing (libFuzzer's leak check): with strict decoding, libheif 1.15 leaked
        // the image dav1d had begun when it refused a stray OBU. Decoded leniently, its one
        // frame comes out whole, as other libheif readers show it.
        loads("avif_stray_obus_leaked_the_codec_image",
              finding("avif/avif_stray_obus_leaked_the_codec_image"), QSize(12, 8), {}),
        // Found by fuzzing: an item with no data at all (libheif 1.15 leaks 40 bytes of dav1d's
        // on the way out, which no caller can prevent).
        refused("avif_item_without_data",
                changed("avif-8-alpha-o8.avif", [](QByteArray& b) { noDataForItem(b, 0); }), e),
        refused("avif_alpha_item_without_data",
                changed("avif-8-alpha-o8.avif", [](QByteArray& b) { noDataForItem(b, 1); }), e),
        refused("heic_item_without_data",
                changed("heic-10-alpha-o6.heic", [](QByteArray& b) { noDataForItem(b, 0); }), e),
        // Found by fuzzing: 1.7 KB whose alpha grid declares an output thousands of pixels a
        // side, which took libheif 80 s and 8 GB to build (no ispe covers a grid's output).
        refused("heic_alpha_grid_far_larger_than_its_picture",
                finding("heif/heic_alpha_grid_far_larger_than_its_picture"), e),
        // Found by fuzzing: likewise 11 s and 2 GB.
        refused("avif_item_far_larger_than_its_picture",
                finding("avif/avif_item_far_larger_than_its_picture"), e),
        refused("avif_coded_size_beyond_the_limit", changed("avif-12-alpha.avif", oversizeIspe), e),
    };
    return rows;
}

QList<LoaderCase> jxlCases() {
    const int e = err::kInvalidPicture;
    return {
        fixtureLoads("jxl_bare_codestream", "jxl-8.jxl", 8, false),
        fixtureLoads("jxl_orientation_3", "jxl-8-o3.jxl", 8, false),
        fixtureLoads("jxl_orientation_6", "jxl-8-o6.jxl", 8, false),
        fixtureLoads("jxl_orientation_8", "jxl-8-o8.jxl", 8, false),
        fixtureLoads("jxl_16_bit_alpha_orientation_5", "jxl-16-alpha-o5.jxl", 16, true),
        fixtureLoads("jxl_10_bit_icc", "jxl-10-icc.jxl", 10, false),
        // Its Exif box says 6, the codestream 1: the codestream counts.
        fixtureLoads("jxl_exif_orientation_6_not_applied", "jxl-8-alpha-exif6.jxl", 8, true),

        refused("jxl_cut_at_half", changed("jxl-8-o6.jxl", cutTo(0.5)), e),
        refused("jxl_cut_by_its_last_byte", changed("jxl-16-alpha-o5.jxl", cutLastByte), e),
        refused("jxl_bare_cut_by_its_last_byte", changed("jxl-8.jxl", cutLastByte), e),
        refused("jxl_signature_alone", changed("jxl-8.jxl", [](QByteArray& b) { b.truncate(2); }),
                e),
        refused("jxl_coded_picture_garbled", changed("jxl-10-icc.jxl", garble), e),
        refused(
            "jxl_canvas_beyond_the_limit", [] { return codedFixture("jxl-oversize.jxl"); }, e),
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Heif, LoaderCaseTest, ::testing::ValuesIn(heifCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Jxl, LoaderCaseTest, ::testing::ValuesIn(jxlCases()), caseName);

}  // namespace penumbrix::test
