// SPDX-License-Identifier: MIT
#include "decode/WebpDecoder.h"

#include "core/AppError.h"
#include "decode/InputFile.h"
#include "metadata/ExifOrientation.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/UprightWriter.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace penumbrix {

namespace {

struct DemuxDelete {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// The first frame; released when it goes.
struct FirstFrame {
    WebPIterator it{};
    bool found = false;
    explicit FirstFrame(const WebPDemuxer* demux) : found(WebPDemuxGetFrame(demux, 1, &it) != 0) {}
    ~FirstFrame() {
        if (found) WebPDemuxReleaseIterator(&it);
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;
};

QByteArray chunk(const WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator it{};
    if (!WebPDemuxGetChunk(demux, fourcc, 1, &it)) return {};
    QByteArray bytes(reinterpret_cast<const char*>(it.chunk.bytes),
                     static_cast<qsizetype>(it.chunk.size));
    WebPDemuxReleaseChunkIterator(&it);
    return bytes;
}

// Decodes a frame's bitstream into `out` as RGB or RGBA rows `stride` bytes apart; anything
// but success is damage.
void decodeInto(const WebPData& bits, WEBP_CSP_MODE mode, uchar* out, int stride, size_t size) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw AppError(err::kOutOfMemory);
    config.output.colorspace = mode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out;
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(bits.bytes, bits.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status == VP8_STATUS_OUT_OF_MEMORY) throw AppError(err::kOutOfMemory);
    if (status != VP8_STATUS_OK) invalidPicture();
}

// RGBA rows 4 * w bytes apart at the start of the canvas's memory become its RGB rows, alpha
// flattened onto white or moved to the canvas's alpha plane. A row never moves forward (the
// canvas stride is at most 4 * w), and each pixel is read before its bytes can be overwritten.
void narrowInPlace(Canvas& canvas, int w, int h) {
    uchar* bits = canvas.bits();
    const qsizetype wide = qsizetype(w) * 4;
    if (uchar* alpha = canvas.alpha()) {
        for (int y = 0; y < h; ++y) {
            const uchar* in = bits + y * wide;
            uchar* out = bits + y * canvas.stride();
            uchar* a = alpha + y * canvas.alphaStride();
            for (int x = 0; x < w; ++x, in += 4, out += 3) {
                const uchar r = in[0], g = in[1], b = in[2];
                a[x] = in[3];
                out[0] = r;
                out[1] = g;
                out[2] = b;
            }
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const uchar* in = bits + y * wide;
        uchar* out = bits + y * canvas.stride();
        for (int x = 0; x < w; ++x, in += 4, out += 3) {
            const int r = in[0], g = in[1], b = in[2], a = in[3];
            out[0] = onWhite(r, a);
            out[1] = onWhite(g, a);
            out[2] = onWhite(b, a);
        }
    }
}

}  // namespace

void decodeWebp(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    const QByteArrayView data = in.all();
    const WebPData file{reinterpret_cast<const uint8_t*>(data.data()),
                        static_cast<size_t>(data.size())};
    // Refuses a container that is cut short or malformed.
    const std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&file));
    if (!demux) invalidPicture();
    meta.iccProfile = chunk(demux.get(), "ICCP");
    meta.exif = exifChunkBlock(chunk(demux.get(), "EXIF")).toByteArray();
    const int orientation = exifOrientation(meta.exif);

    const QSize stored(static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)),
                       static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)));
    const QSize upright = uprightSize(stored, orientation);
    if (!fitsCanvasLimit(upright, margin)) invalidPicture();
    const FirstFrame frame(demux.get());
    if (!frame.found) invalidPicture();
    const WebPIterator& f = frame.it;
    const bool whole = f.x_offset == 0 && f.y_offset == 0 && f.width == stored.width() &&
                       f.height == stored.height();
    const int w = stored.width(), h = stored.height();

    canvas.reset(upright, margin);
    if (whole && orientation == 1 && !f.has_alpha) {
        decodeInto(f.fragment, MODE_RGB, canvas.bits(), static_cast<int>(canvas.stride()),
                   static_cast<size_t>(canvas.stride()) * static_cast<size_t>(h));
        canvas.whitenBorder();
        return;
    }
    // Kept transparency: the frame's own, and around an animation's first frame.
    const bool seeThrough = canvas.keepsAlpha() && (f.has_alpha || !whole);
    if (seeThrough) canvas.addAlpha(whole ? 255 : 0);
    if (whole && orientation == 1 && canvas.stride() <= qsizetype(w) * 4) {
        const size_t wideBytes = static_cast<size_t>(w) * 4 * static_cast<size_t>(h);
        canvas.reserve(wideBytes);
        decodeInto(f.fragment, MODE_RGBA, canvas.bits(), w * 4, wideBytes);
        narrowInPlace(canvas, w, h);
        canvas.whitenBorder();
        return;
    }
    // A turned picture, an animation frame smaller than its canvas or a very narrow picture
    // with alpha: through the canvas's scratch block, a buffer of the frame's size.
    const int channels = f.has_alpha ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(f.width) * static_cast<size_t>(channels);
    const size_t frameBytes = rowBytes * static_cast<size_t>(f.height);
    uchar* const pixels = canvas.scratch().reserve(frameBytes);
    decodeInto(f.fragment, f.has_alpha ? MODE_RGBA : MODE_RGB, pixels, static_cast<int>(rowBytes),
               frameBytes);
    UprightWriter out(canvas, stored, orientation);
    if (whole && !f.has_alpha) {
        canvas.whitenBorder();
        out.wholeRgb(pixels, static_cast<qsizetype>(rowBytes));
        return;
    }
    // Around an animation's first frame the canvas is transparent, so white.
    canvas.fillWhite();
    for (int y = 0; y < f.height; ++y) {
        const uchar* row = pixels + rowBytes * static_cast<size_t>(y);
        if (f.has_alpha)
            out.rgba(f.y_offset + y, f.x_offset, 1, row, f.width);
        else
            out.rgb(f.y_offset + y, f.x_offset, 1, row, f.width);
    }
}

}  // namespace penumbrix
