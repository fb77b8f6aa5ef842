// SPDX-License-Identifier: MIT
// Rows of the loader table for GIF files: where the first frame lands, transparency and
// interlacing, and frames whose data ends too soon.
#include "support/GifFixtures.h"
#include "support/LoaderCase.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

// Eight colours make a 24-byte global table: the 3 * 8 that withBeforeFirstImage skips and the 24
// in the cut of the interlaced case.
const QList<QRgb> kPalette = {qRgb(255, 0, 0),   qRgb(0, 255, 0),    qRgb(0, 0, 255),
                              qRgb(20, 20, 20),  qRgb(200, 100, 50), qRgb(50, 100, 200),
                              qRgb(255, 255, 0), qRgb(0, 255, 255)};

// index gives each pixel's palette index in the frame's own coordinates, before offset places the
// frame on the screen.
GifFrame frame(QPoint offset, QSize size, std::function<int(int, int)> index) {
    GifFrame f;
    f.offset = offset;
    f.size = size;
    f.index = std::move(index);
    return f;
}

// background is the global index the cases expect on screen pixels the frame leaves uncovered,
// except where a transparent index or a missing global table changes that.
GifSpec oneFrame(QSize screen, GifFrame f, int background = 0) {
    GifSpec s;
    s.screen = screen;
    s.palette = kPalette;
    s.background = background;
    s.frames = {std::move(f)};
    return s;
}

// Five colours over a 5 x 4 screen, no symmetry.
GifSpec plain() {
    // (x + 2y) % 5 puts index 0 at (0, 0), 4 at (4, 0), 1 at (0, 3), 0 at (4, 3) and 4 at (2, 1),
    // which are exactly the plainProbes below.
    return oneFrame(QSize(5, 4),
                    frame({}, QSize(5, 4), [](int x, int y) { return (x + 2 * y) % 5; }));
}

// 40 x 20 pixels take three data blocks; every row has its own colour.
GifSpec interlaced() {
    // Interlaced rows are stored in four passes: rows 0, 8 and 16, then 4 and 12, then 2, 6, 10,
    // 14 and 18, then the odd rows; neighbouring rows always differ in colour, so a row put one
    // place off shows.
    GifFrame f = frame({}, QSize(40, 20), [](int, int y) { return y % 8; });
    f.interlaced = true;
    return oneFrame(QSize(40, 20), f);
}

// A screen and a global table but no image at all; gif_no_frame expects this to be refused.
GifSpec noFrame() {
    GifSpec s;
    s.screen = QSize(5, 4);
    s.palette = kPalette;
    return s;
}

// 128 x 128 pixels of noise over eight colours: more than enough codes to fill LZW's table.
int noiseIndex(int x, int y) {
    // All the mixing runs on quint32, where overflow wraps, and the final % 8 keeps the result a
    // valid index into kPalette.
    quint32 v = static_cast<quint32>(x * 7919 + y * 104729);
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return static_cast<int>((v ^ (v >> 15)) % 8);
}

GifSpec fullTable() {
    GifFrame f = frame({}, QSize(128, 128), noiseIndex);
    // 16384 pixels of noise give the fixture's encoder enough codes to reach a full table and keep
    // going without a clear code.
    f.lzwWithoutClear = true;
    return oneFrame(QSize(128, 128), f);
}

// The same over a local table of 256 colours: 8-bit codes to start with, the table full soonest.
QRgb colour256(int i) { return qRgb(i, 255 - i, (i * 7) % 256); }
// Every operand is non-negative, so the result stays within 0 to 255 and indexes the 256-entry
// local table.
int noise256(int x, int y) { return (noiseIndex(x, y) * 37 + x * 11 + y * 5) % 256; }
GifSpec fullTable256() {
    // Keeps fullTable's size and its encoding without clear codes; the local table takes over from
    // kPalette for this frame, as the expected colour256 values show.
    GifSpec s = fullTable();
    s.frames[0].index = noise256;
    for (int i = 0; i < 256; ++i) s.frames[0].localPalette.append(colour256(i));
    return s;
}

// `bytes` put in before the first image descriptor (after the global colour table).
QByteArray withBeforeFirstImage(const GifSpec& spec, const QByteArray& bytes) {
    QByteArray gif = gifFile(spec);
    // The search for 0x2C, the image separator, starts past the 6-byte header, the 7-byte screen
    // descriptor and the 8-colour global table, so no byte inside those can match.
    gif.insert(gif.indexOf('\x2C', 13 + 3 * 8), bytes);
    return gif;
}

QByteArray withoutTrailer(const GifSpec& spec) {
    // Works on a copy, so the caller's spec keeps its trailer.
    GifSpec s = spec;
    s.trailer = false;
    return gifFile(s);
}

QList<LoaderCase> gifCases() {
    QList<std::pair<QPoint, QRgb>> interlacedRows;
    // One probe per row, on the diagonal, since each row has a single colour.
    for (int y = 0; y < 20; ++y) interlacedRows.append({QPoint(y, y), kPalette[y % 8]});
    const QList<std::pair<QPoint, QRgb>> plainProbes = {{QPoint(0, 0), kPalette[0]},
                                                        {QPoint(4, 0), kPalette[4]},
                                                        {QPoint(0, 3), kPalette[1]},
                                                        {QPoint(4, 3), kPalette[0]},
                                                        {QPoint(2, 1), kPalette[4]}};
    // The colour expected on the uncovered screen when the frame has a transparent index.
    const QRgb white = qRgb(255, 255, 255);
    return {
        loads(
            "gif_frame_fills_the_screen", [] { return gifFile(plain()); }, QSize(5, 4),
            plainProbes),
        loads(
            "gif_interlaced_rows_in_their_place", [] { return gifFile(interlaced()); },
            QSize(40, 20), interlacedRows),
        loads("gif_transparent_frame_and_its_surroundings_white",
              [] {
                  // Frame column 0 takes index 1, which is transparent, so screen pixel (1, 1)
                  // shows white; the rest of the frame is index 2, blue.
                  GifFrame f =
                      frame(QPoint(1, 1), QSize(3, 2), [](int x, int) { return x == 0 ? 1 : 2; });
                  f.transparent = 1;
                  // Background 4 is given, yet with a transparent frame the uncovered screen is
                  // expected white, not kPalette[4].
                  return gifFile(oneFrame(QSize(6, 5), f, 4));
              },
              QSize(6, 5),
              {{QPoint(0, 0), white},
               {QPoint(1, 1), white},
               {QPoint(2, 1), kPalette[2]},
               {QPoint(3, 2), kPalette[2]},
               {QPoint(5, 4), white}}),
        loads("gif_offset_frame_on_the_background_colour",
              [] {
                  // A 2 x 2 red frame at (2, 1) covers screen pixels (2, 1) to (3, 2); everything
                  // else takes background index 4.
                  return gifFile(
                      oneFrame(QSize(5, 4),
                               frame(QPoint(2, 1), QSize(2, 2), [](int, int) { return 0; }), 4));
              },
              QSize(5, 4),
              {{QPoint(0, 0), kPalette[4]},
               {QPoint(2, 1), kPalette[0]},
               {QPoint(3, 2), kPalette[0]},
               {QPoint(4, 3), kPalette[4]}}),
        loads("gif_offset_frame_without_global_table_on_black",
              [] {
                  GifSpec s = oneFrame(
                      QSize(4, 3), frame(QPoint(1, 1), QSize(2, 1), [](int x, int) { return x; }));
                  // With no global table, background index 0 names no colour; the uncovered screen
                  // is expected black, and the frame's colours come from its local table.
                  s.palette.clear();
                  s.frames[0].localPalette = {qRgb(1, 2, 3), qRgb(40, 50, 60)};
                  return gifFile(s);
              },
              QSize(4, 3),
              {{QPoint(0, 0), qRgb(0, 0, 0)},
               {QPoint(1, 1), qRgb(1, 2, 3)},
               {QPoint(2, 1), qRgb(40, 50, 60)},
               {QPoint(3, 2), qRgb(0, 0, 0)}}),
        loads("gif_frame_beyond_the_screen_is_clipped",
              [] {
                  // Only frame columns 0 and 1 and rows 0 and 1 fall inside the 4 x 3 screen, at
                  // screen (2, 1) to (3, 2); frame (0, 0) is the one index 1, the rest index 2,
                  // and the output keeps the screen's size.
                  return gifFile(oneFrame(QSize(4, 3),
                                          frame(QPoint(2, 1), QSize(5, 4),
                                                [](int x, int y) { return x + y == 0 ? 1 : 2; }),
                                          3));
              },
              QSize(4, 3),
              {{QPoint(1, 0), kPalette[3]},
               {QPoint(2, 1), kPalette[1]},
               {QPoint(3, 2), kPalette[2]}}),
        loads(
            "gif_without_trailer", [] { return withoutTrailer(plain()); }, QSize(5, 4),
            plainProbes),
        loads(
            "gif_complete_frame_without_block_terminator_or_trailer",
            [] { return withoutTrailer(interlaced()).chopped(1); }, QSize(40, 20), interlacedRows),
        // Encoders may go on with a full table instead of sending a clear code.
        loads(
            "gif_lzw_table_full_without_clear_code", [] { return gifFile(fullTable()); },
            QSize(128, 128),
            everyPixel(QSize(128, 128), [](int x, int y) { return kPalette[noiseIndex(x, y)]; })),
        loads(
            "gif_interlaced_lzw_table_full_without_clear_code",
            [] {
                GifSpec s = fullTable();
                // The same full table, now filled while rows arrive in pass order.
                s.frames[0].interlaced = true;
                return gifFile(s);
            },
            QSize(128, 128),
            everyPixel(QSize(128, 128), [](int x, int y) { return kPalette[noiseIndex(x, y)]; })),
        loads(
            "gif_256_colours_lzw_table_full_without_clear_code",
            [] { return gifFile(fullTable256()); }, QSize(128, 128),
            everyPixel(QSize(128, 128), [](int x, int y) { return colour256(noise256(x, y)); })),
        loads("gif_zero_size_screen_takes_the_frame",
              [] {
                  // A 0 x 0 screen is expected to grow to the frame's far edge: offset (1, 1) plus
                  // size (3, 2) gives 4 x 3, with background 4 at (0, 0), and screen (3, 2), which
                  // is frame (2, 1), takes index x + y = 3.
                  return gifFile(oneFrame(
                      QSize(0, 0),
                      frame(QPoint(1, 1), QSize(3, 2), [](int x, int y) { return x + y; }), 4));
              },
              QSize(4, 3),
              {{QPoint(0, 0), kPalette[4]},
               {QPoint(1, 1), kPalette[0]},
               {QPoint(3, 2), kPalette[3]}}),
        // Extensions whose blocks are not the size the format gives them.
        loads(
            "gif_graphic_control_block_of_five_bytes",
            [] {
                // The format gives this extension a 4-byte block; here the length byte says 5, and
                // five bytes follow before the zero terminator.
                return withBeforeFirstImage(plain(),
                                            QByteArray("\x21\xF9\x05\x01\x00\x00\x03\x00\x00", 9));
            },
            QSize(5, 4), plainProbes),
        loads(
            "gif_application_block_of_three_bytes",
            [] {
                // The format's first application block is 11 bytes; this one has 3, then a 2-byte
                // sub-block and the terminator.
                return withBeforeFirstImage(plain(),
                                            QByteArray("\x21\xFF\x03NET\x02\x01\x00\x00", 10));
            },
            QSize(5, 4), plainProbes),
        loads(
            "gif_empty_extension",
            [] { return withBeforeFirstImage(plain(), QByteArray("\x21\xFE\x00", 3)); },
            QSize(5, 4), plainProbes),
        loads(
            "gif_stray_zero_byte_before_the_image",
            [] { return withBeforeFirstImage(plain(), QByteArray(1, '\0')); }, QSize(5, 4),
            plainProbes),
        loads(
            "gif_trailer_missing_and_junk_after_the_frame",
            [] { return withoutTrailer(plain()) + QByteArray("\x01\x02junk", 6); }, QSize(5, 4),
            plainProbes),
        loads(
            "gif_damaged_second_frame_is_never_read",
            [] {
                GifSpec s = plain();
                s.frames.append(frame({}, QSize(5, 4), [](int, int) { return 3; }));
                // The second frame codes only 7 of its 20 pixels; the expected result is the first
                // frame alone, matching plainProbes.
                s.frames.back().pixelCount = 7;
                return gifFile(s);
            },
            QSize(5, 4), plainProbes),

        refused(
            "gif_cut_inside_the_frame_data", [] { return gifFile(plain()).chopped(6); },
            err::kInvalidPicture),
        refused(
            "gif_interlaced_cut_after_a_whole_data_block",
            [] {
                // That is 304 bytes: the first of the three data blocks arrives whole, while the
                // other two and the terminator never do.
                const QByteArray gif = gifFile(interlaced());
                // Header, screen, 8 colours, image descriptor, code size, then the first block.
                return gif.left(13 + 24 + 10 + 1 + 1 + 255);
            },
            err::kInvalidPicture),
        refused(
            "gif_end_code_before_the_last_pixel",
            [] {
                GifSpec s = plain();
                // 19 of the 5 x 4 frame's 20 pixels are coded before the end code.
                s.frames[0].pixelCount = 19;
                return gifFile(s);
            },
            err::kInvalidPicture),
        refused(
            "gif_interlaced_end_code_before_the_last_pass",
            [] {
                GifSpec s = interlaced();
                // 400 pixels are the 10 rows of the first three passes (0, 8, 16; 4, 12; 2, 6, 10,
                // 14, 18), so the end code comes just where the fourth pass, the odd rows, should
                // begin.
                s.frames[0].pixelCount = 40 * 10;
                return gifFile(s);
            },
            err::kInvalidPicture),
        // Found by fuzzing: 72 bytes drew a screen of 112 megapixels.
        refused(
            "gif_huge_screen_in_a_tiny_file",
            [] {
                // 14606 × 7691 is about 112 million pixels, against a frame of only 2 x 2.
                return gifFile(oneFrame(QSize(14606, 7691),
                                        frame({}, QSize(2, 2), [](int, int) { return 1; })));
            },
            err::kInvalidPicture),
        // Found by fuzzing: a frame 65535 rows tall on a screen 65281 pixels wide, cut short,
        // in a file long enough to be believed.
        refused(
            "gif_tall_frame_cut_short_on_a_wide_screen",
            [] {
                GifSpec s = oneFrame(QSize(65281, 767),
                                     frame({}, QSize(1, 65535), [](int, int) { return 2; }));
                // The frame stops after 300 of its 65535 pixels; the 7000 bytes of comment make
                // the file long, while the screen alone is 65281 × 767, about 50 million pixels.
                s.frames[0].pixelCount = 300;
                s.comment = QByteArray(7000, 'c');
                return gifFile(s);
            },
            err::kInvalidPicture),
        refused(
            "gif_no_frame", [] { return gifFile(noFrame()); }, err::kInvalidPicture),
        refused(
            "gif_cut_in_the_colour_table", [] { return gifFile(plain()).left(20); },
            err::kInvalidPicture),
    };
}

}  // namespace

// Each row of gifCases becomes one LoaderCaseTest instance under the Gif prefix.
INSTANTIATE_TEST_SUITE_P(Gif, LoaderCaseTest, ::testing::ValuesIn(gifCases()), caseName);

}  // namespace penumbrix::test
