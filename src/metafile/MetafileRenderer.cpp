// SPDX-License-Identifier: MIT
#include "metafile/MetafileRenderer.h"

#include "metafile/EmfMapping.h"
#include "metafile/WmfPreparation.h"

#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace penumbrix::metafile {

namespace {

// Both the libwmf display size and the canvas are measured at this resolution, so one logical inch
// of the metafile becomes 96 pixels.
constexpr double kDpi = 96.0;

// A libwmf session on the raster device; null when libwmf cannot start.
struct WmfSession {
    wmfAPI* api = nullptr;
    QByteArray bytes;  // the parser wants a writable buffer that outlives it

    WmfSession() {
        wmfAPI_Options options{};
        // libwmf's own raster device: its SVG writer rounds every colour to the nearest named
        // colour, which would change the picture.
        options.function = wmf_gd_function;
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG | WMF_OPT_NO_ERROR;
        // A failed start may still have left an api behind; it is destroyed and nulled, so a later
        // scan fails on the null check instead of using a half-made session.
        if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
            if (api) wmf_api_destroy(api);
            api = nullptr;
        }
    }
    ~WmfSession() {
        if (api) wmf_api_destroy(api);
    }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    // Opens and scans `data`; false when libwmf refuses it.
    bool scan(QByteArray data, wmfD_Rect& extent) {
        // The buffer is kept in the session because the pointer given to wmf_mem_open must stay
        // valid through the later wmf_play on the same api.
        bytes = std::move(data);
        return api &&
               wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()),
                            static_cast<long>(bytes.size())) == wmf_E_None &&
               wmf_scan(api, 0, &extent) == wmf_E_None;
    }
};

}  // namespace

QImage wmfToImage(const QByteArray& data, int margin, qint64 maxPixels) {
    const std::optional<PreparedWmf> prepared = prepareWmf(data);
    if (!prepared) return {};
    WmfSession session;
    wmfD_Rect bbox{};
    if (!session.scan(prepared->wmf, bbox)) return {};
    wmfAPI* api = session.api;
    // libwmf stretches whatever the records drew over the picture; the platform shows the
    // window instead, wherever the drawing lies in it.
    if (!prepared->windowProbe.isEmpty()) {
        // The probe gets its own session so its records never touch the main session's state. Only
        // its scanned extent is used, and only when it has a positive width and height.
        WmfSession probe;
        wmfD_Rect window{};
        if (probe.scan(prepared->windowProbe, window) && window.BR.x > window.TL.x &&
            window.BR.y > window.TL.y)
            bbox = window;
    }
    unsigned int width = 0, height = 0;
    // Sizes above a million pixels per side are refused before the casts to int, so the int casts
    // below cannot overflow.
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
    // The same box is given to the device and to wmf_play, so a window taken from the probe maps
    // onto the whole canvas.
    device->bbox = bbox;
    if (wmf_play(api, 0, &bbox) != wmf_E_None || !device->gd_image) return {};
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (!pixels) return {};

    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) return {};
    for (int y = 0; y < size.height(); ++y) {
        uchar* out = image.scanLine(y);
        // Rows are read at size.width() pixels each, the width the device was given above.
        const int* in = pixels + static_cast<qsizetype>(y) * size.width();
        for (int x = 0; x < size.width(); ++x) {
            // gd keeps 7 bits of transparency above the colour: 0 opaque, 127 clear.
            const int p = in[x];
            const int clear = (p >> 24) & 0x7F;
            const auto onWhite = [clear](int c) {
                // This blends the colour toward white in proportion to transparency, rounding to
                // nearest. For example, clear 0 keeps c, clear 127 gives 255, and c 0 with clear
                // 64 gives (16320 + 63) / 127 = 129.
                return static_cast<uchar>((c * (127 - clear) + 255 * clear + 63) / 127);
            };
            out[3 * x] = onWhite((p >> 16) & 0xFF);
            out[3 * x + 1] = onWhite((p >> 8) & 0xFF);
            out[3 * x + 2] = onWhite(p & 0xFF);
        }
    }
    return image;
}

SvgPicture emfToSvg(const QByteArray& data) {
    const std::optional<PreparedEmf> prepared = prepareEmf(data);
    if (!prepared) return {};
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    options.emfplus = true;
    // The prepared header's bounds measure this, so libemf2svg draws at scale 1.
    options.imgWidth = 1000;
    options.imgHeight = 1000;
    // The copy gives emf2svg a writable buffer, since the prepared data is const.
    QByteArray bytes = prepared->emf;
    char* out = nullptr;
    size_t outLength = 0;
    const int ok =
        emf2svg(bytes.data(), static_cast<size_t>(bytes.size()), &out, &outLength, &options);
    SvgPicture picture;
    if (ok && out) {
        picture.svg = fitSvgToFrame(QByteArray(out, static_cast<qsizetype>(outLength)),
                                    prepared->frame, prepared->size);
        // The size is set only when fitting succeeded, so the caller's empty-SVG check covers
        // every failure.
        if (!picture.svg.isEmpty()) picture.size = prepared->size;
    }
    // The output is released even when conversion failed, and free of null does nothing.
    std::free(out);
    return picture;
}

QSize clampToCanvas(QSize size, int margin, qint64 maxPixels) {
    if (size.isEmpty()) return {};
    const auto fits = [&](qint64 w, qint64 h) { return (w + margin) * (h + margin) <= maxPixels; };
    if (fits(size.width(), size.height())) return size;
    // The first guess scales the area to exactly maxPixels. For example, 4000x3000 with margin 0
    // and 1,000,000 gives 0.2887, so 1154x866 = 999,364 fits at once. A margin can push that over,
    // so the loop then shrinks the scale by 1% a step.
    double scale = std::sqrt(double(maxPixels) / (double(size.width()) * size.height()));
    for (;;) {
        const qint64 w = std::max<qint64>(1, qint64(size.width() * scale));
        const qint64 h = std::max<qint64>(1, qint64(size.height() * scale));
        if (fits(w, h)) return QSize(int(w), int(h));
        // An empty size means even 1x1 plus the margin cannot fit, that is, when (1 + margin)² >
        // maxPixels.
        if (w == 1 && h == 1) return {};
        scale *= 0.99;
    }
}

QImage rasteriseOnWhite(const QByteArray& svg, QSize size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) return {};
    // RGB888 has no alpha, so the white fill is what shows wherever the SVG leaves the canvas
    // undrawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter is ended before the image is returned, so all drawing is finished first.
    painter.end();
    return image;
}

}  // namespace penumbrix::metafile
