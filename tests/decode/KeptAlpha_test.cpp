// SPDX-License-Identifier: MIT
// Transparency kept for outputs that can hold it: each row's file is decoded twice, flattened
// onto white and with the canvas keeping alpha. The kept colour over white must give the
// flattened picture exactly, pixel for pixel; a picture with no transparency gets no plane
// and the very same pixels.
#include "decode/ImageLoader.h"

#include "render/OnWhite.h"
#include "support/BmpFixtures.h"
#include "support/GifFixtures.h"
#include "support/MetaFixtures.h"
#include "support/PngFixtures.h"
#include "support/TiffFixtures.h"
#include "support/WebpFixtures.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace penumbrix {
namespace {

using namespace test;

// The flat and kept decodes share this margin, so their canvases can be compared byte for byte
// margin included.
constexpr int kMargin = 3;

// One parameter row. The file is built by `bytes` only when its test runs.
struct AlphaCase {
    std::string name;
    std::function<QByteArray()> bytes;
    // Alpha at some points of the picture; empty for a picture that must stay opaque.
    QList<std::pair<QPoint, int>> alphas;
};

// Lets GoogleTest print a row by its name instead of dumping the structure.
std::ostream& operator<<(std::ostream& os, const AlphaCase& c) { return os << c.name; }

// A row that must come out with an alpha plane holding `alphas` at the listed points.
AlphaCase see(std::string name, std::function<QByteArray()> bytes,
              QList<std::pair<QPoint, int>> alphas) {
    return {std::move(name), std::move(bytes), std::move(alphas)};
}
// A row whose empty `alphas` sends the test down the no-plane branch.
AlphaCase opaque(std::string name, std::function<QByteArray()> bytes) {
    return {std::move(name), std::move(bytes), {}};
}

// --- PNG ---

QByteArray be16s(std::initializer_list<int> values) {
    // Each value as two big-endian bytes, high byte first, as tRNS stores its samples; 300 becomes
    // 0x01 0x2C.
    QByteArray d;
    for (const int v : values) {
        d.append(static_cast<char>(v >> 8));
        d.append(static_cast<char>(v));
    }
    return d;
}

// The sample of channel c at (x, y) in a picture of `depth` bits: v = x * 5 + y * 3 + c * 7,
// modulo 2^depth, or spread over the range at 16 bits.
int spreadSample(int depth, int x, int y, int c) {
    // At depth 2, pixel (1, 0) channel 0 gives v = 5, and 5 mod 4 is 1. At 16 bits, v = 7 gives 7
    // * 2741 = 19187, which reads as 75 once brought to 8 bits (19187 / 257 ≈ 74.7).
    const int v = x * 5 + y * 3 + c * 7;
    return depth == 16 ? v * 2741 % 65536 : v % (1 << depth);
}

PngPixels spread(int colourType, int depth, QSize size = QSize(7, 5)) {
    PngPixels p;
    p.size = size;
    p.depth = depth;
    p.colourType = colourType;
    // Only `depth` is captured, so the callback stays valid after `spread` returns.
    p.sample = [depth](int x, int y, int c) { return spreadSample(depth, x, y, c); };
    return p;
}

// A PNG of `colourType` and `depth` whose tRNS names the sample values of pixel (0, 0).
QByteArray keyed(int colourType, int depth, bool interlaced = false) {
    // Only pixels with the same samples as (0, 0) turn transparent. At one bit, (1, 0) has 5 mod 2
    // = 1 and stays at 255, while (2, 0) has 10 mod 2 = 0 and turns clear as well.
    PngPixels p = spread(colourType, depth);
    p.interlaced = interlaced;
    // A grey key is one 16-bit value; an RGB key is three.
    const QByteArray key = colourType == 0
                               ? be16s({spreadSample(depth, 0, 0, 0)})
                               : be16s({spreadSample(depth, 0, 0, 0), spreadSample(depth, 0, 0, 1),
                                        spreadSample(depth, 0, 0, 2)});
    return pngOf(p, {pngChunk("tRNS", key)});
}

QByteArray paletteWithAlpha(int depth) {
    // Entry i has alpha i * 255 / (2^depth - 1). Pixel (1, 0) uses index 5 mod 2^depth: 1 → 255 at
    // depth 1, 1 → 85 at depth 2, 5 → 85 at depth 4, and 5 → 5 at depth 8. Pixel (0, 0) uses index
    // 0 → 0.
    PngPixels p = spread(3, depth);
    QByteArray plte, trns;
    for (int i = 0; i < (1 << depth); ++i) {
        // Values past 255, such as 17 * i at depth 8, keep only their low byte through the char
        // cast.
        plte.append(static_cast<char>(17 * i))
            .append(static_cast<char>(255 - 9 * i))
            .append('\x40');
        // tRNS holds one alpha for each of the 2^depth entries.
        trns.append(static_cast<char>(i * 255 / ((1 << depth) - 1)));
    }
    return pngOf(p, {pngChunk("PLTE", plte), pngChunk("tRNS", trns)});
}

QByteArray withAlphaChannel(int colourType, int depth, bool interlaced = false) {
    // 9 x 6, so points such as (8, 5) exist. The alpha is the last channel. For RGBA that is c =
    // 3, giving 21 at (0, 0) and 26 at (1, 0) at 8 bits. At 16 bits, (8, 5) has v = 76, so 76 *
    // 2741 mod 65536 = 11708, which is about 46 at 8 bits.
    PngPixels p = spread(colourType, depth, QSize(9, 6));
    p.interlaced = interlaced;
    return pngOf(p);
}

// --- GIF ---

const QList<QRgb> kGifPalette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                 qRgb(20, 20, 20)};

// One frame on the screen. A `transparent` of -1 names no index, and 7 lies outside the
// four-colour palette, so no pixel uses it.
GifSpec gifOf(QSize screen, QPoint offset, QSize size, int transparent, bool interlaced = false) {
    GifFrame f;
    f.offset = offset;
    f.size = size;
    f.interlaced = interlaced;
    f.transparent = transparent;
    // The index is taken in frame coordinates. In the offset row, screen (2, 1) is frame (1, 0),
    // whose index 1 is the transparent one; hence the row's 0 there.
    f.index = [](int x, int y) { return (x + 2 * y) % 4; };
    GifSpec s;
    s.screen = screen;
    s.palette = kGifPalette;
    s.background = 3;
    s.frames = {f};
    return s;
}

// --- BMP and ICO ---

QByteArray argbBmp(int header, quint32 compression) {
    BmpSpec s;
    s.headerSize = header;
    s.bpp = 32;
    s.compression = compression;
    // Alpha sits in the top byte. The pixels then read 255, 0, 128 and 64 on row 0, and 1, 254, 0
    // and 127 on row 1, as the rows expect.
    s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    s.size = QSize(4, 2);
    const QList<quint32> px = {0xFFFF0000, 0x0000FF00, 0x800000FF, 0x40808080,
                               0x01FFFFFF, 0xFE123456, 0x00000000, 0x7F7F7F7F};
    s.pixel = [px](int x, int y) { return px[4 * y + x]; };
    return bmpFile(s);
}

QByteArray palettedIcon(const std::function<bool(int, int)>& masked) {
    BmpSpec s;
    s.bpp = 8;
    s.size = QSize(5, 3);
    // Fifteen distinct entries, one for each of the 5 x 3 pixels, since pixel (x, y) uses index y
    // * 5 + x.
    for (int i = 0; i < 15; ++i) s.palette.append(qRgb(15 * i, 200 - 10 * i, 7 * i));
    s.coloursUsed = 15;
    s.pixel = [](int x, int y) { return quint32(y * 5 + x); };
    // Where `masked` returns true the AND mask makes the pixel clear; with x == y those are (0,
    // 0), (1, 1) and (2, 2).
    return iconFile({iconBitmap(s, masked)}, {s.size}, false);
}

// A 6 x 4 PNG written by Qt into memory and wrapped as an icon. Alpha is 50 * x, so (2, 1) is 100
// and (5, 3) is 250.
QByteArray pngIcon() {
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image.setPixel(x, y, qRgba(40 * x, 60 * y, 90, 50 * x));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return iconFile({buffer.data()}, {QSize(6, 4)}, false);
}

// --- WebP and TIFF ---

// 7 x 5 pixels whose alpha is `alpha(x, y)` and whose colours differ everywhere.
QImage argbPicture(const std::function<int(int, int)>& alpha) {
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgba(30 * x + 5, 50 * y + 3, 90 + 11 * x, alpha(x, y)));
    return image;
}

// (1, 0) gives 40, and (6, 4) gives 276 mod 256 = 20.
int steppedAlpha(int x, int y) { return (x * 40 + y * 9) % 256; }

// The 7 x 5 picture stored with orientation 6 decodes as 5 x 7, so (4, 6) is its last pixel. The
// uniform alpha of 128 cannot be moved around by the turn.
QByteArray turnedWebp() {
    ExifSpec exif;
    exif.orientation = 6;
    exif.thumbnail = false;
    return webpWithChunks(webpOf(argbPicture([](int, int) { return 128; }), true), cameraExif(exif),
                          {});
}

// A 4 x 2 opaque frame at (2, 2) on an 8 x 6 canvas covers x 2..5 and y 2..3. So (5, 3) is inside
// the frame, while (0, 0) and (7, 5) lie outside it and are clear.
QByteArray animationWithSmallFrame() {
    QImage frame(4, 2, QImage::Format_ARGB32);
    frame.fill(qRgba(200, 40, 10, 255));
    return webpAnimation(QSize(8, 6), {{frame, QPoint(2, 2)}});
}

// An RGBA (or grey and alpha) TIFF with alpha stored `associated` (premultiplied) or not.
QByteArray alphaTiff(bool associated, bool grey) {
    TiffPage page;
    page.size = QSize(5, 4);
    // ExtraSamples 1 marks associated alpha and 2 unassociated. The alpha sample follows the
    // colour samples.
    page.photometric = grey ? 1 : 2;
    page.samplesPerPixel = grey ? 2 : 4;
    page.extraSample = associated ? 1 : 2;
    const int colours = grey ? 1 : 3;
    page.sample = [associated, colours](int x, int y, int c) {
        // Alpha is (60x + 17y) mod 256: 137 at (2, 1), 180 at (3, 0), and 291 mod 256 = 35 at (4,
        // 3).
        const int a = (x * 60 + y * 17) % 256;
        if (c == colours) return a;
        const int v = (x * 37 + y * 23 + c * 71) % 256;
        // Premultiplied colour is scaled by a / 255, so it never exceeds the alpha.
        return associated ? v * a / 255 : v;
    };
    return tiffOf(page);
}

QList<AlphaCase> alphaCases() {
    return {
        // PNG: tRNS in every colour type and depth that has one, alpha channels at 8 and 16 bits.
        see("png_grey1_trns", [] { return keyed(0, 1); }, {{QPoint(0, 0), 0}, {QPoint(1, 0), 255}}),
        // A tRNS grey above the depth: its low bit names white.
        see("png_grey1_trns_out_of_range",
            [] { return pngOf(spread(0, 1), {pngChunk("tRNS", QByteArray("\0\xFF", 2))}); },
            {{QPoint(0, 0), 255}, {QPoint(1, 0), 0}}),
        see("png_grey2_trns", [] { return keyed(0, 2); }, {{QPoint(0, 0), 0}, {QPoint(1, 0), 255}}),
        see("png_grey4_trns_interlaced", [] { return keyed(0, 4, true); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 255}}),
        see("png_grey8_trns", [] { return keyed(0, 8); }, {{QPoint(0, 0), 0}, {QPoint(6, 4), 255}}),
        see("png_grey16_trns", [] { return keyed(0, 16); },
            {{QPoint(0, 0), 0}, {QPoint(2, 2), 255}}),
        see("png_rgb8_trns", [] { return keyed(2, 8); }, {{QPoint(0, 0), 0}, {QPoint(3, 1), 255}}),
        see("png_rgb16_trns_interlaced", [] { return keyed(2, 16, true); },
            {{QPoint(0, 0), 0}, {QPoint(3, 1), 255}}),
        see("png_palette1_trns", [] { return paletteWithAlpha(1); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 255}}),
        see("png_palette2_trns", [] { return paletteWithAlpha(2); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 85}}),
        see("png_palette4_trns", [] { return paletteWithAlpha(4); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 85}}),
        see("png_palette8_trns", [] { return paletteWithAlpha(8); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 5}}),
        see("png_grey_alpha8", [] { return withAlphaChannel(4, 8); },
            {{QPoint(0, 0), 7}, {QPoint(1, 0), 12}}),
        // 7 * 2741 and 15 * 2741 of 65535.
        see("png_grey_alpha16", [] { return withAlphaChannel(4, 16); },
            {{QPoint(0, 0), 75}, {QPoint(1, 1), 160}}),
        see("png_rgba8_interlaced", [] { return withAlphaChannel(6, 8, true); },
            {{QPoint(0, 0), 21}, {QPoint(1, 0), 26}}),
        see("png_rgba16", [] { return withAlphaChannel(6, 16); },
            {{QPoint(0, 0), 224}, {QPoint(8, 5), 46}}),
        see("png_rgba_turned_by_exif",
            [] {
                // Upright, the 4 x 2 picture is 2 x 4. 21 and 26 are the alpha channel (c = 3) of
                // stored (0, 0) and (1, 0).
                PngPixels p = spread(6, 8, QSize(4, 2));
                return pngOf(p, {}, {pngChunk("eXIf", exifWithLongOrientation(6))});
            },
            // Stored (0, 0) lands at the top right, stored (1, 0) below it.
            {{QPoint(1, 0), 21}, {QPoint(1, 1), 26}}),
        opaque("png_rgb8", [] { return pngOf(spread(2, 8)); }),
        opaque("png_palette_without_trns",
               [] {
                   // A four-entry palette with no tRNS: nothing can be transparent.
                   PngPixels p = spread(3, 2);
                   return pngOf(p, {pngChunk("PLTE", QByteArray(12, '\x33'))});
               }),
        opaque("png_palette_trns_all_opaque",
               [] {
                   // A tRNS is present, but every entry is fully opaque, and the row still expects
                   // no plane.
                   PngPixels p = spread(3, 2);
                   return pngOf(p, {pngChunk("PLTE", QByteArray(12, '\x33')),
                                    pngChunk("tRNS", QByteArray(4, '\xFF'))});
               }),

        // GIF: the transparent index, and the screen around the first frame.
        see("gif_offset_frame_transparent_around",
            [] { return gifFile(gifOf(QSize(6, 5), QPoint(1, 1), QSize(3, 2), 1)); },
            {{QPoint(0, 0), 0}, {QPoint(5, 4), 0}, {QPoint(1, 1), 255}, {QPoint(2, 1), 0}}),
        see("gif_whole_screen_frame_interlaced",
            [] { return gifFile(gifOf(QSize(5, 9), QPoint(), QSize(5, 9), 2, true)); },
            {{QPoint(0, 0), 255}, {QPoint(2, 0), 0}, {QPoint(0, 1), 0}, {QPoint(4, 8), 255}}),
        opaque("gif_transparent_index_unused",
               [] { return gifFile(gifOf(QSize(5, 4), QPoint(), QSize(5, 4), 7)); }),
        opaque("gif_offset_frame_without_transparency",
               [] { return gifFile(gifOf(QSize(6, 5), QPoint(1, 1), QSize(3, 2), -1)); }),

        // BMP: 32 bits with an alpha mask in each header that holds one.
        see("bmp_v5_argb", [] { return argbBmp(124, 3); },
            {{QPoint(0, 0), 255}, {QPoint(1, 0), 0}, {QPoint(2, 0), 128}, {QPoint(2, 1), 0}}),
        see("bmp_v3_argb", [] { return argbBmp(56, 3); },
            {{QPoint(0, 0), 255}, {QPoint(1, 0), 0}, {QPoint(3, 1), 127}}),
        see("bmp_v5_rgb_header_alpha_mask", [] { return argbBmp(124, 0); },
            {{QPoint(0, 0), 255}, {QPoint(1, 0), 0}, {QPoint(2, 0), 128}}),
        see("bmp_info_alphabitfields", [] { return argbBmp(40, 6); },
            {{QPoint(0, 0), 255}, {QPoint(0, 1), 1}, {QPoint(1, 1), 254}}),
        opaque("bmp_v5_alpha_zero_everywhere",
               [] {
                   // An alpha mask is declared, yet every alpha byte is zero. The row expects no
                   // plane and the same pixels, so an all-zero alpha is taken as absent rather
                   // than as fully clear.
                   BmpSpec s;
                   s.headerSize = 124;
                   s.bpp = 32;
                   s.compression = 3;
                   s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
                   s.size = QSize(2, 1);
                   s.pixel = [](int x, int) { return x ? 0x00123456u : 0x00FF00FFu; };
                   return bmpFile(s);
               }),

        // ICO and CUR: alpha, the AND mask, an embedded PNG.
        see("ico_argb",
            [] {
                // The top bytes 0xFF, 0x00, 0x80 and 0x40 give the alphas 255, 0, 128 and 64 that
                // the row checks.
                return iconFile({argbIconBitmap(QSize(3, 2), {0xFF102030, 0x00FFFFFF, 0x80FF0000,
                                                              0x40000000, 0xFF00FF00, 0xC00000FF})},
                                {QSize(3, 2)}, false);
            },
            {{QPoint(0, 0), 255}, {QPoint(1, 0), 0}, {QPoint(2, 0), 128}, {QPoint(0, 1), 64}}),
        see("ico_8bit_and_mask", [] { return palettedIcon([](int x, int y) { return x == y; }); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 255}, {QPoint(2, 2), 0}, {QPoint(4, 2), 255}}),
        see("ico_32bit_alpha_zero_uses_and_mask",
            [] {
                BmpSpec s;
                s.bpp = 32;
                s.size = QSize(3, 2);
                // The pixel is masked to 24 bits, so every alpha byte is zero and only the AND
                // mask (x == 1) can make a pixel clear.
                s.pixel = [](int x, int y) { return quint32(0x102030 * (x + y + 1)) & 0xFFFFFF; };
                return iconFile({iconBitmap(s, [](int x, int) { return x == 1; })}, {s.size}, true);
            },
            {{QPoint(0, 0), 255}, {QPoint(1, 0), 0}, {QPoint(1, 1), 0}, {QPoint(2, 1), 255}}),
        see("ico_png", pngIcon, {{QPoint(0, 0), 0}, {QPoint(5, 3), 250}, {QPoint(2, 1), 100}}),
        // WebP: lossless alpha, turned by EXIF, around an animation's first frame.
        see("webp_lossless_alpha", [] { return webpOf(argbPicture(steppedAlpha), true); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 40}, {QPoint(6, 4), steppedAlpha(6, 4)}}),
        see("webp_turned_by_exif", turnedWebp, {{QPoint(0, 0), 128}, {QPoint(4, 6), 128}}),
        see("webp_animation_frame_smaller_than_its_canvas", animationWithSmallFrame,
            {{QPoint(0, 0), 0}, {QPoint(2, 2), 255}, {QPoint(5, 3), 255}, {QPoint(7, 5), 0}}),
        opaque("webp_lossy_opaque",
               [] { return webpOf(argbPicture([](int, int) { return 255; }), false); }),
        // TIFF: alpha stored straight or premultiplied, with RGB or grey.
        see("tiff_rgba_unassociated", [] { return alphaTiff(false, false); },
            {{QPoint(0, 0), 0}, {QPoint(1, 0), 60}, {QPoint(4, 3), (4 * 60 + 3 * 17) % 256}}),
        see("tiff_rgba_associated", [] { return alphaTiff(true, false); },
            {{QPoint(0, 0), 0}, {QPoint(2, 1), 137}}),
        see("tiff_grey_alpha", [] { return alphaTiff(false, true); },
            {{QPoint(0, 0), 0}, {QPoint(3, 0), 180}}),
        opaque("tiff_rgb_opaque",
               [] {
                   // No extra sample is set, so the decode must add no plane.
                   TiffPage page;
                   page.size = QSize(4, 3);
                   page.sample = [](int x, int y, int c) {
                       return (x * 50 + y * 30 + c * 80) % 256;
                   };
                   return tiffOf(page);
               }),
        opaque("ico_8bit_empty_mask", [] { return palettedIcon([](int, int) { return false; }); }),
    };
}

class KeptAlpha : public ::testing::TestWithParam<AlphaCase> {};

// The same bytes are decoded flat and with alpha kept. Flattening onto white must equal the kept
// colour put over white through onWhite.
TEST_P(KeptAlpha, OverWhiteItIsTheFlattenedPicture) {
    const AlphaCase& c = GetParam();
    const QByteArray file = c.bytes();
    ImageLoader flat, kept;
    kept.canvas().setKeepsAlpha(true);
    flat.decode(file, kMargin);
    kept.decode(file, kMargin);
    const Canvas& f = flat.canvas();
    const Canvas& k = kept.canvas();
    // A loader not asked to keep alpha never gets a plane.
    ASSERT_EQ(f.alpha(), nullptr);
    // Both the canvas size, margin included, and the picture size must match, or the per-pixel
    // comparison below would be off.
    ASSERT_EQ(k.size(), f.size());
    ASSERT_EQ(k.imageSize(), f.imageSize());
    const QSize picture = k.imageSize();

    if (c.alphas.isEmpty()) {
        EXPECT_EQ(k.alpha(), nullptr) << "an opaque picture got an alpha plane";
        // Each row is compared over the whole canvas width at 3 bytes per pixel, margin included.
        for (int y = 0; y < k.size().height(); ++y)
            ASSERT_EQ(std::memcmp(k.row(y), f.row(y), static_cast<size_t>(k.size().width()) * 3), 0)
                << "row " << y;
        return;
    }
    ASSERT_NE(k.alpha(), nullptr) << "transparency was flattened";
    // Valid only inside the picture. Rows are alphaStride apart, which may exceed the width.
    const auto alphaAt = [&](QPoint p) { return k.alpha()[p.y() * k.alphaStride() + p.x()]; };
    for (const auto& [p, a] : c.alphas)
        EXPECT_EQ(alphaAt(p), a) << "alpha at " << p.x() << "," << p.y();
    bool someSeeThrough = false;
    for (int y = 0; y < k.size().height(); ++y)
        for (int x = 0; x < k.size().width(); ++x) {
            const uchar* kp = k.row(y) + 3 * x;
            const uchar* fp = f.row(y) + 3 * x;
            const bool inside = x < picture.width() && y < picture.height();
            // Margin pixels count as opaque, so they must match the flat decode unchanged.
            const int a = inside ? alphaAt(QPoint(x, y)) : 255;
            someSeeThrough = someSeeThrough || a < 255;
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(onWhite(kp[ch], a), fp[ch])
                    << "at " << x << "," << y << " channel " << ch << " alpha " << a
                    << " kept colour " << int(kp[ch]);
        }
    // Guards against a plane that is present but holds 255 everywhere.
    EXPECT_TRUE(someSeeThrough);
}

// Row names become test names, so they keep to letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<AlphaCase>& row) { return row.param.name; }

// alphaCases() runs once when the suite is registered. Each row's file is built only inside its
// own test.
INSTANTIATE_TEST_SUITE_P(Decoders, KeptAlpha, ::testing::ValuesIn(alphaCases()), caseName);

}  // namespace
}  // namespace penumbrix
