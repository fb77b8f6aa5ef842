// SPDX-License-Identifier: MIT
// Rows of the loader table for PNG: every colour type and depth drawn exactly, and damage in
// each place a file can be damaged refused.
#include "support/LoaderCase.h"
#include "support/PngFixtures.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// The opaque colour expected where a straight RGBA sample is drawn over white: each channel goes
// through onWhite with the same alpha, so expectations can be written in the fixture's own sample
// values.
QRgb rgbaOnWhite(int r, int g, int b, int a) {
    return qRgb(onWhite(r, a), onWhite(g, a), onWhite(b, a));
}

// 16-bit RGB where half the pixels carry exactly the tRNS colour.
constexpr int kKey[3] = {0x1234, 0x5678, 0x9ABC};
// Pixels with an even x + y hold the key in all three channels and so must draw white. Pixel (1,0)
// matches the key in its high bytes but differs by one in blue's low byte, so a reader that
// compared only eight bits would wrongly make it transparent. Its expected colour is therefore the
// high bytes 0x12, 0x56 and 0x9A, that is 18, 86 and 154. The rest are 0xFFFF, 0 and 0x8080, which
// draw as 255, 0 and 128.
PngPixels rgb16WithKey() {
    PngPixels p;
    p.size = QSize(5, 3);
    p.depth = 16;
    p.sample = [](int x, int y, int c) {
        if ((x + y) % 2 == 0) return kKey[c];
        if (x == 1 && y == 0) return c == 2 ? kKey[2] + 1 : kKey[c];  // only a low byte differs
        const int other[3] = {0xFFFF, 0x0000, 0x8080};
        return other[c];
    };
    return p;
}

// Six bytes, each key sample written high byte first as PNG stores 16-bit values. The char cast
// keeps only the low eight bits, so v >> 8 gives the high byte and v alone gives the low one.
QByteArray keyChunk() {
    QByteArray d;
    for (const int v : kKey) {
        d.append(static_cast<char>(v >> 8));
        d.append(static_cast<char>(v));
    }
    return pngChunk("tRNS", d);
}

// Two-bit palette, one entry half transparent and one fully.
PngPixels palette2() {
    PngPixels p;
    p.size = QSize(4, 2);
    p.depth = 2;
    p.colourType = 3;
    // Index (x + 2y) % 4 runs 0, 1, 2, 3 on row 0 and 2, 3, 0, 1 on row 1, so each of the four
    // entries is drawn twice.
    p.sample = [](int x, int y, int) { return (x + 2 * y) % 4; };
    return p;
}
// Expected colours by palette index, over white. Entry 1 is blended at alpha 128 and entry 2 is
// fully transparent, so it is white. Entry 3 lies past the three alpha values the row's tRNS
// holds, so it stays opaque.
const QRgb kPaletteOnWhite[4] = {qRgb(255, 0, 0), rgbaOnWhite(0, 255, 0, 128), qRgb(255, 255, 255),
                                 qRgb(10, 20, 30)};

PngPixels greyAlpha() {
    PngPixels p;
    p.size = QSize(3, 2);
    p.colourType = 4;
    // Channel 0 is the grey level and channel 1 the alpha. Column 0 is therefore fully
    // transparent, and alpha climbs by 100 a column; for example (2,1) is grey 180 at alpha 200.
    p.sample = [](int x, int y, int c) { return c == 0 ? 40 * x + 100 * y : 100 * x; };
    return p;
}

PngPixels grey1() {
    PngPixels p;
    p.size = QSize(10, 3);
    p.depth = 1;
    p.colourType = 0;
    // Ten one-bit pixels fill a two-byte row with six bits left over, which the reader must skip
    // before starting the next row. Value 1 draws white and 0 draws black.
    p.sample = [](int x, int y, int) { return (x * 3 + y) % 5 == 0 ? 1 : 0; };
    return p;
}

PngPixels rgbaInterlaced(QSize size) {
    PngPixels p;
    p.size = size;
    p.colourType = 6;
    p.interlaced = true;
    // Sizes that are not a multiple of 8, such as 13 by 11, leave the Adam7 passes with partial
    // grids. Alpha is 0 on the diagonal, so those pixels test blending as well as placement.
    p.sample = [](int x, int y, int c) {
        const int v[4] = {x * 19, y * 23, (x * y * 7) % 256, x == y ? 0 : 255 - x};
        return v[c];
    };
    return p;
}
// Must repeat the rgbaInterlaced lambda channel for channel; changing one without the other breaks
// rgba_adam7_13x11.
QRgb rgbaInterlacedColour(int x, int y) {
    return rgbaOnWhite(x * 19, y * 23, (x * y * 7) % 256, x == y ? 0 : 255 - x);
}

PngPixels rgbInterlacedLine() {
    PngPixels p;
    p.size = QSize(3, 1);
    p.interlaced = true;
    // One row of three pixels. Under Adam7, passes 2, 3, 5 and 7 start at column 4 or at row 1 or
    // lower, so they hold nothing. Passes 1, 4 and 6 carry columns 0, 2 and 1.
    p.sample = [](int x, int, int c) { return c == 0 ? 200 - 50 * x : c == 1 ? 30 * x : 7; };
    return p;
}

// A 4 x 2 picture, every pixel its own colour.
PngPixels asymmetric() {
    PngPixels p;
    p.size = QSize(4, 2);
    // Red 60x, green 200y and blue 33 make every pixel distinct, so any swap, flip or rotation
    // shows; for example (3,1) is (180, 200, 33).
    p.sample = [](int x, int y, int c) { return c == 0 ? 60 * x : c == 1 ? 200 * y : 33; };
    return p;
}

// A picture whose pixel data does not compress, so a cut lands inside it.
PngPixels noise() {
    PngPixels p;
    p.size = QSize(64, 48);
    // A hash of position and channel, mixed by xor-shifts and a multiply, gives bytes with no
    // pattern for zlib to shrink. This keeps the IDAT large, so a cut by share falls inside it.
    p.sample = [](int x, int y, int c) {
        quint32 v = static_cast<quint32>(x * 7919 + y * 104729 + c * 1299709);
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return static_cast<int>((v ^ (v >> 15)) & 0xFF);
    };
    return p;
}

QByteArray spoilLastCrcByte(QByteArray chunk) {
    // XOR with a nonzero value always changes the byte. The chunk's stored CRC, its last four
    // bytes, then no longer matches, while length, type and data stay intact.
    chunk[chunk.size() - 1] = static_cast<char>(chunk[chunk.size() - 1] ^ 0x5A);
    return chunk;
}

// The IDAT of `p` with its zlib stream replaced by `change(stream)`, the CRC made right again.
QByteArray idatWith(const PngPixels& p, const std::function<QByteArray(QByteArray)>& change) {
    // A chunk is four length bytes, four type bytes, the data and a four-byte CRC, so sliced(8,
    // size - 12) is the data alone. pngChunk then builds a new length and CRC around the changed
    // stream.
    const QByteArray chunk = pngImageData(p);
    return pngChunk("IDAT", change(chunk.sliced(8, chunk.size() - 12)));
}

QByteArray withIdat(const PngPixels& p, const QByteArray& idat) {
    // Only the header, the given IDAT and an empty IEND are written, so the idat argument is the
    // only part that differs between rows.
    return pngFile({pngHeader(p), idat, pngChunk("IEND", {})});
}

QList<LoaderCase> pngCases() {
    // The error every refused row expects; the test looks for its catalogue text in the single
    // report.
    const int e = err::kInvalidPicture;
    // cut(share) returns a row factory that builds the noise PNG afresh and keeps only its first
    // share of bytes, rounded down. For a 1000-byte file, cut(0.9) keeps 900 bytes.
    const auto cut = [](double share) {
        return [share] {
            const QByteArray whole = pngOf(noise());
            return whole.left(static_cast<qsizetype>(whole.size() * share));
        };
    };
    return {
        loads(
            "rgb16_trns_colour_white_every_pixel_written",
            [] { return pngOf(rgb16WithKey(), {keyChunk()}); }, QSize(5, 3),
            everyPixel(QSize(5, 3),
                       [](int x, int y) {
                           // Key pixels are transparent, so they draw as white.
                           if ((x + y) % 2 == 0) return qRgb(255, 255, 255);
                           if (x == 1 && y == 0) return qRgb(18, 86, 154);
                           return qRgb(255, 0, 128);
                       })),
        loads(
            "palette_2bit_with_alpha_entries",
            [] {
                // Twelve bytes make four three-byte entries, one for each value a two-bit index
                // can take.
                const QByteArray plte("\xFF\0\0\0\xFF\0\0\0\xFF\x0A\x14\x1E", 12);
                return pngOf(palette2(), {pngChunk("PLTE", plte),
                                          pngChunk("tRNS", QByteArray("\xFF\x80\x00", 3))});
            },
            QSize(4, 2),
            everyPixel(QSize(4, 2), [](int x, int y) { return kPaletteOnWhite[(x + 2 * y) % 4]; })),
        loads(
            "grey_with_alpha", [] { return pngOf(greyAlpha()); }, QSize(3, 2),
            everyPixel(QSize(3, 2),
                       [](int x, int y) {
                           const int g = 40 * x + 100 * y;
                           return rgbaOnWhite(g, g, g, 100 * x);
                       })),
        loads(
            "grey_1bit_odd_width", [] { return pngOf(grey1()); }, QSize(10, 3),
            everyPixel(QSize(10, 3),
                       [](int x, int y) {
                           return (x * 3 + y) % 5 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                       })),
        // The transparent grey of a 1-bit picture: white pixels see-through, black ones not.
        loads(
            "grey_1bit_trns_white",
            [] { return pngOf(grey1(), {pngChunk("tRNS", QByteArray("\0\x01", 2))}); },
            QSize(10, 3),
            everyPixel(QSize(10, 3),
                       [](int x, int y) {
                           // Same expectation as the opaque grey1 row, because transparent white
                           // over white is still white. The row checks that black pixels are not
                           // keyed.
                           return (x * 3 + y) % 5 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                       })),
        // Bits above the depth: libpng compares the low bit, as other readers do.
        loads(
            "grey_1bit_trns_out_of_range",
            [] { return pngOf(grey1(), {pngChunk("tRNS", QByteArray("\0\xFF", 2))}); },
            QSize(10, 3),
            everyPixel(QSize(10, 3),
                       [](int x, int y) {
                           return (x * 3 + y) % 5 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                       })),
        loads(
            "grey_1bit_interlaced_trns_black",
            [] {
                PngPixels p = grey1();
                p.interlaced = true;
                // With black keyed, black pixels turn transparent and draw white, so the whole
                // interlaced picture comes out white.
                return pngOf(p, {pngChunk("tRNS", QByteArray("\0\0", 2))});
            },
            QSize(10, 3), everyPixel(QSize(10, 3), [](int, int) { return qRgb(255, 255, 255); })),
        // Writers that pad the image data: bytes after the end of the zlib stream, or a
        // stream that inflates to more than the picture's rows.
        loads("idat_padded_after_the_zlib_stream",
              [] {
                  return withIdat(asymmetric(), idatWith(asymmetric(), [](QByteArray z) {
                                      // Sixteen zero bytes follow the complete zlib stream inside
                                      // the IDAT. The CRC is recomputed, so only these trailing
                                      // bytes differ.
                                      return z + QByteArray(16, '\0');
                                  }));
              },
              QSize(4, 2), {{QPoint(0, 0), qRgb(0, 0, 33)}, {QPoint(3, 1), qRgb(180, 200, 33)}}),
        loads("zlib_stream_longer_than_the_picture",
              [] {
                  // Here the stream itself inflates to 64 bytes more than the scanlines need; like
                  // the row above, only the corners (0,0) and (3,1) are checked.
                  return withIdat(asymmetric(), pngImageDataOf(pngScanlines(asymmetric()) +
                                                               QByteArray(64, '\0')));
              },
              QSize(4, 2), {{QPoint(0, 0), qRgb(0, 0, 33)}, {QPoint(3, 1), qRgb(180, 200, 33)}}),
        loads(
            "rgba_adam7_13x11", [] { return pngOf(rgbaInterlaced(QSize(13, 11))); }, QSize(13, 11),
            everyPixel(QSize(13, 11), rgbaInterlacedColour)),
        loads("rgb_adam7_3x1_with_empty_passes", [] { return pngOf(rgbInterlacedLine()); },
              QSize(3, 1),
              {{QPoint(0, 0), qRgb(200, 0, 7)},
               {QPoint(1, 0), qRgb(150, 30, 7)},
               {QPoint(2, 0), qRgb(100, 60, 7)}}),
        loads(
            "exif_orientation_6_as_long_after_idat",
            [] { return pngOf(asymmetric(), {}, {pngChunk("eXIf", exifWithLongOrientation(6))}); },
            QSize(2, 4),
            {{QPoint(1, 0), qRgb(0, 0, 33)},
             {QPoint(0, 0), qRgb(0, 200, 33)},
             {QPoint(1, 3), qRgb(180, 0, 33)},
             {QPoint(0, 3), qRgb(180, 200, 33)}}),
        loads("text_chunk_with_bad_crc_still_draws",
              [] {
                  // A CRC error in an ancillary text chunk is passed over, unlike the tRNS and
                  // iCCP rows below, which are refused.
                  return pngOf(asymmetric(),
                               {spoilLastCrcByte(pngChunk("tEXt", "Comment\0spoilt in transit"))});
              },
              QSize(4, 2), {{QPoint(3, 1), qRgb(180, 200, 33)}}),

        refused("cut_at_10_percent", cut(0.1), e),
        refused("cut_at_50_percent", cut(0.5), e),
        refused("cut_at_90_percent", cut(0.9), e),
        refused(
            "iend_missing",
            [] {
                const QByteArray whole = pngOf(noise());
                // An empty IEND is exactly twelve bytes (length, type and CRC), so this drops that
                // chunk and nothing else.
                return whole.left(whole.size() - 12);
            },
            e),
        refused(
            "text_chunk_length_runs_past_the_end",
            [] {
                QByteArray text = pngChunk("tEXt", "Comment\0hello");
                // The two high bytes of the big-endian length become 0x7F and 0xFF. The chunk then
                // claims more than 2,147,000,000 bytes, far past the end of the file.
                text[0] = '\x7F';
                text[1] = '\xFF';
                return pngOf(asymmetric(), {text});
            },
            e),
        refused(
            "idat_crc_error",
            [] { return withIdat(noise(), spoilLastCrcByte(pngImageData(noise()))); }, e),
        refused(
            "zlib_error_in_idat",
            [] {
                return withIdat(noise(), idatWith(noise(), [](QByteArray z) {
                                    // An invalid block type right after the zlib header.
                                    for (qsizetype i = 2; i < z.size(); ++i) z[i] = '\xFF';
                                    return z;
                                }));
            },
            e),
        refused(
            "idat_data_runs_short",
            [] {
                // Half the zlib stream sits in a chunk whose CRC is correct, so the file is
                // refused for running out of compressed data, not for a bad checksum.
                return withIdat(
                    noise(), idatWith(noise(), [](QByteArray z) { return z.left(z.size() / 2); }));
            },
            e),
        // Padding is passed over, a stream that ends before the last row is not.
        refused(
            "zlib_stream_of_half_the_rows_then_padding",
            [] {
                const QByteArray rows = pngScanlines(noise());
                // A complete zlib stream that holds only the first half of the scanlines, so
                // inflating ends cleanly but rows are missing.
                const QByteArray idat = pngImageDataOf(rows.left(rows.size() / 2));
                const QByteArray z = idat.sliced(8, idat.size() - 12);
                // Sixty-four zero bytes after the stream look like the padding that
                // idat_padded_after_the_zlib_stream accepts; the missing rows must still cause
                // refusal.
                return withIdat(noise(), pngChunk("IDAT", z + QByteArray(64, '\0')));
            },
            e),
        refused(
            "trns_with_bad_crc",
            [] { return pngOf(rgb16WithKey(), {spoilLastCrcByte(keyChunk())}); }, e),
        refused(
            "palette_index_past_the_palette",
            [] {
                PngPixels p = palette2();
                // At depth 8 the nine-byte PLTE below covers indices 0 to 2. x % 3 stays within
                // that range, so only (3,1) uses the out-of-range index 5.
                p.depth = 8;
                p.sample = [](int x, int y, int) { return x == 3 && y == 1 ? 5 : x % 3; };
                return pngOf(p, {pngChunk("PLTE", QByteArray("\xFF\0\0\0\xFF\0\0\0\xFF", 9))});
            },
            e),
        refused(
            "iccp_with_bad_crc",
            [] { return pngOf(asymmetric(), {spoilLastCrcByte(pngIccChunk("profile bytes"))}); },
            e),
        refused(
            "iccp_not_zlib",
            [] {
                // The iCCP data is a name, a zero separator and a compression byte, followed by
                // bytes that do not inflate.
                return pngOf(asymmetric(),
                             {pngChunk("iCCP", QByteArray("name\0\0not zlib at all", 20))});
            },
            e),
    };
}

}  // namespace

// Each LoaderCase from pngCases becomes one run of the parameterized LoaderCaseTest, named by
// caseName under the Png prefix.
INSTANTIATE_TEST_SUITE_P(Png, LoaderCaseTest, ::testing::ValuesIn(pngCases()), caseName);

}  // namespace penumbrix::test
