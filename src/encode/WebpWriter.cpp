// SPDX-License-Identifier: MIT
#include "encode/WebpWriter.h"

#include "core/AppError.h"
#include "encode/PngWriter.h"
#include "render/KeptMemory.h"

#include <QIODevice>

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace penumbrix {

namespace {

constexpr qsizetype kKeepAtMost = qsizetype(16) << 20;

struct PictureFree {
    void operator()(WebPPicture* p) const { WebPPictureFree(p); }
};
struct WriterClear {
    void operator()(WebPMemoryWriter* w) const { WebPMemoryWriterClear(w); }
};
struct MuxDelete {
    void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

bool writeAll(QIODevice& sink, const uint8_t* data, size_t size) {
    for (size_t done = 0; done < size;) {
        const qint64 n = sink.write(reinterpret_cast<const char*>(data) + done,
                                    static_cast<qint64>(size - done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

WebPData viewOf(QByteArrayView bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())};
}

}  // namespace

bool writeWebp(const QImage& image, const OutputAlpha& alpha, int quality, QIODevice& sink,
               QByteArrayView icc, QByteArrayView exif) {
    const QImage src = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    if (src.isNull() || src.width() > kMaxWebpSide || src.height() > kMaxWebpSide) return false;
    const int w = src.width(), h = src.height();

    WebPConfig config;
    if (!WebPConfigInit(&config)) return false;
    config.quality = static_cast<float>(quality);
    config.alpha_compression = 1;  // lossless
    config.alpha_quality = 100;
    config.thread_level = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return false;
    picture.width = w;
    picture.height = h;
    const std::unique_ptr<WebPPicture, PictureFree> owned(&picture);
    bool imported = false;
    if (hasSeeThrough(src, alpha)) {
        // The see-through pixels as writePng has them, then converted by the encoder, which
        // weighs colour by alpha at the picture's edges.
        thread_local KeptMemory kept;
        const qsizetype rowBytes = qsizetype(w) * 4;
        uchar* rgba =
            kept.reserve(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) seeThroughRow(src, alpha, y, rgba + y * rowBytes);
        imported = WebPPictureImportRGBA(&picture, rgba, static_cast<int>(rowBytes)) != 0;
        // The encoder holds its own copy now; a large block is not kept through the encoding.
        if (rowBytes * h > kKeepAtMost) kept = KeptMemory();
    } else {
        imported = WebPPictureImportRGB(&picture, src.constBits(),
                                        static_cast<int>(src.bytesPerLine())) != 0;
    }
    if (!imported) throw AppError(err::kOutOfMemory);

    WebPMemoryWriter written;
    WebPMemoryWriterInit(&written);
    const std::unique_ptr<WebPMemoryWriter, WriterClear> ownedBytes(&written);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &written;
    if (!WebPEncode(&config, &picture)) {
        if (picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY ||
            picture.error_code == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY)
            throw AppError(err::kOutOfMemory);
        return false;
    }
    if (icc.isEmpty() && exif.isEmpty()) return writeAll(sink, written.mem, written.size);

    const WebPData bitstream{written.mem, written.size};
    const std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxCreate(&bitstream, 0));
    if (!mux) throw AppError(err::kOutOfMemory);
    // Metadata the container cannot take is left out; the picture is written either way.
    if (!icc.isEmpty()) {
        const WebPData chunk = viewOf(icc);
        WebPMuxSetChunk(mux.get(), "ICCP", &chunk, 1);
    }
    if (!exif.isEmpty()) {
        const WebPData chunk = viewOf(exif);
        WebPMuxSetChunk(mux.get(), "EXIF", &chunk, 1);
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) throw AppError(err::kOutOfMemory);
    const bool ok = writeAll(sink, assembled.bytes, assembled.size);
    WebPDataClear(&assembled);
    return ok;
}

}  // namespace penumbrix
