// SPDX-License-Identifier: MIT
#include "encode/WebpWriter.h"

#include "core/AppError.h"
#include "encode/PngWriter.h"
#include "encode/WebpAlpha.h"
#include "render/KeptMemory.h"

#include <QIODevice>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace penumbrix {

namespace {

// Rows per band of the import: even, for the chroma's 2x2 blocks, and a multiple of
// 8, for the encoder's clean-up of transparent areas in 8x8 blocks, so that no band looks
// across its edge and the planes come out as from one import of the whole picture.
constexpr int kBandRows = 16;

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

// The picture in Y, U and V for the encoder, converted by its own import a band of rows at a
// time: the see-through pixels as writePng has them from RGBA (the import weighs colour by
// alpha at the picture's edges; the clean-up of fully transparent blocks is the encoder's
// own), else the RGB rows as they are. `picture` has the chroma planes; its luma plane is
// the image's memory, `width` bytes a row: each band is read whole before its luma is
// written, and luma row r (from byte r * width on) ends before image row r begins, so no row
// is overwritten before it is read.
bool importInPlace(ConstPixels image, const OutputAlpha& alpha, bool seeThrough,
                   WebPPicture& picture) {
    const int w = image.width(), h = image.height();
    const qsizetype rowBytes = qsizetype(w) * 4;
    thread_local KeptMemory kept;
    uchar* rgba =
        seeThrough ? kept.reserve(static_cast<std::size_t>(rowBytes) * kBandRows) : nullptr;
    WebPPicture band;
    if (!WebPPictureInit(&band)) return false;
    const std::unique_ptr<WebPPicture, PictureFree> ownedBand(&band);
    band.width = w;
    const std::size_t uvBytes = static_cast<std::size_t>((w + 1) / 2);
    for (int top = 0; top < h; top += kBandRows) {
        const int rows = std::min(kBandRows, h - top);
        band.height = rows;
        if (seeThrough) {
            for (int y = 0; y < rows; ++y)
                seeThroughRow(image, alpha, top + y, rgba + y * rowBytes);
            if (!WebPPictureImportRGBA(&band, rgba, static_cast<int>(rowBytes))) return false;
            WebPCleanupTransparentArea(&band);
        } else if (!WebPPictureImportRGB(&band, image.row(top), static_cast<int>(image.stride()))) {
            return false;
        }
        for (int y = 0; y < rows; ++y)
            std::memcpy(picture.y + qsizetype(top + y) * picture.y_stride,
                        band.y + qsizetype(y) * band.y_stride, static_cast<std::size_t>(w));
        for (int y = 0; y < (rows + 1) / 2; ++y) {
            const qsizetype at = qsizetype(top / 2 + y) * picture.uv_stride;
            std::memcpy(picture.u + at, band.u + qsizetype(y) * band.uv_stride, uvBytes);
            std::memcpy(picture.v + at, band.v + qsizetype(y) * band.uv_stride, uvBytes);
        }
    }
    return true;
}

void putLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>(value >> (8 * i)));
}

void putChunk(QByteArray& out, const char* tag, QByteArrayView data) {
    out.append(tag, 4);
    putLe(out, static_cast<quint32>(data.size()), 4);
    out.append(data);
    if (data.size() % 2) out.append('\0');
}

// The encoder's file of the opaque picture (RIFF, its VP8 chunk) laid out as the encoder lays
// out one with alpha: a VP8X chunk flagging it, then the ALPH chunk, then the VP8 chunk.
// Empty when the file would be too large for RIFF, or the encoder's is not that simple file.
QByteArray withAlpha(const WebPMemoryWriter& opaque, const QByteArray& alphaData, int w, int h) {
    constexpr std::size_t kRiffHeader = 12;
    constexpr quint32 kAlphaFlag = 0x10;
    if (opaque.size < kRiffHeader + 8 || std::memcmp(opaque.mem + kRiffHeader, "VP8 ", 4) != 0)
        return {};
    const QByteArrayView vp8(reinterpret_cast<const char*>(opaque.mem) + kRiffHeader,
                             static_cast<qsizetype>(opaque.size - kRiffHeader));
    const qint64 riffSize =
        4 + (8 + 10) + (8 + alphaData.size() + alphaData.size() % 2) + vp8.size();
    if (riffSize > 0xfffffffeLL) return {};
    QByteArray out;
    out.reserve(8 + riffSize);
    out.append("RIFF", 4);
    putLe(out, static_cast<quint32>(riffSize), 4);
    out.append("WEBP", 4);
    out.append("VP8X", 4);
    putLe(out, 10, 4);
    putLe(out, kAlphaFlag, 4);
    putLe(out, static_cast<quint32>(w - 1), 3);
    putLe(out, static_cast<quint32>(h - 1), 3);
    putChunk(out, "ALPH", alphaData);
    out.append(vp8);
    return out;
}

}  // namespace

bool writeWebp(Pixels image, const OutputAlpha& alpha, int quality, QIODevice& sink,
               QByteArrayView icc, QByteArrayView exif, qsizetype ownAlphaFrom) {
    if (image.isNull() || image.width() > kMaxWebpSide || image.height() > kMaxWebpSide)
        return false;
    const int w = image.width(), h = image.height();

    WebPConfig config;
    if (!WebPConfigInit(&config)) return false;
    config.quality = static_cast<float>(quality);
    config.thread_level = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return false;
    picture.width = w;
    picture.height = h;
    const std::unique_ptr<WebPPicture, PictureFree> owned(&picture);

    const bool seeThrough = hasSeeThrough(image, alpha);
    // A small picture's alpha plane is the encoder's to compress: its lossless coder, which
    // finds repeats anywhere in the plane, makes soft-edged icons up to a tenth smaller than
    // ours, and its memory (about 12 bytes a pixel with the RGBA copy) is small at that size.
    const bool ownAlpha = seeThrough && qsizetype(w) * h >= ownAlphaFrom;
    if (seeThrough && !ownAlpha) {
        config.alpha_compression = 1;  // lossless
        config.alpha_quality = 100;
        thread_local KeptMemory kept;
        const qsizetype rowBytes = qsizetype(w) * 4;
        uchar* rgba =
            kept.reserve(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) seeThroughRow(image, alpha, y, rgba + y * rowBytes);
        if (!WebPPictureImportRGBA(&picture, rgba, static_cast<int>(rowBytes)))
            throw AppError(err::kOutOfMemory);
    }

    // Otherwise the encoder gets the opaque picture, and a see-through picture's alpha plane
    // is compressed here from the rows as they are made, in a fraction of the encoder's
    // memory and time for it. It goes first: the shadow's alpha is read from the border's
    // grey, which the luma plane replaces.
    QByteArray alphaData;
    std::unique_ptr<uint8_t[]> chroma;
    if (!seeThrough || ownAlpha) {
        if (ownAlpha)
            alphaData = encodeAlphaPlane(
                w, h, [&](int y, uchar* out) { seeThroughAlpha(image, alpha, y, out); });
        // The planes are ours, not the picture's: the encoder reads them and frees nothing.
        const std::size_t uvWidth = static_cast<std::size_t>((w + 1) / 2);
        const std::size_t uvPlane = uvWidth * static_cast<std::size_t>((h + 1) / 2);
        chroma = std::make_unique_for_overwrite<uint8_t[]>(2 * uvPlane);
        picture.colorspace = WEBP_YUV420;
        picture.y = image.bits();
        picture.y_stride = w;
        picture.u = chroma.get();
        picture.v = chroma.get() + uvPlane;
        picture.uv_stride = static_cast<int>(uvWidth);
        if (!importInPlace(image, alpha, ownAlpha, picture)) throw AppError(err::kOutOfMemory);
        // Every row read, the chroma moves in after the luma (1.5 bytes a pixel of the
        // image's 3), so the encoder's own memory, at its largest while it encodes, comes on
        // top of nothing.
        uchar* const rest = picture.y + qsizetype(w) * h;
        if (qsizetype(w) * h + qsizetype(2 * uvPlane) <= image.sizeInBytes()) {
            std::memcpy(rest, chroma.get(), 2 * uvPlane);
            picture.u = rest;
            picture.v = rest + uvPlane;
            chroma.reset();
        }
    }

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
    QByteArray withPlane;
    if (ownAlpha) {
        withPlane = withAlpha(written, alphaData, w, h);
        if (withPlane.isEmpty()) return false;
        WebPMemoryWriterClear(&written);
    }
    const WebPData bitstream = ownAlpha ? viewOf(withPlane) : WebPData{written.mem, written.size};
    if (icc.isEmpty() && exif.isEmpty()) return writeAll(sink, bitstream.bytes, bitstream.size);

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
