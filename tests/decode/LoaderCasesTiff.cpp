// SPDX-License-Identifier: MIT
// Rows of the loader table for TIFF: the layouts libtiff writes (strips and tiles, contiguous
// and separate planes, 1 to 16 bits, palette, CMYK, JPEG) drawn right, damage refused.
#include "support/LoaderCase.h"
#include "support/TiffFixtures.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// A 16-bit sample rounded to 8 bits.
int to8(int v) { return (v * 255 + 32767) / 65535; }

// Sixteen-bit sample functions shared by the fixtures and their expectations. to8 brings them to 8
// bits; for example, to8(3000) = (765000 + 32767) / 65535 = 12 after integer division.
int r16(int x, int) { return x * 3000; }
int g16(int, int y) { return y * 3500 + 5; }
int a16(int x, int y) { return x == y ? 0 : 65535 - 3000 * x; }

TiffPage rgb16SeparateOneStripLzw() {
    TiffPage p;
    p.size = QSize(7, 5);
    p.bitsPerSample = 16;
    p.separatePlanes = true;
    p.compression = 5;
    // Blue is 0x8080 in every pixel, which to8 rounds to the 128 the row expects: (32896 * 255 +
    // 32767) / 65535 = 128.
    p.sample = [](int x, int y, int s) { return s == 0 ? r16(x, y) : s == 1 ? g16(x, y) : 0x8080; };
    return p;
}

TiffPage rgba16TiledSeparate() {
    TiffPage p;
    p.size = QSize(20, 18);  // partial tiles at the right and the bottom
    p.bitsPerSample = 16;
    p.samplesPerPixel = 4;
    p.extraSample = 2;
    p.separatePlanes = true;
    // 16 by 16 tiles over a 20 by 18 picture give a 2 by 2 grid. The right-hand tiles hold 4 real
    // columns and the bottom tiles 2 real rows, so the reader must crop each.
    p.tile = QSize(16, 16);
    p.compression = 8;
    p.sample = [](int x, int y, int s) {
        const int v[4] = {r16(x, y), g16(x, y), 0x8080, a16(x, y)};
        return v[s];
    };
    return p;
}
QRgb rgba16Colour(int x, int y) {
    // Alpha is brought to 8 bits before blending, as the colour channels are, so each value is
    // rounded exactly once.
    const int a = to8(a16(x, y));
    return qRgb(onWhite(to8(r16(x, y)), a), onWhite(to8(g16(x, y)), a), onWhite(128, a));
}

TiffPage rgba8Strips() {
    TiffPage p;
    p.size = QSize(6, 9);
    p.samplesPerPixel = 4;
    p.extraSample = 2;
    // Two rows a strip over nine rows makes five strips, the last holding a single row.
    p.rowsPerStrip = 2;
    p.compression = 5;
    p.sample = [](int x, int y, int s) {
        // Alpha runs from 255 down to 15 in steps of 30 and is never zero.
        const int v[4] = {40 * x, 25 * y, 200, 255 - 30 * ((x + y) % 9)};
        return v[s];
    };
    return p;
}

TiffPage palette4() {
    TiffPage p;
    p.size = QSize(5, 3);
    p.bitsPerSample = 4;
    p.samplesPerPixel = 1;
    p.photometric = 3;
    p.colourMap = QList<int>(48, 0);
    for (int i = 0; i < 16; ++i) {
        p.colourMap[i] = i * 4096 + 255;  // red: the high byte counts
        // Only the high byte of each entry counts. Red entry 1 is 4351, whose high byte is the
        // expected 16, while rounding it as to8 does would give 17. Green entry 1 is 61439, which
        // gives 239 either way.
        p.colourMap[16 + i] = 65535 - i * 4096;
        p.colourMap[32 + i] = 0x7F00;
    }
    // (x + 5y) % 16 on a 5 by 3 picture uses indices 0 to 14, each exactly once.
    p.sample = [](int x, int y, int) { return (x + 5 * y) % 16; };
    return p;
}

TiffPage grey1MinIsWhite() {
    TiffPage p;
    p.size = QSize(11, 2);
    p.bitsPerSample = 1;
    p.samplesPerPixel = 1;
    p.photometric = 0;
    // Eleven one-bit pixels leave five pad bits in each row's second byte. Value 1 draws black and
    // 0 draws white.
    p.sample = [](int x, int y, int) { return (x + y) % 3 == 0 ? 1 : 0; };
    return p;
}

TiffPage cmyk8() {
    TiffPage p;
    p.size = QSize(4, 3);
    p.samplesPerPixel = 4;
    p.photometric = 5;
    p.sample = [](int x, int y, int s) {
        // K is 255 in column 3, so that column must draw black whatever C, M and Y hold.
        const int v[4] = {60 * x, 100 * y, 30, x == 3 ? 255 : 20 * y};
        return v[s];
    };
    return p;
}
QRgb cmykColour(int x, int y) {
    const int k = 255 - (x == 3 ? 255 : 20 * y);
    // Each channel is (255 - K) times (255 - ink) divided by 255, rounded down. At (1,1) K is 20,
    // so k = 235 and the colour is 179, 142, 207.
    return qRgb(k * (255 - 60 * x) / 255, k * (255 - 100 * y) / 255, k * (255 - 30) / 255);
}

TiffPage jpegYCbCr() {
    TiffPage p;
    p.size = QSize(32, 16);
    p.photometric = 6;
    p.compression = 7;
    p.sample = [](int x, int y, int s) {
        const bool left = x < 16;
        // Four flat blocks split at x = 16 and y = 8. The row checks one point well inside each
        // block within a tolerance of 12, since JPEG coding loses detail.
        const int v[3] = {left ? 230 : 20, y < 8 ? 40 : 180, left ? 30 : 220};
        return v[s];
    };
    return p;
}

TiffPage flat(QSize size, int r, int g, int b) {
    TiffPage p;
    p.size = size;
    p.sample = [r, g, b](int, int, int s) { return s == 0 ? r : s == 1 ? g : b; };
    return p;
}

TiffPage noise() {
    TiffPage p;
    p.size = QSize(64, 48);
    p.compression = 5;
    // Eight rows a strip over 48 rows gives six strips, and the hashed samples give LZW little to
    // shrink.
    p.rowsPerStrip = 8;
    p.sample = [](int x, int y, int c) {
        quint32 v = static_cast<quint32>(x * 7919 + y * 104729 + c * 1299709);
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return static_cast<int>((v ^ (v >> 15)) & 0xFF);
    };
    return p;
}

// The same 4 by 2 pattern as the PNG and WebP rows, so orientation 6 expects the same rotated
// points there too.
int asym(int x, int y, int c) { return c == 0 ? 60 * x : c == 1 ? 200 * y : 33; }

// `bytes` (written by libtiff, which puts the first strip right after the 8-byte header) with
// bytes 20 to 60 of that strip's compressed data overwritten.
QByteArray spoilFirstStrip(QByteArray bytes) {
    // Overwrites forty bytes, offsets 28 to 67, with a pattern that repeats every 16 bytes; for
    // example the byte at offset 28 becomes 0xFF - 12.
    for (qsizetype i = 8 + 20; i < 8 + 60; ++i) bytes[i] = static_cast<char>(0xFF - (i & 0x0F));
    return bytes;
}

QList<LoaderCase> tiffCases() {
    const int e = err::kInvalidPicture;
    const auto cut = [](double share) {
        return [share] {
            const QByteArray whole = tiffOf(noise());
            return whole.left(static_cast<qsizetype>(whole.size() * share));
        };
    };
    return {
        loads(
            "rgb16_separate_planes_one_lzw_strip",
            [] { return tiffOf(rgb16SeparateOneStripLzw()); }, QSize(7, 5),
            everyPixel(QSize(7, 5),
                       [](int x, int y) { return qRgb(to8(r16(x, y)), to8(g16(x, y)), 128); })),
        loads(
            "rgba16_tiled_separate_planes_unassociated_alpha",
            [] { return tiffOf(rgba16TiledSeparate()); }, QSize(20, 18),
            everyPixel(QSize(20, 18), rgba16Colour)),
        loads(
            "rgba8_strips_unassociated_alpha", [] { return tiffOf(rgba8Strips()); }, QSize(6, 9),
            everyPixel(QSize(6, 9),
                       [](int x, int y) {
                           const int a = 255 - 30 * ((x + y) % 9);
                           return qRgb(onWhite(40 * x, a), onWhite(25 * y, a), onWhite(200, a));
                       })),
        loads(
            "palette_4bit_16bit_colour_map", [] { return tiffOf(palette4()); }, QSize(5, 3),
            everyPixel(QSize(5, 3),
                       [](int x, int y) {
                           // The expected red and green are the map's high bytes, i * 16 and 255 -
                           // i * 16, and blue is 0x7F, taken from 0x7F00.
                           const int i = (x + 5 * y) % 16;
                           return qRgb(i * 16, 255 - i * 16, 0x7F);
                       })),
        loads(
            "grey_1bit_min_is_white", [] { return tiffOf(grey1MinIsWhite()); }, QSize(11, 2),
            everyPixel(QSize(11, 2),
                       [](int x, int y) {
                           // Inverted from the PNG 1-bit rows: sample 1 is black here.
                           return (x + y) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                       })),
        loads(
            "cmyk8", [] { return tiffOf(cmyk8()); }, QSize(4, 3),
            everyPixel(QSize(4, 3), cmykColour)),
        loads(
            "jpeg_ycbcr", [] { return tiffOf(jpegYCbCr()); }, QSize(32, 16),
            {{QPoint(4, 3), qRgb(230, 40, 30)},
             {QPoint(27, 3), qRgb(20, 40, 220)},
             {QPoint(4, 12), qRgb(230, 180, 30)},
             {QPoint(27, 12), qRgb(20, 180, 220)}},
            12),
        loads("orientation_6_as_long", [] { return tiffDirectoryFirst(QSize(4, 2), asym, 6); },
              QSize(2, 4),
              {{QPoint(1, 0), qRgb(0, 0, 33)},
               {QPoint(0, 0), qRgb(0, 200, 33)},
               {QPoint(1, 3), qRgb(180, 0, 33)},
               {QPoint(0, 3), qRgb(180, 200, 33)}}),
        loads("first_page_only",
              [] {
                  // Two pages. The output must match the 3 by 2 first page in both size and
                  // colour; the 9 by 9 red page is never drawn.
                  return tiffOf({flat(QSize(3, 2), 10, 20, 30), flat(QSize(9, 9), 250, 0, 0)});
              },
              QSize(3, 2), {{QPoint(2, 1), qRgb(10, 20, 30)}}),

        refused("cut_at_10_percent", cut(0.1), e),
        refused("cut_at_50_percent", cut(0.5), e),
        refused("cut_at_90_percent", cut(0.9), e),
        refused(
            "cut_in_the_pixels_after_the_directory",
            [] {
                // The directory comes before the pixel data here, so cutting off the last tenth
                // removes only pixels, and the reader must notice the strips are short.
                const QByteArray whole = tiffDirectoryFirst(QSize(40, 30), asym);
                return whole.left(whole.size() * 9 / 10);
            },
            e),
        refused(
            "strip_beyond_the_end",
            [] { return tiffDirectoryFirst(QSize(40, 30), asym, 0, 100000); }, e),
        refused(
            "lzw_strip_with_bad_codes", [] { return spoilFirstStrip(tiffOf(noise())); }, e),
        refused(
            "deflate_strip_with_bad_data",
            [] {
                TiffPage p = noise();
                // The same noise picture, now deflate-coded and spoiled at the same offsets.
                p.compression = 8;
                return spoilFirstStrip(tiffOf(p));
            },
            e),
        refused(
            "floating_point_samples",
            [] {
                TiffPage p = flat(QSize(3, 2), 1000, 2000, 3000);
                p.bitsPerSample = 32;
                // 32-bit floating-point samples are refused with the same error as damaged files.
                p.sampleFormat = 3;
                return tiffOf(p);
            },
            e),
    };
}

}  // namespace

// Each LoaderCase from tiffCases becomes one run of LoaderCaseTest under the Tiff prefix.
INSTANTIATE_TEST_SUITE_P(Tiff, LoaderCaseTest, ::testing::ValuesIn(tiffCases()), caseName);

}  // namespace penumbrix::test
