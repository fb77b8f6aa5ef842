// SPDX-License-Identifier: MIT
#include "encode/PngWriter.h"

#include "core/AppError.h"
#include "render/Canvas.h"
#include "render/KeptMemory.h"

#include <QIODevice>

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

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

// Chosen by measurement (bench/compare-formats.sh; the table is in the README). Photos
// compress best with the Up filter on every row (smaller than Sub, Paeth or libpng's adaptive
// choice), flat pictures such as screenshots best unfiltered, where the runs stay runs. zlib
// level 4 makes photos 7 % smaller than level 1 at two thirds of its speed; level 6 saves 6 %
// more at a quarter of it, slower than the other tools. libdeflate compresses small pictures
// faster and smaller still, but needs the whole filtered image in memory (4 bytes a pixel), so
// it takes only those whose filtered data fits kWholeAtMost; larger ones go through libpng's
// own row-by-row writer and peak memory stays where the JPEG output has it.
constexpr int kDeflateLevel = 6;
constexpr int kZlibLevel = 4;
constexpr std::size_t kWholeAtMost = std::size_t(4) << 20;

// A flat picture: most pixels repeat their left neighbour (judged on every 8th row).
bool looksFlat(const QImage& image) {
    const int w = image.width();
    qint64 same = 0, seen = 0;
    for (int y = 0; y < image.height(); y += 8) {
        const uchar* p = image.constScanLine(y);
        for (int x = 1; x < w; ++x) same += std::memcmp(p + 3 * x, p + 3 * (x - 1), 3) == 0 ? 1 : 0;
        seen += w - 1;
    }
    return same * 2 > seen;
}

// The image data goes out in IDAT chunks of this size, as libpng's own writer splits it.
constexpr std::size_t kIdatBytes = std::size_t(1) << 20;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Every output row with its filter byte in front, Up-filtered (the difference from the row
// above, byte by byte) when `up`, else as it is: the whole image data that the zlib stream
// compresses.
void filterRows(const QImage& image, const OutputAlpha& alpha, bool rgba, bool up, uchar* out,
                uchar* rows) {
    const int w = image.width();
    const std::size_t rowBytes = static_cast<std::size_t>(w) * (rgba ? 4 : 3);
    uchar* rowA = rows;
    uchar* rowB = rows + rowBytes;
    const uchar* prev = nullptr;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* cur = image.constScanLine(y);
        if (rgba) {
            uchar* row = (y & 1) ? rowB : rowA;
            seeThroughRow(image, alpha, y, row);
            cur = row;
        }
        if (prev && up) {
            *out++ = PNG_FILTER_VALUE_UP;
            for (std::size_t i = 0; i < rowBytes; ++i)
                out[i] = static_cast<uchar>(cur[i] - prev[i]);
        } else {
            *out++ = PNG_FILTER_VALUE_NONE;
            std::memcpy(out, cur, rowBytes);
        }
        out += rowBytes;
        prev = cur;
    }
}

// The libpng part, kept free of objects with destructors: an error returns here by longjmp.
// libpng writes the header and the metadata chunks (checking the profile as it always has),
// then either the image data that comes compressed already (`idat`) or the rows, which it
// filters and compresses itself (`row` for see-through rows).
struct PngJob {
    const QImage* image;
    const OutputAlpha* alpha;
    bool rgba;
    bool up;
    QByteArrayView icc;
    QByteArrayView exif;
    const uchar* idat;
    std::size_t idatBytes;
    uchar* row;
};

bool encode(png_structp png, png_infop info, const PngJob& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int w = job.image->width();
    const int h = job.image->height();
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 job.rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!job.icc.isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(job.icc.data()),
                     static_cast<png_uint_32>(job.icc.size()));
    if (!job.exif.isEmpty())
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(job.exif.size()),
                       const_cast<png_bytep>(reinterpret_cast<png_const_bytep>(job.exif.data())));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, job.up ? PNG_FILTER_UP : PNG_FILTER_NONE);
    png_set_compression_level(png, kZlibLevel);
    png_write_info(png, info);
    if (job.idat) {
        for (std::size_t done = 0; done < job.idatBytes;) {
            const std::size_t n = std::min(kIdatBytes, job.idatBytes - done);
            png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), job.idat + done, n);
            done += n;
        }
        // png_write_end would find no rows written; the file ends the same way without it.
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        return true;
    }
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

void seeThroughAlpha(const QImage& image, const OutputAlpha& alpha, int y, uchar* out) {
    const QSize picture = pictureOf(image, alpha);
    const uchar* in = image.constScanLine(y);
    const int w = image.width();
    int x = 0;
    if (y < picture.height()) {
        x = picture.width();
        if (alpha.plane)
            std::memcpy(out, alpha.plane + static_cast<qsizetype>(y) * alpha.stride,
                        static_cast<std::size_t>(x));
        else
            std::memset(out, 255, static_cast<std::size_t>(x));
    }
    for (; x < w; ++x) out[x] = alphaOfShadow(in[3 * x]);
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
    const std::size_t rowBytes = static_cast<std::size_t>(src.width()) * (rgba ? 4 : 3);
    const std::size_t filteredBytes = (rowBytes + 1) * static_cast<std::size_t>(src.height());

    // Kept from file to file, as the canvas is: the two see-through rows, and for pictures that
    // take the whole-image path the filtered image data and its compressed form (whose bound
    // is only touched as far as it is written).
    thread_local KeptMemory keptRows;
    thread_local KeptMemory keptFiltered;
    thread_local KeptMemory keptCompressed;
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
    uchar* rows = rgba ? keptRows.reserve(2 * rowBytes) : nullptr;
    const bool up = !looksFlat(src);
    const uchar* compressed = nullptr;
    std::size_t compressedBytes = 0;
    if (filteredBytes <= kWholeAtMost) {
        if (!compressor) compressor.reset(libdeflate_alloc_compressor(kDeflateLevel));
        if (!compressor) throw AppError(err::kOutOfMemory);
        uchar* filtered = keptFiltered.reserve(filteredBytes);
        filterRows(src, alpha, rgba, up, filtered, rows);
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
        uchar* out = keptCompressed.reserve(bound);
        compressedBytes =
            libdeflate_zlib_compress(compressor.get(), filtered, filteredBytes, out, bound);
        if (compressedBytes == 0) throw AppError(err::kOutOfMemory);  // the bound is never short
        compressed = out;
    }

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
    const PngJob job{&src, &alpha, rgba, up, icc, exif, compressed, compressedBytes, rows};
    const bool ok = encode(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok && state.outOfMemory && !state.failed) throw AppError(err::kOutOfMemory);
    return ok;
}

}  // namespace penumbrix
