// SPDX-License-Identifier: MIT
// Rows of the loader table for ICO and CUR files: the image chosen, its transparency, and
// directories or images that do not fit the file.
#include "support/BmpFixtures.h"
#include "support/LoaderCase.h"

#include "core/AppError.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// Colour that every transparent or half-transparent pixel is expected to be blended onto. For
// example, black at alpha 128 gives 255 * 127 / 255 = 127 in each channel, as the (0, 19) row
// expects.
const QRgb kWhite = qRgb(255, 255, 255);

// A w x h ARGB picture with a colour of its own at each pixel, no symmetry.
QRgb shade(int x, int y) { return qRgb(10 * x + 5, 200 - 8 * y, 30 + 3 * x + 4 * y); }

// Colours are listed row by row, so the pixel (x, y) is at index y * width + x.
QList<QRgb> shades(QSize s) {
    QList<QRgb> colours;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) colours.append(shade(x, y));
    return colours;
}

// An icon of three 32-bit images; the middle one, 24 x 20, is the largest and has a
// transparent pixel at (23, 0) and a half-transparent one at (0, 19).
QByteArray threeImages() {
    const QSize big(24, 20);
    QList<QRgb> colours = shades(big);
    // Index 23 is (23, 0) in a row 24 wide.
    colours[23] = qRgba(0, 0, 0, 0);
    // Index 19 * 24 is (0, 19), the first pixel of the last row.
    colours[19 * 24] = qRgba(0, 0, 0, 128);
    return iconFile(
        {argbIconBitmap(QSize(16, 16), shades(QSize(16, 16))), argbIconBitmap(big, colours),
         argbIconBitmap(QSize(8, 8), shades(QSize(8, 8)))},
        {QSize(16, 16), big, QSize(8, 8)}, false);
}

// 8 bits a pixel, five pixels a row, and the AND mask over the diagonal.
BmpSpec paletted() {
    BmpSpec s;
    s.bpp = 8;
    s.size = QSize(5, 3);
    // Palette entry i holds the shade of pixel (i % 5, i / 5). Because the pixel function below
    // returns y * 5 + x, each pixel looks up its own shade.
    for (int i = 0; i < 15; ++i) s.palette.append(shade(i % 5, i / 5));
    s.coloursUsed = 15;
    s.pixel = [](int x, int y) { return quint32(y * 5 + x); };
    return s;
}

// Sets the AND-mask bit where x equals y. In a 5 x 3 image that covers (0, 0), (1, 1) and (2, 2),
// which are the pixels the rows expect to be white.
bool diagonal(int x, int y) { return x == y; }

// Encodes a shaded picture as PNG in memory, to be stored as an icon entry as it is.
QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, shade(x, y));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return buffer.data();
}

// Overwrites one little-endian 32-bit field of directory entry `entry` in a copy of the icon. The
// directory starts after the 6-byte header and each entry is 16 bytes. For example, entry 2 with
// field 12 writes at byte 6 + 32 + 12 = 50.
QByteArray withEntryField(QByteArray ico, int entry, int field, quint32 value) {
    qToLittleEndian<quint32>(value, ico.data() + 6 + 16 * entry + field);
    return ico;
}

// Each `loads` row gives the expected size and sampled pixels; each `refused` row expects
// `err::kInvalidPicture`.
QList<LoaderCase> icoCases() {
    return {
        loads("ico_largest_of_three_alpha_onto_white", threeImages, QSize(24, 20),
              {{QPoint(0, 0), shade(0, 0)},
               {QPoint(22, 0), shade(22, 0)},
               {QPoint(23, 0), kWhite},
               {QPoint(0, 19), qRgb(127, 127, 127)},
               {QPoint(23, 19), shade(23, 19)}}),
        loads("ico_8bit_and_mask_white",
              [] { return iconFile({iconBitmap(paletted(), diagonal)}, {QSize(5, 3)}, false); },
              QSize(5, 3),
              {{QPoint(0, 0), kWhite},
               {QPoint(1, 0), shade(1, 0)},
               {QPoint(2, 2), kWhite},
               {QPoint(4, 2), shade(4, 2)},
               {QPoint(0, 2), shade(0, 2)}}),
        loads("ico_32bit_alpha_zero_everywhere_uses_and_mask",
              [] {
                  BmpSpec s;
                  s.bpp = 32;
                  s.size = QSize(3, 2);
                  // Masking with 0xFFFFFF clears every alpha byte. With no pixel opaque, the AND
                  // mask decides transparency, so (0, 0) comes out white.
                  s.pixel = [](int x, int y) { return shade(x, y) & 0xFFFFFF; };
                  return iconFile({iconBitmap(s, diagonal)}, {s.size}, false);
              },
              QSize(3, 2),
              {{QPoint(0, 0), kWhite}, {QPoint(1, 0), shade(1, 0)}, {QPoint(0, 1), shade(0, 1)}}),
        loads("ico_32bit_alpha_without_and_mask",
              [] {
                  QList<QRgb> colours = shades(QSize(3, 2));
                  colours[1] = qRgba(0, 0, 0, 0);
                  const QByteArray bitmap = argbIconBitmap(QSize(3, 2), colours);
                  // Drops the AND mask. Each 3-pixel mask row takes 1 bit per pixel, padded to 4
                  // bytes, and there are 2 rows, so 8 bytes go. Alpha alone then makes (1, 0)
                  // white.
                  return iconFile({bitmap.chopped(2 * 4)}, {QSize(3, 2)}, false);
              },
              QSize(3, 2),
              {{QPoint(0, 0), shade(0, 0)}, {QPoint(1, 0), kWhite}, {QPoint(2, 1), shade(2, 1)}}),
        loads("cur_4bit_cursor",
              [] {
                  BmpSpec s;
                  s.bpp = 4;
                  s.size = QSize(3, 2);
                  s.palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)};
                  s.coloursUsed = 3;
                  // Palette index 1 (red) everywhere except (2, 1), which is index 2 (blue). The
                  // mask below whitens column 0.
                  s.pixel = [](int x, int y) { return quint32(x == 2 && y == 1 ? 2 : 1); };
                  // The final true builds a CUR file rather than an ICO.
                  return iconFile({iconBitmap(s, [](int x, int) { return x == 0; })}, {s.size},
                                  true);
              },
              QSize(3, 2),
              {{QPoint(0, 0), kWhite},
               {QPoint(1, 0), qRgb(255, 0, 0)},
               {QPoint(2, 1), qRgb(0, 0, 255)}}),
        loads("ico_png_image_the_largest",
              [] {
                  // The 24 x 24 PNG entry is the largest, so it is the one decoded, ahead of the
                  // 16 x 16 bitmap.
                  return iconFile(
                      {argbIconBitmap(QSize(16, 16), shades(QSize(16, 16))), pngOf(QSize(24, 24))},
                      {QSize(16, 16), QSize(24, 24)}, false);
              },
              QSize(24, 24), {{QPoint(0, 0), shade(0, 0)}, {QPoint(23, 5), shade(23, 5)}}),

        refused(
            "ico_entry_offset_outside_the_file",
            [] { return withEntryField(threeImages(), 2, 12, 1'000'000); }, err::kInvalidPicture),
        refused(
            "ico_entry_running_past_the_end", [] { return threeImages().chopped(1); },
            err::kInvalidPicture),
        refused(
            "ico_entry_inside_the_directory",
            [] { return withEntryField(threeImages(), 0, 12, 20); }, err::kInvalidPicture),
        refused(
            "ico_bitmap_without_its_and_mask",
            [] {
                // An 8-bit image has no alpha, so without the mask the file is refused. Three mask
                // rows of 4 padded bytes each make the 12 bytes removed.
                const QByteArray bitmap = iconBitmap(paletted(), diagonal);
                return iconFile({bitmap.chopped(3 * 4)}, {QSize(5, 3)}, false);
            },
            err::kInvalidPicture),
        refused(
            "ico_32bit_alpha_zero_everywhere_without_and_mask",
            [] {
                // Red at alpha zero everywhere, with the mask removed as above, leaves nothing to
                // decide transparency from.
                const QByteArray bitmap = argbIconBitmap(QSize(3, 2), QList<QRgb>(6, 0x00FF0000));
                return iconFile({bitmap.chopped(2 * 4)}, {QSize(3, 2)}, false);
            },
            err::kInvalidPicture),
        refused(
            "ico_png_image_cut_short",
            [] {
                const QByteArray png = pngOf(QSize(24, 24));
                // Keeps two thirds of the PNG stream.
                return iconFile({png.left(png.size() * 2 / 3)}, {QSize(24, 24)}, false);
            },
            err::kInvalidPicture),
        refused(
            "ico_no_images", [] { return QByteArray("\0\0\1\0\0\0", 6); }, err::kInvalidPicture),
        refused(
            "ico_directory_longer_than_the_file", [] { return threeImages().left(6 + 16 * 2); },
            err::kInvalidPicture),
    };
}

}  // namespace

// Registers every row as a parameterised LoaderCaseTest, named through caseName.
INSTANTIATE_TEST_SUITE_P(Ico, LoaderCaseTest, ::testing::ValuesIn(icoCases()), caseName);

}  // namespace penumbrix::test
