// SPDX-License-Identifier: MIT
#include "render/DropShadow.h"

#include "render/Canvas.h"
#include "support/ImageCompare.h"
#include "support/PixelsImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace penumbrix {
namespace {

using test::asymmetricImage;
using test::imagesEqual;
using test::pixelsOf;

// How far a border pixel is darkened from white; -1 when it is not a grey.
int amountAt(const QImage& img, int x, int y) {
    // A shadow pixel is grey, so any difference between channels marks it as not part of the
    // shadow, with a result of -1.
    const QRgb c = img.pixel(x, y);
    if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return -1;
    return 255 - qRed(c);
}

// The source is drawn with its shadow into a fresh Canvas, whose view is then turned back into a
// QImage for comparison.
QImage shadowed(const QImage& src, int d) {
    Canvas out;
    drawDropShadow(pixelsOf(src), d, out);
    return test::imageOf(out.view());
}

TEST(ShadeColor, DarkensWhiteByTheAmount) {
    // Amounts run up to 210, the darkest the bands ever reach (15 × 14).
    for (int amount = 0; amount <= 210; ++amount) {
        const ColorValue c = shadeColor(amount, kWhite);
        const int v = 255 - amount;
        EXPECT_EQ(c, static_cast<ColorValue>(v | (v << 8) | (v << 16))) << amount;
    }
}

TEST(ShadeColor, ScalesEachChannelAndClampsAtZero) {
    // 0x00BBGGRR: red 0x20, green 0x40, blue 0x80; amount 100 gives 19.45, 38.90, 77.80.
    EXPECT_EQ(shadeColor(100, 0x00804020), 0x004E2713u);
    EXPECT_EQ(shadeColor(300, kWhite), 0x00000000u);
    // An amount of 0 returns the colour unchanged.
    EXPECT_EQ(shadeColor(0, 0x00123456), 0x00123456u);
}

// The worked example for d = 6: right band columns W..W+5, then the bottom band.
TEST(DrawDropShadow, WorkedExampleForDepthSix) {
    const int w = 20, h = 16;
    const QImage out = shadowed(asymmetricImage(w, h), 6);
    // The output grows by the depth in each direction: 20 + 6 by 16 + 6.
    ASSERT_EQ(out.size(), QSize(26, 22));

    // Column W + k lies i = 6 − k from the outer edge, and rows 4 to 7 ramp as 3 × i × (y − 3).
    // For example, row 5 at k = 0 gives 3 × 6 × 2 = 36.
    const std::vector<int> rowsFourToSeven[] = {{18, 15, 12, 9, 6, 3},
                                                {36, 30, 24, 18, 12, 6},
                                                {54, 45, 36, 27, 18, 9},
                                                {72, 60, 48, 36, 24, 12}};
    for (int y = 0; y < 4; ++y)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(amountAt(out, w + k, y), 0) << "row " << y;
    for (int y = 4; y < 8; ++y)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(amountAt(out, w + k, y), rowsFourToSeven[y - 4][k]) << y;
    // From row 8 down to the last source row, the right band is a flat 15 × i.
    const std::vector<int> middle = {90, 75, 60, 45, 30, 15};
    for (int y = 8; y < h; ++y)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(amountAt(out, w + k, y), middle[k]) << y;
    // Below the source, the corner takes 15 × j where i ≥ 5 and j ≤ i, otherwise 3 × i × min(j,
    // 5). At row h, i = 5 and j = 6 gives 3 × 5 × 5 = 75.
    const std::vector<int> below[] = {{90, 75, 60, 45, 30, 15}, {75, 75, 60, 45, 30, 15},
                                      {60, 60, 48, 36, 24, 12}, {45, 45, 36, 27, 18, 9},
                                      {30, 30, 24, 18, 12, 6},  {15, 15, 12, 9, 6, 3}};
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(amountAt(out, w + k, h + r), below[r][k]) << h + r;

    // The bottom band is background for x 0 to 3, ramps as 3 × j × (x − 3) for x 4 to 7, then
    // stays flat at 15 × j. Here j = 6 gives 18, 36, 54, 72, then 90.
    const std::vector<int> bottom[] = {
        {0, 0, 0, 0, 18, 36, 54, 72, 90, 90}, {0, 0, 0, 0, 15, 30, 45, 60, 75, 75},
        {0, 0, 0, 0, 12, 24, 36, 48, 60, 60}, {0, 0, 0, 0, 9, 18, 27, 36, 45, 45},
        {0, 0, 0, 0, 6, 12, 18, 24, 30, 30},  {0, 0, 0, 0, 3, 6, 9, 12, 15, 15}};
    for (int r = 0; r < 6; ++r) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(amountAt(out, x, h + r), bottom[r][x]) << x << "," << h + r;
        for (int x = 10; x < w; ++x)
            EXPECT_EQ(amountAt(out, x, h + r), bottom[r][9]) << x << "," << h + r;
    }
}

// The shape in closed form, for images at least 12 x 12: an oracle written differently
// from the step-by-step rule.
int expectedAmount(int w, int h, int e, int x, int y) {
    // i and j count from the outer right and bottom edges, starting at 1, so the outermost column
    // has i = 1. The formula holds only when the image is at least 12 × 12, so the band's zones
    // cannot overlap.
    const int w2 = w + e, h2 = h + e;
    const int i = w2 - x, j = h2 - y;
    // Pixels in the right band, including the bottom-right corner below the source.
    if (x >= w) {
        if (y <= 3) return 0;
        if (y <= 7) return 3 * i * (y - 3);
        if (i >= 5 && j <= i) return 15 * j;
        return 3 * i * std::min(j, 5);
    }
    // Pixels in the bottom band below the source.
    if (x <= 3) return 0;
    if (x <= 7) return 3 * j * (x - 3);
    if (x <= w2 - 5) return 15 * j;
    return 0;  // background, only when e <= 3
}

// Every depth and size must keep the source unchanged in the top-left, and every added pixel must
// equal the closed form.
TEST(DrawDropShadow, MatchesTheClosedFormForEveryDepth) {
    for (const QSize size : {QSize(12, 12), QSize(20, 15), QSize(13, 40), QSize(64, 12)}) {
        const QImage src = asymmetricImage(size.width(), size.height());
        for (int d : {0, 1, 2, 3, 4, 5, 6, 7, 9, 13, 14, 15, 100}) {
            // Depths above 14 act as 14, so e is the size actually added.
            const int e = std::min(d, 14);
            const QImage out = shadowed(src, d);
            ASSERT_EQ(out.size(), size + QSize(e, e)) << d;
            EXPECT_TRUE(imagesEqual(src, out.copy(0, 0, size.width(), size.height()))) << d;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    if (x < size.width() && y < size.height()) continue;
                    ASSERT_EQ(amountAt(out, x, y),
                              expectedAmount(size.width(), size.height(), e, x, y))
                        << "size " << size.width() << "x" << size.height() << " d " << d << " at ("
                        << x << "," << y << ")";
                }
        }
    }
}

TEST(DrawDropShadow, DepthZeroChangesNothingAndLargeDepthsActAsFourteen) {
    const QImage src = asymmetricImage(17, 13);
    EXPECT_TRUE(imagesEqual(src, shadowed(src, 0)));
    const QImage d14 = shadowed(src, 14);
    EXPECT_TRUE(imagesEqual(d14, shadowed(src, 100)));
    EXPECT_EQ(d14.size(), QSize(31, 27));
    int darkest = 0;
    for (int y = 0; y < d14.height(); ++y)
        for (int x = 0; x < d14.width(); ++x)
            if (x >= 17 || y >= 13) darkest = std::max(darkest, amountAt(d14, x, y));
    // The darkest shadow pixel at depth 14 is 15 × 14 = 210.
    EXPECT_EQ(darkest, 210);
}

// Small depths leave a gap of background between the bottom band and the corner.
TEST(DrawDropShadow, GapsForDepthsOneToThree) {
    const struct {
        int d;
        std::vector<int> gapColumns;
    } cases[] = {{1, {17, 18, 19}}, {2, {18, 19}}, {3, {19}}};
    for (const auto& c : cases) {
        const QImage out = shadowed(asymmetricImage(20, 20), c.d);
        for (int y = 20; y < 20 + c.d; ++y) {
            for (int x : c.gapColumns)
                EXPECT_EQ(amountAt(out, x, y), 0) << c.d << " (" << x << "," << y << ")";
            EXPECT_GT(amountAt(out, c.gapColumns.front() - 1, y), 0) << c.d;
            EXPECT_GT(amountAt(out, 20, y), 0) << c.d;
        }
    }
}

// With h2 = 7, the fade-out rows start at y = h2 − 5 = 2, inside the zero-filled top rows. Being
// painted later, they overwrite those rows and the ramp. In column 21, i = 1, so y = 2 gives 3 × 1
// × 5 = 15 down to 3 at y = 6.
TEST(DrawDropShadow, ShortImageLetsTheFadeOutOverwriteTheTop) {
    const QImage src = asymmetricImage(20, 5);
    const QImage out = shadowed(src, 2);
    ASSERT_EQ(out.size(), QSize(22, 7));
    EXPECT_TRUE(imagesEqual(src, out.copy(0, 0, 20, 5)));
    const std::vector<int> col21 = {0, 0, 15, 12, 9, 6, 3};
    const std::vector<int> col20 = {0, 0, 30, 24, 18, 12, 6};
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ(amountAt(out, 21, y), col21[y]) << y;
        EXPECT_EQ(amountAt(out, 20, y), col20[y]) << y;
    }
    const std::vector<int> row5 = {0, 0, 0, 0, 6, 12, 18, 24, 30, 30};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(amountAt(out, x, 5), row5[x]) << x;
    // Row 5 (j = 2) is flat up to x = w2 − 5 = 17, and columns 18 and 19 are the gap.
    EXPECT_EQ(amountAt(out, 17, 5), 30);
    EXPECT_EQ(amountAt(out, 18, 5), 0);
    EXPECT_EQ(amountAt(out, 19, 5), 0);
}

TEST(DrawDropShadow, OnePixelImageWithDepthFourteen) {
    QImage src(1, 1, QImage::Format_RGB888);
    src.setPixel(0, 0, qRgb(10, 200, 30));
    const QImage out = shadowed(src, 14);
    // A single pixel at depth 14 still gives the full 15 × 15 shape, and its own colour is kept.
    ASSERT_EQ(out.size(), QSize(15, 15));
    EXPECT_EQ(out.pixel(0, 0), qRgb(10, 200, 30));
    const struct {
        int x, y, amount;
    } probes[] = {{14, 0, 0},   {14, 4, 3}, {14, 8, 15}, {14, 10, 15}, {14, 11, 12},
                  {14, 14, 3},  {4, 14, 3}, {7, 14, 12}, {8, 14, 15},  {10, 14, 15},
                  {11, 14, 12}, {3, 14, 0}, {1, 0, 0},   {0, 1, 0}};
    for (const auto& p : probes) EXPECT_EQ(amountAt(out, p.x, p.y), p.amount) << p.x << "," << p.y;
}

TEST(PaintShadowBands, PaintsIntoAPreparedCanvasLikeDrawDropShadow) {
    const QImage src = asymmetricImage(30, 21);
    // The canvas is prepared the way drawDropShadow's output starts: source in the top-left, white
    // everywhere else, e added to each side.
    QImage canvas(36, 27, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    for (int y = 0; y < 21; ++y) std::copy_n(src.constScanLine(y), 30 * 3, canvas.scanLine(y));
    paintShadowBands(pixelsOf(canvas), 6);
    EXPECT_TRUE(imagesEqual(shadowed(src, 6), canvas));
}

// The rule written out literally, one write at a time in its order, for comparison.
void literalBands(QImage& canvas, int e) {
    // Right-band columns are written from the outer edge inward, then the bottom-band rows. Each
    // later write overwrites an earlier one, so the bottom band wins where the two meet. set skips
    // any pixel outside the canvas.
    const int w2 = canvas.width(), h2 = canvas.height();
    const auto set = [&](int x, int y, std::int32_t amount) {
        if (x < 0 || y < 0 || x >= w2 || y >= h2) return;
        const ColorValue c = shadeColor(amount, kWhite);
        uchar* p = canvas.scanLine(y) + 3 * x;
        // ColorValue is laid out as 0x00BBGGRR, so its low byte is red, the first byte of an
        // RGB888 pixel.
        p[0] = c & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = (c >> 16) & 0xFF;
    };
    for (int i = 1; i <= e; ++i) {
        const int x = w2 - i;
        for (int y = 0; y <= 3; ++y) set(x, y, 0);
        for (int y = 4; y <= 7; ++y)
            if (i + y <= h2) set(x, y, 3 * i * (y - 3));
        for (int y = 8; y <= h2 - 5; ++y)
            if (i + y <= h2) set(x, y, 15 * i);
        // The fade-out runs from h2 − 5 to the last row, and it is allowed where i + y ≤ h2 + 3,
        // further than the earlier parts.
        for (int y = h2 - 5; y <= h2 - 1; ++y)
            if (i + y <= h2 + 3) set(x, y, 3 * i * (h2 - y));
    }
    for (int j = 1; j <= e; ++j) {
        const int y = h2 - j;
        for (int x = 0; x <= 3; ++x) set(x, y, 0);
        for (int x = 4; x <= 7; ++x) set(x, y, 3 * j * (x - 3));
        for (int x = 8; x <= w2 - 5; ++x)
            if (x + j <= w2) set(x, y, 15 * j);
    }
}

// The painter works row by row; every size and depth must give exactly what the rule's own
// order of writes gives, small and oddly shaped pictures most of all.
TEST(PaintShadowBands, MatchesTheRuleWrittenOutForEverySmallSizeAndDepth) {
    // All sizes from 1 × 1 to 24 × 24 are tried at every depth from 0 to kMaxShadowDepth.
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; ++h)
            for (int e = 0; e <= kMaxShadowDepth; ++e) {
                const QImage src = asymmetricImage(w, h);
                QImage expected(w + e, h + e, QImage::Format_RGB888);
                expected.fill(Qt::white);
                for (int y = 0; y < h; ++y)
                    std::copy_n(src.constScanLine(y), w * 3, expected.scanLine(y));
                // expected and actual start as identical copies; only the painting method differs.
                QImage actual = expected.copy();
                literalBands(expected, e);
                paintShadowBands(pixelsOf(actual), e);
                ASSERT_TRUE(imagesEqual(expected, actual)) << w << "x" << h << " depth " << e;
            }
}

}  // namespace
}  // namespace penumbrix
