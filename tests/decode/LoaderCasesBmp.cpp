// SPDX-License-Identifier: MIT
// Rows of the loader table for BMP files: the header variants, depths and compressions that
// writers produce, and the damage a strict reader must notice.
#include "support/BmpFixtures.h"
#include "support/LoaderCase.h"

#include "core/AppError.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

using Probes = QList<std::pair<QPoint, QRgb>>;

// A different colour at every pixel, with no symmetry.
QRgb gradient(int x, int y) { return qRgb(40 * x + 10, 100 * y + 5, 200 - 30 * x - 20 * y); }

// Probes the four corners and pixel (1, 1) against gradient, so a picture that is flipped,
// mirrored or shifted by a pixel fails at least one probe; r and b are the last column and row,
// which for 5 x 3 is (4, 2), expected as qRgb(170, 205, 40).
Probes gradientProbes(QSize s) {
    const int r = s.width() - 1, b = s.height() - 1;
    return {{QPoint(0, 0), gradient(0, 0)},
            {QPoint(r, 0), gradient(r, 0)},
            {QPoint(0, b), gradient(0, b)},
            {QPoint(r, b), gradient(r, b)},
            {QPoint(1, 1), gradient(1, 1)}};
}

// 24 bits, five pixels a row so that every row is padded.
BmpSpec truecolour(QSize size = QSize(5, 3)) {
    BmpSpec s;
    s.size = size;
    // The spec takes the raw 24-bit sample, so the opaque alpha byte that qRgb sets is masked off:
    // gradient(0, 0) is 0xFF0A05C8 and is stored as 0x0A05C8.
    s.pixel = [](int x, int y) { return gradient(x, y) & 0xFFFFFF; };
    return s;
}

// Builds a single row whose width is the number of raw samples given, with compression 3
// (BI_BITFIELDS) and masks in the order red, green, blue, then alpha if present; headerSize picks
// the header, 40 for INFO, 56 for V3, 108 for V4 and 124 for V5, as the case names use them.
BmpSpec bitfields(int header, int bpp, QList<quint32> masks, QList<quint32> pixels) {
    BmpSpec s;
    s.headerSize = header;
    s.bpp = bpp;
    s.compression = 3;
    s.masks = std::move(masks);
    s.size = QSize(static_cast<int>(pixels.size()), 1);
    // The list is captured by value because the lambda runs after this function has returned.
    s.pixel = [pixels](int x, int) { return pixels[x]; };
    return s;
}

// Index 0 is the colour the cases expect on pixels the RLE streams never write (bg in bmpCases);
// indices 4 and 5 are reached only by the RLE4 literal.
const QList<QRgb> kRlePalette = {qRgb(9, 9, 9),   qRgb(255, 0, 0),  qRgb(0, 255, 0),
                                 qRgb(0, 0, 255), qRgb(90, 60, 30), qRgb(30, 60, 90)};

// Compression 1 (RLE8) gets 8 bits a pixel, and any other value, here only 2 (RLE4), gets 4; no
// pixel function is set, so the stream in s.rle is all the pixel data the spec carries.
BmpSpec rle(int compression, QSize size, QByteArray stream) {
    BmpSpec s;
    s.bpp = compression == 1 ? 8 : 4;
    s.compression = compression;
    s.size = size;
    s.palette = kRlePalette;
    s.rle = std::move(stream);
    return s;
}

// Bottom row: three red runs, a literal green, blue, green; next row: two blue, then a delta to
// the top row's fifth pixel and two green; then the end of the bitmap, leaving the rest.
const QByteArray kRle8Stream(
    "\x03\x01\x00\x03\x02\x03\x02\x00\x00\x00"
    "\x02\x03\x00\x02\x02\x02\x02\x02\x00\x01",
    20);

// Overwrites biHeight, the signed little-endian 32-bit field 22 bytes into the file (after the
// 14-byte file header, the header size and the width), and leaves the pixel data alone, so the
// file claims rows it does not hold.
QByteArray withHeight(QByteArray bmp, qint32 height) {
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    return bmp;
}

// `gap` bytes of `fill` between the palette (or header) and the pixels, bfOffBits moved past
// them, as some writers align the pixel data.
QByteArray withGapBeforePixels(QByteArray bmp, int gap, char fill) {
    // bfOffBits at byte 10 says where the pixels start; the gap goes in exactly there, the offset
    // grows by gap (118 with a gap of 52 becomes 170), and bfSize at byte 2 is rewritten to the
    // new length so the rest of the file stays consistent.
    const quint32 offBits = qFromLittleEndian<quint32>(bmp.constData() + 10);
    bmp.insert(offBits, QByteArray(gap, fill));
    qToLittleEndian<quint32>(offBits + gap, bmp.data() + 10);
    qToLittleEndian<quint32>(static_cast<quint32>(bmp.size()), bmp.data() + 2);
    return bmp;
}

// Eight bits, a palette of 16 grey-blue entries, each pixel its own index.
BmpSpec paletted8(quint32 coloursUsed) {
    BmpSpec s;
    s.bpp = 8;
    s.size = QSize(4, 4);
    // Sixteen entries for sixteen pixels; entry i is qRgb(16i, 100, 255 - 16i), so index 3 gives
    // (48, 100, 207).
    for (int i = 0; i < 16; ++i) s.palette.append(qRgb(16 * i, 100, 255 - 16 * i));
    // The claimed count is set apart from the entries appended; the cases pass 16, 0, 200 and
    // 0x01000010 to set an honest, an unstated, an overlong and an impossible count against the
    // same sixteen entries.
    s.coloursUsed = coloursUsed;
    // Index 4y + x numbers the pixels 0 to 15 row by row from the top, so (3, 3) takes the last
    // entry.
    s.pixel = [](int x, int y) { return quint32(4 * y + x); };
    return s;
}

// The four corners hold indices 0, 3, 12 and 15, turned into colours by the formula in paletted8.
Probes paletted8Probes() {
    return {{QPoint(0, 0), qRgb(0, 100, 255)},
            {QPoint(3, 0), qRgb(48, 100, 207)},
            {QPoint(0, 3), qRgb(192, 100, 63)},
            {QPoint(3, 3), qRgb(240, 100, 15)}};
}

// A 32-bit picture with red, green, blue and alpha masks in the header, and pixels opaque red,
// fully transparent green, half-transparent blue and quarter-opaque grey.
const QList<quint32> kArgbMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
const QList<quint32> kArgbPixels = {0xFFFF0000, 0x0000FF00, 0x800000FF, 0x40808080};
// These are kArgbPixels flattened over white: alpha 0 gives white whatever the colour, and pixel 2
// keeps 255 blue because both its colour and white are full there, while its red and green move
// from 0 halfway towards white.
Probes argbProbes() {
    return {{QPoint(0, 0), qRgb(255, 0, 0)},
            {QPoint(1, 0), qRgb(255, 255, 255)},
            {QPoint(2, 0), qRgb(onWhite(0, 128), onWhite(0, 128), 255)},
            {QPoint(3, 0), qRgb(onWhite(128, 64), onWhite(128, 64), onWhite(128, 64))}};
}

// Every row either loads, with an expected size and probe colours, or is refused with
// err::kInvalidPicture.
QList<LoaderCase> bmpCases() {
    // The first four palette entries under colour names, used by the RLE probes.
    const QRgb bg = kRlePalette[0], red = kRlePalette[1], green = kRlePalette[2],
               blue = kRlePalette[3];
    return {
        loads(
            "bmp_24bit_bottom_up_padded_rows", [] { return bmpFile(truecolour()); }, QSize(5, 3),
            gradientProbes(QSize(5, 3))),
        loads(
            "bmp_24bit_top_down",
            [] {
                BmpSpec s = truecolour();
                // Rows are now stored top row first; the same gradientProbes must still hold.
                s.topDown = true;
                return bmpFile(s);
            },
            QSize(5, 3), gradientProbes(QSize(5, 3))),
        loads(
            "bmp_core_header_8bit_three_byte_palette",
            [] {
                BmpSpec s;
                // A 12-byte core header, whose palette entries take three bytes each rather than
                // four.
                s.headerSize = 12;
                s.bpp = 8;
                s.size = QSize(5, 3);
                // Entry i holds gradient(i % 5, i / 5 % 3), so the index y * 5 + x used below
                // lands on gradient(x, y): pixel (4, 2) is index 14, which holds gradient(4, 2),
                // and the other 241 entries are never indexed.
                for (int i = 0; i < 256; ++i) s.palette.append(gradient(i % 5, i / 5 % 3));
                s.pixel = [](int x, int y) { return quint32(y * 5 + x); };
                return bmpFile(s);
            },
            QSize(5, 3), gradientProbes(QSize(5, 3))),
        loads("bmp_1bit_nine_pixels_a_row",
              [] {
                  BmpSpec s;
                  s.bpp = 1;
                  s.size = QSize(9, 2);
                  s.palette = {qRgb(10, 20, 30), qRgb(200, 150, 100)};
                  // Nine 1-bit pixels fill one byte and one bit of the next, so pixel 8 sits alone
                  // in a second byte before the row padding; the probes at (7, 1) and (8, 1) check
                  // that boundary on the second row.
                  s.pixel = [](int x, int y) { return quint32(x == 8 || (x == 1 && y == 0)); };
                  return bmpFile(s);
              },
              QSize(9, 2),
              {{QPoint(0, 0), qRgb(10, 20, 30)},
               {QPoint(1, 0), qRgb(200, 150, 100)},
               {QPoint(1, 1), qRgb(10, 20, 30)},
               {QPoint(7, 1), qRgb(10, 20, 30)},
               {QPoint(8, 1), qRgb(200, 150, 100)}}),
        loads("bmp_16bit_555_scaled_to_full_range",
              [] {
                  BmpSpec s;
                  s.bpp = 16;
                  s.size = QSize(4, 1);
                  // Without masks, 16 bits are 5-5-5 with the top bit unused; 0x0010 is blue 16 of
                  // 31, expected as 132 (16 × 255 / 31 = 131.6, rounded) rather than the 128 a
                  // shift by three would give, and 0x4210 is 16 in all three channels.
                  const QList<quint32> px = {0x7FFF, 0x7C00, 0x0010, 0x4210};
                  s.pixel = [px](int x, int) { return px[x]; };
                  return bmpFile(s);
              },
              QSize(4, 1),
              {{QPoint(0, 0), qRgb(255, 255, 255)},
               {QPoint(1, 0), qRgb(255, 0, 0)},
               {QPoint(2, 0), qRgb(0, 0, 132)},
               {QPoint(3, 0), qRgb(132, 132, 132)}}),
        loads("bmp_16bit_565_bitfields_scaled_to_full_range",
              [] {
                  // The masks give 5-6-5; 0x0400 is green 32 of 63, expected as 130 (32 × 255 / 63
                  // = 129.5), and 0x0801 is red 1 and blue 1 of 31, each expected as 8.
                  return bmpFile(bitfields(40, 16, {0xF800, 0x07E0, 0x001F},
                                           {0xFFFF, 0x07E0, 0x0400, 0x0801}));
              },
              QSize(4, 1),
              {{QPoint(0, 0), qRgb(255, 255, 255)},
               {QPoint(1, 0), qRgb(0, 255, 0)},
               {QPoint(2, 0), qRgb(0, 130, 0)},
               {QPoint(3, 0), qRgb(8, 0, 8)}}),
        loads("bmp_v4_32bit_ten_bit_channels",
              [] {
                  // Ten bits a channel: 0x3FF80000 holds red 1023, scaled to 255, and green 512,
                  // scaled to 128; 0x155 is blue 341, exactly 85 of 255 because 1023 and 255 are
                  // both three times those.
                  return bmpFile(bitfields(108, 32, {0x3FF00000, 0x000FFC00, 0x000003FF},
                                           {0x3FF80000, 0x00000155}));
              },
              QSize(2, 1), {{QPoint(0, 0), qRgb(255, 128, 0)}, {QPoint(1, 0), qRgb(0, 0, 85)}}),
        loads("bmp_v5_32bit_alpha_flattened_onto_white",
              [] {
                  // Pixel 1 is blue at alpha 0 and is shown white; pixel 2 is black at alpha 0x80
                  // and pixel 3 is green at alpha 0x40, each blended with white.
                  return bmpFile(bitfields(124, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                           {0xFFFF0000, 0x000000FF, 0x80000000, 0x4000FF00}));
              },
              QSize(4, 1),
              {{QPoint(0, 0), qRgb(255, 0, 0)},
               {QPoint(1, 0), qRgb(255, 255, 255)},
               {QPoint(2, 0), qRgb(127, 127, 127)},
               {QPoint(3, 0), qRgb(191, 255, 191)}}),
        loads("bmp_v5_32bit_alpha_zero_everywhere_is_opaque",
              [] {
                  // The masks are the same as in the previous case, but every alpha here is 0, so
                  // the expected colours ignore alpha: 0x000000FF shows blue here, where it came
                  // out white above.
                  return bmpFile(bitfields(124, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                           {0x00FF0000, 0x000000FF}));
              },
              QSize(2, 1), {{QPoint(0, 0), qRgb(255, 0, 0)}, {QPoint(1, 0), qRgb(0, 0, 255)}}),
        loads("bmp_32bit_without_alpha_mask_is_opaque",
              [] {
                  BmpSpec s;
                  s.bpp = 32;
                  s.size = QSize(2, 1);
                  // With no masks at 32 bits the top byte is not alpha: 0x7F in the second pixel
                  // changes nothing, and 0x00 in the first does not make it transparent.
                  s.pixel = [](int x, int) { return x == 0 ? 0x00123456u : 0x7F654321u; };
                  return bmpFile(s);
              },
              QSize(2, 1),
              {{QPoint(0, 0), qRgb(0x12, 0x34, 0x56)}, {QPoint(1, 0), qRgb(0x65, 0x43, 0x21)}}),
        // The pixels start where bfOffBits says, not where the palette or header ends.
        loads(
            "bmp_8bit_pixels_after_a_gap_behind_the_palette",
            [] { return withGapBeforePixels(bmpFile(paletted8(16)), 52, '\x07'); }, QSize(4, 4),
            paletted8Probes()),
        loads(
            "bmp_24bit_pixels_after_a_gap_behind_the_header",
            [] { return withGapBeforePixels(bmpFile(truecolour()), 10, '\xEE'); }, QSize(5, 3),
            gradientProbes(QSize(5, 3))),
        loads(
            "bmp_pixel_offset_zero_pixels_follow_the_palette",
            [] {
                // A bfOffBits of 0 is expected to mean that the pixels begin right after the
                // palette.
                QByteArray b = bmpFile(paletted8(16));
                qToLittleEndian<quint32>(0, b.data() + 10);
                return b;
            },
            QSize(4, 4), paletted8Probes()),
        loads(
            "bmp_8bit_colour_count_zero_short_palette", [] { return bmpFile(paletted8(0)); },
            QSize(4, 4), paletted8Probes()),
        // More colours claimed than the depth can index, all of them there: the first two serve.
        loads("bmp_1bit_colour_count_above_two_with_the_palette_there",
              [] {
                  BmpSpec s;
                  s.bpp = 1;
                  s.size = QSize(2, 1);
                  s.palette = {qRgb(10, 20, 30), qRgb(200, 150, 100), qRgb(1, 1, 1), qRgb(2, 2, 2)};
                  // The count of 4 matches the four entries written, so the palette is whole; the
                  // pixels only ever use indices 0 and 1.
                  s.coloursUsed = 4;
                  s.pixel = [](int x, int) { return quint32(x); };
                  return bmpFile(s);
              },
              QSize(2, 1), {{QPoint(0, 0), qRgb(10, 20, 30)}, {QPoint(1, 0), qRgb(200, 150, 100)}}),
        // Every header that holds an alpha mask beside the colour masks.
        loads(
            "bmp_v3_32bit_alpha_flattened_onto_white",
            [] { return bmpFile(bitfields(56, 32, kArgbMasks, kArgbPixels)); }, QSize(4, 1),
            argbProbes()),
        loads(
            "bmp_v4_32bit_alpha_flattened_onto_white",
            [] { return bmpFile(bitfields(108, 32, kArgbMasks, kArgbPixels)); }, QSize(4, 1),
            argbProbes()),
        loads(
            "bmp_info_alphabitfields_32bit_alpha_flattened_onto_white",
            [] {
                BmpSpec s = bitfields(40, 32, kArgbMasks, kArgbPixels);
                // Compression 6 (BI_ALPHABITFIELDS) with a 40-byte header carries four masks, and
                // the fourth, alpha, counts.
                s.compression = 6;
                return bmpFile(s);
            },
            QSize(4, 1), argbProbes()),
        loads(
            "bmp_v5_alphabitfields_32bit_alpha_flattened_onto_white",
            [] {
                BmpSpec s = bitfields(124, 32, kArgbMasks, kArgbPixels);
                // Compression 6 in a V5 header, whose masks lie inside the header itself.
                s.compression = 6;
                return bmpFile(s);
            },
            QSize(4, 1), argbProbes()),
        // Without bit fields the colour masks of a V4 or V5 header do not count, its alpha
        // mask does.
        loads(
            "bmp_v5_rgb_32bit_header_alpha_mask_flattened_onto_white",
            [] {
                // The red and blue masks are swapped against the pixels; if they were honoured,
                // pixel 0, 0xFFFF0000, would come out blue instead of the red that argbProbes
                // expects.
                BmpSpec s = bitfields(124, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, kArgbPixels);
                s.compression = 0;
                return bmpFile(s);
            },
            QSize(4, 1), argbProbes()),
        loads("bmp_v4_rgb_32bit_without_alpha_mask_is_opaque",
              [] {
                  // Three masks with none for alpha, under BI_RGB: pixel 1 (0x0000FF00, alpha byte
                  // 0) must show green instead of white, and pixel 3 plain grey 128 instead of a
                  // blend.
                  BmpSpec s = bitfields(108, 32, kArgbMasks.first(3), kArgbPixels);
                  s.compression = 0;
                  return bmpFile(s);
              },
              QSize(4, 1), {{QPoint(1, 0), qRgb(0, 255, 0)}, {QPoint(3, 0), qRgb(128, 128, 128)}}),
        // An INFO header's BI_BITFIELDS has three masks; the fourth byte is not alpha.
        loads("bmp_info_bitfields_32bit_has_no_alpha",
              [] { return bmpFile(bitfields(40, 32, kArgbMasks.first(3), kArgbPixels)); },
              QSize(4, 1), {{QPoint(1, 0), qRgb(0, 255, 0)}, {QPoint(2, 0), qRgb(0, 0, 255)}}),
        loads("bmp_rle8_runs_literal_delta_and_early_end",
              [] { return bmpFile(rle(1, QSize(6, 4), kRle8Stream)); }, QSize(6, 4),
              {{QPoint(0, 3), red},
               {QPoint(2, 3), red},
               {QPoint(3, 3), green},
               {QPoint(4, 3), blue},
               {QPoint(5, 3), green},
               {QPoint(1, 2), blue},
               {QPoint(2, 2), bg},
               {QPoint(3, 1), bg},
               {QPoint(3, 0), bg},
               {QPoint(4, 0), green},
               {QPoint(5, 0), green}}),
        loads("bmp_rle4_alternating_run_and_odd_literal",
              [] {
                  // The first pair is a run of 5 over nibbles 1 and 2, giving red, green, red,
                  // green, red on the bottom row; the literal of five nibbles 3 4 5 1 2 fills
                  // three bytes with the last nibble unused, and one zero byte pads it to an even
                  // length before the end of the bitmap.
                  return bmpFile(rle(2, QSize(5, 2),
                                     QByteArray("\x05\x12\x00\x00"
                                                "\x00\x05\x34\x51\x20\x00\x00\x01",
                                                12)));
              },
              QSize(5, 2),
              {{QPoint(0, 1), red},
               {QPoint(1, 1), green},
               {QPoint(4, 1), red},
               {QPoint(0, 0), blue},
               {QPoint(1, 0), kRlePalette[4]},
               {QPoint(2, 0), kRlePalette[5]},
               {QPoint(4, 0), green}}),

        refused(
            "bmp_cut_at_10_percent",
            [] {
                // A 40 x 30 picture carries 3600 bytes of rows at 120 bytes each, so cuts at a
                // tenth, a half and nine tenths of the file stop at three different depths among
                // its rows.
                const QByteArray b = bmpFile(truecolour(QSize(40, 30)));
                return b.left(b.size() / 10);
            },
            err::kInvalidPicture),
        refused(
            "bmp_cut_at_50_percent",
            [] {
                const QByteArray b = bmpFile(truecolour(QSize(40, 30)));
                return b.left(b.size() / 2);
            },
            err::kInvalidPicture),
        refused(
            "bmp_cut_at_90_percent",
            [] {
                const QByteArray b = bmpFile(truecolour(QSize(40, 30)));
                return b.left(b.size() * 9 / 10);
            },
            err::kInvalidPicture),
        refused(
            "bmp_million_rows_claimed_by_a_tiny_file",
            [] { return withHeight(bmpFile(truecolour(QSize(50, 2))), 1'000'000); },
            err::kInvalidPicture),
        refused(
            "bmp_rle8_without_end_of_bitmap",
            [] { return bmpFile(rle(1, QSize(6, 4), kRle8Stream.chopped(2))); },
            err::kInvalidPicture),
        refused(
            "bmp_rle4_literal_cut_short",
            [] {
                // The literal asks for seven nibbles, four bytes with padding, but only one byte
                // follows and no end code comes.
                return bmpFile(rle(2, QSize(5, 2), QByteArray("\x05\x12\x00\x00\x00\x07\x34", 7)));
            },
            err::kInvalidPicture),
        refused(
            "bmp_rle8_million_rows_claimed_by_a_few_bytes",
            [] { return bmpFile(rle(1, QSize(50, 1'000'000), QByteArray("\x00\x01", 2))); },
            err::kInvalidPicture),
        // A colour count no palette can have, and one whose palette runs into the pixels.
        refused(
            "bmp_8bit_colour_count_far_above_256", [] { return bmpFile(paletted8(0x01000010)); },
            err::kInvalidPicture),
        refused(
            "bmp_8bit_palette_runs_past_the_pixel_offset", [] { return bmpFile(paletted8(200)); },
            err::kInvalidPicture),
        refused(
            "bmp_24bit_palette_runs_past_the_file",
            [] {
                BmpSpec s = truecolour();
                // 2^30 entries of four bytes each would be 2^32 bytes, far beyond a file that
                // holds only 15 pixels.
                s.coloursUsed = 0x40000000;
                return bmpFile(s);
            },
            err::kInvalidPicture),
        refused(
            "bmp_unknown_header_size",
            [] {
                BmpSpec s = truecolour();
                // 44 is none of the header sizes this table builds, which are 12, 40, 56, 108 and
                // 124.
                s.headerSize = 44;
                return bmpFile(s);
            },
            err::kInvalidPicture),
    };
}

}  // namespace

// Each row of bmpCases becomes one LoaderCaseTest instance under the Bmp prefix.
INSTANTIATE_TEST_SUITE_P(Bmp, LoaderCaseTest, ::testing::ValuesIn(bmpCases()), caseName);

}  // namespace penumbrix::test
