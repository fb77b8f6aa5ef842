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

// Smooth gradients with grain, as a photo: each row's filter choice varies.
QImage noisy(QSize size) {
    QImage img(size, QImage::Format_RGB888);
    std::uint32_t seed = 7;
    for (int y = 0; y < size.height(); ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 27) - 16;
            p[3 * x] = static_cast<uchar>(qBound(0, x * 3 + y / 3 + grain, 255));
            p[3 * x + 1] = static_cast<uchar>(qBound(0, 200 - y + grain / 2, 255));
            p[3 * x + 2] = static_cast<uchar>((x * y + (seed >> 24)) & 0xFF);
        }
    }
    return img;
}

// Runs of one colour, as a screenshot: the writer takes it for flat.
QImage flat(QSize size) {
    QImage img(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            p[3 * x] = static_cast<uchar>((x / 37) * 50);
            p[3 * x + 1] = static_cast<uchar>((y / 5) * 17);
            p[3 * x + 2] = static_cast<uchar>(x < 2 * y ? 230 : 10);
        }
    }
    return img;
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

}  // namespace
}  // namespace penumbrix
