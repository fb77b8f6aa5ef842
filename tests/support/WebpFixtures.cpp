// SPDX-License-Identifier: MIT
#include "support/WebpFixtures.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace penumbrix::test {

namespace {

// Copies the encoder's output buffer into a QByteArray and releases the original with WebPFree, so
// callers only ever hold Qt-owned bytes. When an encode fails, libwebp reports size 0, and the
// result is an empty array.
QByteArray taken(uint8_t* bytes, size_t size) {
    QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    WebPFree(bytes);
    return out;
}

// Takes ownership of `mux`, deleting it whether or not assembly succeeds, and returns an empty
// array on failure. The assembled bytes are copied out before WebPDataClear frees libwebp's
// buffer.
QByteArray assembled(WebPMux* mux) {
    WebPData out{};
    const bool ok = WebPMuxAssemble(mux, &out) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    if (!ok) return {};
    QByteArray bytes(reinterpret_cast<const char*>(out.bytes), static_cast<qsizetype>(out.size));
    WebPDataClear(&out);
    return bytes;
}

}  // namespace

// Converting to RGBA8888 or RGB888 puts the bytes in the order that libwebp's RGBA and RGB entry
// points read. The stride comes from bytesPerLine because Qt pads rows to four bytes. For example,
// a 3-pixel RGB888 row holds 9 bytes of pixels but spans 12.
QByteArray webpOf(const QImage& image, bool lossless, int quality) {
    const bool alpha = image.hasAlphaChannel();
    const QImage px =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    uint8_t* out = nullptr;
    size_t size = 0;
    const int w = px.width(), h = px.height(), stride = static_cast<int>(px.bytesPerLine());
    // Only the lossy encoders read the quality; the lossless calls never see it.
    const float q = static_cast<float>(quality);
    if (alpha)
        size = lossless ? WebPEncodeLosslessRGBA(px.constBits(), w, h, stride, &out)
                        : WebPEncodeRGBA(px.constBits(), w, h, stride, q, &out);
    else
        size = lossless ? WebPEncodeLosslessRGB(px.constBits(), w, h, stride, &out)
                        : WebPEncodeRGB(px.constBits(), w, h, stride, q, &out);
    return taken(out, size);
}

QByteArray webpWithChunks(const QByteArray& webp, const QByteArray& exif, const QByteArray& icc) {
    const WebPData in{reinterpret_cast<const uint8_t*>(webp.constData()),
                      static_cast<size_t>(webp.size())};
    // With copy_data set to 1, the mux keeps its own copy of the input. An input that libwebp
    // cannot parse gives an empty result.
    WebPMux* mux = WebPMuxCreate(&in, 1);
    if (!mux) return {};
    if (!exif.isEmpty()) {
        const WebPData d{reinterpret_cast<const uint8_t*>(exif.constData()),
                         static_cast<size_t>(exif.size())};
        // Copy flag 1 lets the mux keep the chunk bytes after `d` goes out of scope.
        WebPMuxSetChunk(mux, "EXIF", &d, 1);
    }
    if (!icc.isEmpty()) {
        const WebPData d{reinterpret_cast<const uint8_t*>(icc.constData()),
                         static_cast<size_t>(icc.size())};
        WebPMuxSetChunk(mux, "ICCP", &d, 1);
    }
    return assembled(mux);
}

QByteArray webpAnimation(QSize size, const QList<WebpFrame>& frames) {
    WebPMux* mux = WebPMuxNew();
    if (!mux) return {};
    // The canvas is set explicitly because frames may be smaller than it and placed at offsets.
    WebPMuxSetCanvasSize(mux, size.width(), size.height());
    const WebPMuxAnimParams params{0xFFFFFFFFu, 0};  // transparent background, loop forever
    WebPMuxSetAnimationParams(mux, &params);
    for (const WebpFrame& f : frames) {
        // Each frame is encoded as a lossless still. Pushing it with copy flag 1 lets `still` be
        // destroyed at the end of the iteration.
        const QByteArray still = webpOf(f.image, true);
        WebPMuxFrameInfo info{};
        info.bitstream = {reinterpret_cast<const uint8_t*>(still.constData()),
                          static_cast<size_t>(still.size())};
        // The WebP container stores frame offsets divided by two, which is why the header asks for
        // even coordinates.
        info.x_offset = f.offset.x();
        info.y_offset = f.offset.y();
        // Every frame shows for 100 ms. With no disposal and blending, later frames are drawn over
        // the earlier ones.
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_BLEND;
        WebPMuxPushFrame(mux, &info, 1);
    }
    return assembled(mux);
}

}  // namespace penumbrix::test
