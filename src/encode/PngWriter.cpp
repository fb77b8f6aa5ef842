// SPDX-License-Identifier: MIT
#include "encode/PngWriter.h"

#include "core/AppError.h"
#include "render/Canvas.h"
#include "render/KeptMemory.h"

#include <QIODevice>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace penumbrix {

namespace {

QSize pictureOf(const QImage& image, const OutputAlpha& alpha) {
    return alpha.picture.isEmpty() ? image.size() : alpha.picture.boundedTo(image.size());
}

// What the writer callbacks learn, outside anything that longjmp skips.
struct SinkState {
    QIODevice* sink;
    bool failed = false;
    bool outOfMemory = false;
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<SinkState*>(png_get_io_ptr(png));
    for (png_size_t done = 0; done < length;) {
        const qint64 n = state->sink->write(reinterpret_cast<const char*>(data) + done,
                                            static_cast<qint64>(length - done));
        if (n <= 0) {
            state->failed = true;
            png_error(png, "write");
        }
        done += static_cast<png_size_t>(n);
    }
}

void flushData(png_structp) {}

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<SinkState*>(png_get_error_ptr(png));
    if (std::strstr(message, "memory")) state->outOfMemory = true;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng part, kept free of objects with destructors: an error returns here by longjmp.
// `rowFor` fills `row` (or points it at the image) for each output row.
struct PngJob {
    const QImage* image;
    const OutputAlpha* alpha;
    bool rgba;
    QByteArrayView icc;
    QByteArrayView exif;
    uchar* row;
};

bool encode(png_structp png, png_infop info, const PngJob& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int w = job.image->width();
    const int h = job.image->height();
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 job.rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Chosen by measurement on photos and screenshots (bench/compare.sh): the Paeth and Sub
    // filters with zlib's fast levels and the RLE-aware strategy keep files small at a
    // fraction of the default effort.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_PAETH);
    png_set_compression_level(png, 2);
    png_set_compression_strategy(png, Z_FILTERED);
    png_set_compression_mem_level(png, 9);
    if (!job.icc.isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(job.icc.data()),
                     static_cast<png_uint_32>(job.icc.size()));
    if (!job.exif.isEmpty())
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(job.exif.size()),
                       const_cast<png_bytep>(reinterpret_cast<png_const_bytep>(job.exif.data())));
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        if (job.rgba) {
            seeThroughRow(*job.image, *job.alpha, y, job.row);
            png_write_row(png, job.row);
        } else {
            png_write_row(png, job.image->constScanLine(y));
        }
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

void seeThroughRow(const QImage& image, const OutputAlpha& alpha, int y, uchar* out) {
    const QSize picture = pictureOf(image, alpha);
    const uchar* in = image.constScanLine(y);
    const int w = image.width();
    int x = 0;
    if (y < picture.height()) {
        const uchar* a =
            alpha.plane ? alpha.plane + static_cast<qsizetype>(y) * alpha.stride : nullptr;
        for (; x < picture.width(); ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = a ? a[x] : 255;
        }
    }
    for (; x < w; ++x, in += 3, out += 4) {
        out[0] = out[1] = out[2] = 0;
        out[3] = alphaOfShadow(in[0]);
    }
}

bool hasSeeThrough(const QImage& image, const OutputAlpha& alpha) {
    const QSize picture = pictureOf(image, alpha);
    if (picture != image.size()) return true;
    if (!alpha.plane) return false;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* a = alpha.plane + static_cast<qsizetype>(y) * alpha.stride;
        if (std::any_of(a, a + picture.width(), [](uchar v) { return v != 255; })) return true;
    }
    return false;
}

bool writePng(const QImage& image, const OutputAlpha& alpha, QIODevice& sink, QByteArrayView icc,
              QByteArrayView exif) {
    const QImage src = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    if (src.isNull()) return false;
    const bool rgba = hasSeeThrough(src, alpha);
    thread_local KeptMemory kept;
    uchar* row = rgba ? kept.reserve(static_cast<std::size_t>(src.width()) * 4) : nullptr;

    SinkState state{&sink};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png) throw AppError(err::kOutOfMemory);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw AppError(err::kOutOfMemory);
    }
    // A profile the library finds fault with is left out rather than failing the picture.
    png_set_benign_errors(png, 1);
    png_set_write_fn(png, &state, writeData, flushData);
    const PngJob job{&src, &alpha, rgba, icc, exif, row};
    const bool ok = encode(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok && state.outOfMemory && !state.failed) throw AppError(err::kOutOfMemory);
    return ok;
}

}  // namespace penumbrix
