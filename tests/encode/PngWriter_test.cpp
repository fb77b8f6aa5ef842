// SPDX-License-Identifier: MIT
// The PNG writer's own filtering and compression: every pixel comes back, and the image data is
// one well-formed zlib stream, for odd sizes, pictures of several bands, photo-like and flat.
#include "encode/PngWriter.h"

#include "support/PixelsImage.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace penumbrix {
namespace {

// A picture whose pixels `rgb(x, y, pixel)` sets, row by row from the top-left.
template <class Rgb>
QImage painted(QSize size, Rgb rgb) {
    QImage img(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < size.width(); ++x) rgb(x, y, p + 3 * x);
    }
    return img;
}

// Smooth gradients with grain, as a photo: each row's filter choice varies.
QImage noisy(QSize size) {
    std::uint32_t seed = 7;
    return painted(size, [&seed](int x, int y, uchar* p) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = static_cast<int>(seed >> 27) - 16;
        p[0] = static_cast<uchar>(qBound(0, x * 3 + y / 3 + grain, 255));
        p[1] = static_cast<uchar>(qBound(0, 200 - y + grain / 2, 255));
        p[2] = static_cast<uchar>((x * y + (seed >> 24)) & 0xFF);
    });
}

// Runs of one colour, as a screenshot: the writer takes it for flat.
QImage flat(QSize size) {
    return painted(size, [](int x, int y, uchar* p) {
        p[0] = static_cast<uchar>((x / 37) * 50);
        p[1] = static_cast<uchar>((y / 5) * 17);
        p[2] = static_cast<uchar>(x < 2 * y ? 230 : 10);
    });
}

// A gradient wallpaper enlarged: each colour held for three pixels, then a step of one, with
// the odd step of two. Most pixels repeat their neighbour, as on a screen.
QImage steppedGradient(QSize size) {
    return painted(size, [](int x, int y, uchar* p) {
        const int step = x / 3 + (x / 21);
        p[0] = static_cast<uchar>(40 + (step + y / 4) % 180);
        p[1] = static_cast<uchar>(90 + (step / 2 + y / 3) % 120);
        p[2] = static_cast<uchar>(200 - (step / 3 + y / 5) % 150);
    });
}

enum class See { Opaque, Plane, Border };

// The image data of a PNG file: its IDAT chunks' contents, in order.
QByteArray idatOf(const QByteArray& png) {
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT") data += png.mid(at + 8, length);
        at += 12 + static_cast<qsizetype>(length);
    }
    return data;
}

TEST(PngWriter, EveryPixelComesBackFromOneWholeZlibStream) {
    // Several bands of rows, and rows longer than a band.
    const QSize sizes[] = {{1, 1},    {2, 3},       {17, 5},    {1001, 3},
                           {3, 1003}, {1200, 1000}, {300000, 2}};
    const struct {
        const char* name;
        QImage (*make)(QSize);
    } contents[] = {{"noisy", noisy}, {"flat", flat}};
    for (const QSize size : sizes)
        for (const auto& content : contents)
            for (const See see : {See::Opaque, See::Plane, See::Border}) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " "
                                                << content.name << " " << int(see));
                const QImage image = content.make(size);
                // The picture's own alpha runs through every value; a border, where there is
                // one, is the last two columns and the last row (the smallest picture has none).
                std::vector<uchar> plane(static_cast<std::size_t>(size.width() * size.height()));
                for (std::size_t i = 0; i < plane.size(); ++i)
                    plane[i] = static_cast<uchar>(i * 7 + i / 5);
                OutputAlpha alpha;
                if (see == See::Plane) alpha = {plane.data(), size.width(), size};
                if (see == See::Border)
                    alpha.picture =
                        QSize(std::max(1, size.width() - 2), std::max(1, size.height() - 1));
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                ASSERT_TRUE(writePng(test::pixelsOf(image), alpha, buffer));
                const QByteArray png = buffer.data();

                const bool rgba = hasSeeThrough(test::pixelsOf(image), alpha);
                EXPECT_EQ(rgba, see == See::Plane || (see == See::Border && size != QSize(1, 1)));
                const QByteArray idat = idatOf(png);
                const std::size_t rowBytes =
                    static_cast<std::size_t>(size.width()) * (rgba ? 4 : 3);
                std::vector<uchar> rows((rowBytes + 1) * static_cast<std::size_t>(size.height()) +
                                        1);
                z_stream z{};
                ASSERT_EQ(inflateInit(&z), Z_OK);
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(idat.constData()));
                z.avail_in = static_cast<uInt>(idat.size());
                z.next_out = rows.data();
                z.avail_out = static_cast<uInt>(rows.size());
                EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);  // the Adler-32 checked too
                EXPECT_EQ(z.avail_in, 0u);
                EXPECT_EQ(z.total_out, rows.size() - 1);
                inflateEnd(&z);

                const QImage back = QImage::fromData(png, "PNG");
                ASSERT_EQ(back.size(), size);
                EXPECT_EQ(back.hasAlphaChannel(), rgba);
                const QImage straight = back.convertToFormat(QImage::Format_ARGB32);
                std::vector<uchar> row(static_cast<std::size_t>(size.width()) * 4);
                for (int y = 0; y < size.height(); ++y) {
                    seeThroughRow(test::pixelsOf(image), alpha, y, row.data());
                    for (int x = 0; x < size.width(); ++x) {
                        const uchar* p = image.constScanLine(y) + 3 * x;
                        const uchar* s = row.data() + 4 * x;
                        const bool inPicture = see != See::Border || (x < alpha.picture.width() &&
                                                                      y < alpha.picture.height());
                        const QRgb want =
                            !inPicture ? qRgba(0, 0, 0, 255 - p[0])
                            : see == See::Plane
                                ? qRgba(p[0], p[1], p[2], plane[std::size_t(y * size.width() + x)])
                                : qRgb(p[0], p[1], p[2]);
                        ASSERT_EQ(qRgba(s[0], s[1], s[2], s[3]), want) << x << "," << y;
                        ASSERT_EQ(straight.pixel(x, y), want) << x << "," << y;
                    }
                }
            }
}

// A screen's runs stay unfiltered, where the compressor finds them as repeats; a smooth
// gradient, though most of its pixels repeat too, is filtered. Left unfiltered, the gradient
// below takes twenty times what libpng's own adaptive filtering writes; filtered, it stays
// within twice that.
TEST(PngWriter, FiltersGradientsButNotScreens) {
    const struct {
        const char* name;
        QImage (*make)(QSize);
        bool filtered;
    } cases[] = {{"screen", flat, false},
                 {"stepped gradient", steppedGradient, true},
                 {"noisy", noisy, true}};
    const QSize size(640, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = c.make(size);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writePng(test::pixelsOf(image), OutputAlpha{}, buffer));
        const QByteArray idat = idatOf(buffer.data());
        const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * 3 + 1;
        std::vector<uchar> rows(rowBytes * static_cast<std::size_t>(size.height()));
        uLongf n = static_cast<uLongf>(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &n, reinterpret_cast<const Bytef*>(idat.constData()),
                             static_cast<uLong>(idat.size())),
                  Z_OK);
        int filteredRows = 0;
        for (int y = 1; y < size.height(); ++y)
            filteredRows += rows[static_cast<std::size_t>(y) * rowBytes] != 0 ? 1 : 0;
        EXPECT_EQ(filteredRows > 0, c.filtered);
        if (c.filtered) {
            QBuffer reference;
            reference.open(QIODevice::WriteOnly);
            ASSERT_TRUE(image.save(&reference, "PNG"));
            EXPECT_LE(buffer.size(), reference.size() * 2) << "libpng's own: " << reference.size();
        }
    }
}

}  // namespace
}  // namespace penumbrix
