// SPDX-License-Identifier: MIT
#include "platform/MetafileRenderer.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <cmath>
#include <cstdlib>

namespace penumbrix::metafile {

namespace {

// Pixels per inch used to turn each format's units into canvas pixels.
constexpr double kDpi = 96.0;

quint32 le32(const QByteArray& d, qsizetype at) {
    // Reads a little-endian 32-bit word at byte offset `at`; the caller must have checked that
    // four bytes exist there.
    return qFromLittleEndian<quint32>(d.constData() + at);
}
qint32 le32s(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<qint32>(d.constData() + at);
}

}  // namespace

QImage wmfToImage(const QByteArray& data, int margin, qint64 maxPixels) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    // libwmf's own raster device: its SVG writer rounds every colour to the nearest named
    // colour, which would change the picture.
    options.function = wmf_gd_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG | WMF_OPT_NO_ERROR;
    // Creation can fail after the api was allocated, and the guard below does not exist yet, so a
    // non-null api is destroyed here.
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return {};
    }
    // Destroys the api on every return from here on, the early failures included.
    struct Destroy {
        wmfAPI* api;
        ~Destroy() { wmf_api_destroy(api); }
    } destroy{api};

    // The copy stays alive until the function returns, so the buffer given to libwmf outlives
    // every later call on the api.
    QByteArray bytes = data;  // the parser wants a writable buffer
    wmfD_Rect bbox{};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()),
                     static_cast<long>(bytes.size())) != wmf_E_None ||
        wmf_scan(api, 0, &bbox) != wmf_E_None)
        return {};
    unsigned int width = 0, height = 0;
    // Zero sizes and anything above a million pixels per side are rejected before the casts to int
    // for clampToCanvas.
    if (wmf_display_size(api, &width, &height, kDpi, kDpi) != wmf_E_None || width == 0 ||
        height == 0 || width > 1'000'000 || height > 1'000'000)
        return {};
    const QSize size =
        clampToCanvas(QSize(static_cast<int>(width), static_cast<int>(height)), margin, maxPixels);
    if (size.isEmpty()) return {};

    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    device->width = static_cast<unsigned int>(size.width());
    device->height = static_cast<unsigned int>(size.height());
    device->bbox = bbox;
    // A play that succeeds but leaves no gd image counts as failure too.
    if (wmf_play(api, 0, &bbox) != wmf_E_None || !device->gd_image) return {};
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (!pixels) return {};

    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) return {};
    for (int y = 0; y < size.height(); ++y) {
        uchar* out = image.scanLine(y);
        // One int per pixel, row after row, so row y starts y × width ints in; widening to
        // qsizetype keeps that product from overflowing int.
        const int* in = pixels + static_cast<qsizetype>(y) * size.width();
        for (int x = 0; x < size.width(); ++x) {
            // gd keeps 7 bits of transparency above the colour: 0 opaque, 127 clear.
            const int p = in[x];
            const int clear = (p >> 24) & 0x7F;
            const auto onWhite = [clear](int c) {
                // Blends each channel over white with rounding: clear 0 keeps c, clear 127 gives
                // 255, and c = 0 at clear 64 gives (0 + 16320 + 63) / 127 = 129.
                return static_cast<uchar>((c * (127 - clear) + 255 * clear + 63) / 127);
            };
            // Red, green and blue are taken from bits 16, 8 and 0 and stored in RGB888's byte
            // order.
            out[3 * x] = onWhite((p >> 16) & 0xFF);
            out[3 * x + 1] = onWhite((p >> 8) & 0xFF);
            out[3 * x + 2] = onWhite(p & 0xFF);
        }
    }
    return image;
}

SvgPicture emfToSvg(const QByteArray& data) {
    // EMR_HEADER: type 1, then size, bounds (16 bytes), frame (16 bytes), " EMF" at 40.
    if (data.size() < 88 || le32(data, 0) != 1 || le32(data, 40) != 0x464D4520) return {};
    const double frameW = double(le32s(data, 32)) - le32s(data, 24);
    const double frameH = double(le32s(data, 36)) - le32s(data, 28);
    // The frame is in hundredths of a millimetre, 2540 to the inch; a frame 21000 wide gives 21000
    // × 96 / 2540 ≈ 793.7, rounded to 794 pixels.
    const double w = std::round(frameW * kDpi / 2540.0);
    const double h = std::round(frameH * kDpi / 2540.0);
    // Written as a negation so any side below 1 (an inverted frame gives a negative one) or of 1e6
    // and up fails.
    if (!(w >= 1 && h >= 1 && w < 1e6 && h < 1e6)) return {};

    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = w;
    options.imgHeight = h;
    QByteArray bytes = data;
    char* out = nullptr;
    size_t outLength = 0;
    const int ok =
        emf2svg(bytes.data(), static_cast<size_t>(bytes.size()), &out, &outLength, &options);
    SvgPicture picture;
    if (ok && out) {
        picture.svg = QByteArray(out, static_cast<qsizetype>(outLength));
        picture.size = QSize(static_cast<int>(w), static_cast<int>(h));
    }
    // free of a null pointer does nothing, so the output buffer is released on success and failure
    // alike.
    std::free(out);
    return picture;
}

QSize clampToCanvas(QSize size, int margin, qint64 maxPixels) {
    if (size.isEmpty()) return {};
    // The margin is added to both sides as on the canvas; the products are 64-bit so large sizes
    // cannot overflow.
    const auto fits = [&](qint64 w, qint64 h) { return (w + margin) * (h + margin) <= maxPixels; };
    if (fits(size.width(), size.height())) return size;
    // Starts from the area ratio: 4000 × 3000 with maxPixels 3,000,000 gives scale √0.25 = 0.5,
    // that is 2000 × 1500; the margin can still push that over, hence the loop.
    double scale = std::sqrt(double(maxPixels) / (double(size.width()) * size.height()));
    for (;;) {
        const qint64 w = std::max<qint64>(1, qint64(size.width() * scale));
        const qint64 h = std::max<qint64>(1, qint64(size.height() * scale));
        if (fits(w, h)) return QSize(int(w), int(h));
        // When not even 1 × 1 plus the margin fits, an empty size tells the caller to give up.
        if (w == 1 && h == 1) return {};
        // Shrinks by one percent a turn; the sides reach 1 in the end, so the loop always returns.
        scale *= 0.99;
    }
}

QImage rasteriseOnWhite(const QByteArray& svg, QSize size) {
    QSvgRenderer renderer(svg);
    // A null image stands for failure here, as for a failed allocation below.
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) return {};
    // RGB888 has no alpha, so the canvas is filled white first and whatever the SVG leaves
    // unpainted stays white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The SVG is stretched over the whole target rectangle, so `size` alone sets the output
    // dimensions.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting ends before the image is returned, so the painter no longer holds it when it is
    // copied out.
    painter.end();
    return image;
}

}  // namespace penumbrix::metafile
