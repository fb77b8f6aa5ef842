// SPDX-License-Identifier: MIT
#include "encode/PngWriter.h"

#include "core/AppError.h"
#include "render/Canvas.h"
#include "render/KeptMemory.h"

#include <QIODevice>

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace penumbrix {

namespace {

QSize pictureOf(ConstPixels image, const OutputAlpha& alpha) {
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

// Chosen by measurement on photos and screenshots (bench/compare-formats.sh; the table is in the
// README). Photos: each row Sub- or Up-filtered, whichever leaves the smaller residuals (2 %
// smaller than Up alone; adding Paeth or Average to the choice makes them larger again), then
// libdeflate at level 6: 5.5 % smaller than zlib at level 4 in about its time; libdeflate's
// level 7 saves 2 % more at 1.6 times the time, slower than the other tools. Flat pictures such
// as screenshots: unfiltered, where the runs stay runs, and zlib at level 8, which finds the
// repeats of a screen better than libdeflate (7 % smaller than its level 6 in four times its
// time, still well within the speed of the other tools).
constexpr int kDeflateLevel = 6;
constexpr int kFlatZlibLevel = 8;

// The filtered rows go to the compressor in bands of about this size, so no second
// picture-sized copy exists: more would take memory, less would cost size (a band starts
// without the last 32 KB of the one before; 1 MB bands make photos 0.1 % larger than one whole
// band, and each costs an inflate of its compressed data in openEnd).
constexpr std::size_t kBandBytes = std::size_t(1) << 20;

// The image data goes out in IDAT chunks of at most this size, as libpng's own writer splits it.
constexpr std::size_t kIdatBytes = std::size_t(1) << 20;

// A flat picture, as a screen: most pixels repeat their left neighbour, and where one does not,
// the change is mostly an edge. A smooth gradient repeats pixels too, but changes by a step of
// one or two; it compresses far better filtered (a third smaller on gradient wallpapers), so it
// counts as a photo once two changes in five are such steps. Judged on every 8th row.
bool looksFlat(ConstPixels image) {
    const int w = image.width();
    qint64 same = 0, seen = 0, steps = 0;
    for (int y = 0; y < image.height(); y += 8) {
        const uchar* p = image.row(y);
        for (int x = 1; x < w; ++x) {
            const uchar* a = p + 3 * (x - 1);
            const uchar* b = p + 3 * x;
            int change = 0;
            for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(b[c] - a[c]));
            same += change == 0 ? 1 : 0;
            steps += change > 0 && change <= 2 ? 1 : 0;
        }
        seen += w - 1;
    }
    const qint64 changes = seen - same;
    return same * 2 > seen && steps * 5 < changes * 2;
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// A zlib stream kept from file to file, reset for each (its tables are allocated once).
struct KeptZStream {
    z_stream z{};
    bool deflating = false;
    bool inflating = false;
    ~KeptZStream() {
        if (deflating) deflateEnd(&z);
        if (inflating) inflateEnd(&z);
    }
};

// The sum of a filtered row's bytes read as signed magnitudes: libpng's measure of how well a
// filter did, small where the residuals are.
std::uint64_t residualOf(const uchar* r, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int v = static_cast<signed char>(r[i]);
        sum += static_cast<std::uint64_t>(v < 0 ? -v : v);
    }
    return sum;
}

// Row `cur` with its filter byte in front into `out`: unfiltered when `flat`, else Sub- or
// Up-filtered (the difference from the pixel to the left or the byte above), whichever leaves
// the smaller residual; `scratch` holds a row. The first row has no row above, so there Up is
// the same as no filter.
void filterRow(const uchar* cur, const uchar* prev, std::size_t rowBytes, int bpp, bool flat,
               uchar* scratch, uchar* out) {
    if (flat) {
        *out = PNG_FILTER_VALUE_NONE;
        std::memcpy(out + 1, cur, rowBytes);
        return;
    }
    const std::size_t b = static_cast<std::size_t>(bpp);
    uchar* up = out + 1;
    if (prev) {
        for (std::size_t i = 0; i < rowBytes; ++i) up[i] = static_cast<uchar>(cur[i] - prev[i]);
    } else {
        std::memcpy(up, cur, rowBytes);
    }
    std::memcpy(scratch, cur, b);
    for (std::size_t i = b; i < rowBytes; ++i) scratch[i] = static_cast<uchar>(cur[i] - cur[i - b]);
    if (residualOf(scratch, rowBytes) < residualOf(up, rowBytes)) {
        *out = PNG_FILTER_VALUE_SUB;
        std::memcpy(up, scratch, rowBytes);
    } else {
        *out = prev ? PNG_FILTER_VALUE_UP : PNG_FILTER_VALUE_NONE;
    }
}

// Makes the raw deflate stream `data` (`n` bytes, from libdeflate, which always ends a stream
// with a final block) one that another can follow: the final block's flag is cleared and an
// empty stored block, as zlib's sync flush writes it, brings the end to a byte boundary.
// inflate's Z_BLOCK mode is the only way to learn where libdeflate's blocks start and the
// stream ends, to the bit. Returns the new size (at most n + 5), 0 when `z` finds the stream
// broken or memory runs out.
std::size_t openEnd(z_stream& z, uchar* data, std::size_t n) {
    if (inflateReset2(&z, -15) != Z_OK) return 0;
    uchar sink[1 << 15];
    z.next_in = data;
    z.avail_in = static_cast<uInt>(n);
    std::uint64_t boundary = 0;  // in bits: where the block being decoded started
    std::uint64_t finalStart = UINT64_MAX;
    int r = Z_OK;
    do {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        r = inflate(&z, Z_BLOCK);
        if (r != Z_OK && r != Z_STREAM_END) return 0;
        // 64: inside the final block; 128: stopped at a block's end; the low bits: bits taken
        // from next_in and not used yet.
        if (finalStart == UINT64_MAX && (z.data_type & 64)) finalStart = boundary;
        if (z.data_type & 128) boundary = std::uint64_t(z.total_in) * 8 - (z.data_type & 63);
    } while (r != Z_STREAM_END);
    // The end of the final block is the last boundary seen; inflate then skips to a byte.
    const std::uint64_t end = boundary;
    if (finalStart == UINT64_MAX || z.total_in != n || end > std::uint64_t(n) * 8) return 0;
    data[finalStart / 8] &= static_cast<uchar>(~(1u << (finalStart % 8)));
    std::size_t size = static_cast<std::size_t>(end / 8);
    const unsigned bits = static_cast<unsigned>(end % 8);
    if (bits) data[size] &= static_cast<uchar>((1u << bits) - 1);
    // The stored block's 3 header bits (0: not final, stored) are zero; then the byte boundary.
    size = static_cast<std::size_t>((end + 3 + 7) / 8);
    std::memset(data + n, 0, size > n ? size - n : 0);
    const uchar empty[4] = {0, 0, 0xFF, 0xFF};
    std::memcpy(data + size, empty, 4);
    return size + 4;
}

// The libpng part, kept free of objects with destructors: an error returns here by longjmp.
// libpng writes the header and the metadata chunks (checking the profile as it always has);
// the rows are filtered here band by band and compressed into one zlib stream, which goes out
// in IDAT chunks.
struct PngJob {
    ConstPixels image;
    const OutputAlpha* alpha;
    bool rgba;
    bool flat;
    QByteArrayView icc;
    QByteArrayView exif;
    uchar* rows;  // two see-through rows and a scratch row
    uchar* band;  // kBandBytes, or one filtered row when that is more
    std::size_t bandBytes;
    uchar* out;  // compressed data of a band, with room for the stream's head and tail
    std::size_t outBytes;
    libdeflate_compressor* deflater;  // when not flat
    z_stream* z;                      // deflating when flat, else inflating (for openEnd)
    bool* outOfMemory;
};

void writeIdat(png_structp png, const uchar* data, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min(kIdatBytes, n - done);
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data + done, k);
        done += k;
    }
}

bool encode(png_structp png, png_infop info, const PngJob& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const ConstPixels image = job.image;
    const int w = image.width();
    const int h = image.height();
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
    png_write_info(png, info);

    const int bpp = job.rgba ? 4 : 3;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(bpp);
    const int bandRows = static_cast<int>(
        std::clamp<std::size_t>(job.bandBytes / (rowBytes + 1), 1, static_cast<std::size_t>(h)));
    uchar* scratch = job.rows + 2 * rowBytes;
    const uchar* prev = nullptr;
    std::uint32_t adler = 1;
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int y1 = std::min(h, y0 + bandRows);
        const bool last = y1 == h;
        uchar* at = job.band;
        for (int y = y0; y < y1; ++y, at += rowBytes + 1) {
            const uchar* cur = image.row(y);
            if (job.rgba) {
                uchar* row = job.rows + ((y & 1) ? rowBytes : 0);
                seeThroughRow(image, *job.alpha, y, row);
                cur = row;
            }
            filterRow(cur, prev, rowBytes, bpp, job.flat, scratch, at);
            prev = cur;
        }
        const std::size_t n = static_cast<std::size_t>(at - job.band);
        if (job.flat) {
            z_stream& z = *job.z;
            z.next_in = job.band;
            z.avail_in = static_cast<uInt>(n);
            int r = Z_OK;
            do {
                z.next_out = job.out;
                z.avail_out = static_cast<uInt>(job.outBytes);
                r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                if (r == Z_STREAM_ERROR) return false;
                writeIdat(png, job.out, job.outBytes - z.avail_out);
            } while (z.avail_out == 0 || (last && r != Z_STREAM_END));
            continue;
        }
        // One zlib stream of libdeflate's pieces: the header, each band's deflate stream
        // opened at its end for the next, and the Adler-32 of all the filtered rows.
        uchar* o = job.out;
        if (y0 == 0) {
            *o++ = 0x78;  // deflate, 32 KB window
            *o++ = 0x9C;  // the default level; a check value makes the pair a multiple of 31
        }
        adler = libdeflate_adler32(adler, job.band, n);
        const std::size_t room = job.outBytes - static_cast<std::size_t>(o - job.out) - 9;
        std::size_t m = libdeflate_deflate_compress(job.deflater, job.band, n, o, room);
        if (m == 0) return false;  // the bound is never short
        if (!last) {
            m = openEnd(*job.z, o, m);
            if (m == 0) {
                *job.outOfMemory = true;
                return false;
            }
        }
        o += m;
        if (last)
            for (int k = 3; k >= 0; --k) *o++ = static_cast<uchar>(adler >> (8 * k));
        writeIdat(png, job.out, static_cast<std::size_t>(o - job.out));
    }
    // png_write_end would find no rows written; the file ends the same way without it.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

}  // namespace

void seeThroughRow(ConstPixels image, const OutputAlpha& alpha, int y, uchar* out) {
    const QSize picture = pictureOf(image, alpha);
    const uchar* in = image.row(y);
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

void seeThroughAlpha(ConstPixels image, const OutputAlpha& alpha, int y, uchar* out) {
    const QSize picture = pictureOf(image, alpha);
    const uchar* in = image.row(y);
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

bool hasSeeThrough(ConstPixels image, const OutputAlpha& alpha) {
    const QSize picture = pictureOf(image, alpha);
    if (picture != image.size()) return true;
    if (!alpha.plane) return false;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* a = alpha.plane + static_cast<qsizetype>(y) * alpha.stride;
        if (std::any_of(a, a + picture.width(), [](uchar v) { return v != 255; })) return true;
    }
    return false;
}

bool writePng(ConstPixels image, const OutputAlpha& alpha, QIODevice& sink, QByteArrayView icc,
              QByteArrayView exif) {
    if (image.isNull()) return false;
    const bool rgba = hasSeeThrough(image, alpha);
    const bool flat = looksFlat(image);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * (rgba ? 4 : 3);
    const std::size_t filteredBytes = (rowBytes + 1) * static_cast<std::size_t>(image.height());
    const std::size_t bandBytes = std::min(filteredBytes, std::max(kBandBytes, rowBytes + 1));

    // Kept from file to file, as the canvas is: the rows, a band of filtered rows and its
    // compressed form (whose bound is only touched as far as it is written), the compressors.
    thread_local KeptMemory keptRows;
    thread_local KeptMemory keptBand;
    thread_local KeptMemory keptCompressed;
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
    thread_local KeptZStream keptDeflate;
    thread_local KeptZStream keptInflate;
    uchar* rows = keptRows.reserve(3 * rowBytes);
    uchar* band = keptBand.reserve(bandBytes);
    std::size_t bound = 0;
    z_stream* z = nullptr;
    if (flat) {
        z = &keptDeflate.z;
        const int ok = keptDeflate.deflating
                           ? deflateReset(z)
                           : deflateInit2(z, kFlatZlibLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        if (ok != Z_OK) throw AppError(err::kOutOfMemory);
        keptDeflate.deflating = true;
        bound = deflateBound(z, static_cast<uLong>(bandBytes));
    } else {
        if (!compressor) compressor.reset(libdeflate_alloc_compressor(kDeflateLevel));
        if (!compressor) throw AppError(err::kOutOfMemory);
        z = &keptInflate.z;
        if (!keptInflate.inflating) {
            if (inflateInit2(z, -15) != Z_OK) throw AppError(err::kOutOfMemory);
            keptInflate.inflating = true;
        }
        bound = libdeflate_deflate_compress_bound(compressor.get(), bandBytes);
    }
    // The zlib header, an empty stored block and the trailer besides the bound.
    const std::size_t outBytes = bound + 16;
    uchar* out = keptCompressed.reserve(outBytes);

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
    const PngJob job{image,     &alpha,
                     rgba,      flat,
                     icc,       exif,
                     rows,      band,
                     bandBytes, out,
                     outBytes,  compressor.get(),
                     z,         &state.outOfMemory};
    const bool ok = encode(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok && state.outOfMemory && !state.failed) throw AppError(err::kOutOfMemory);
    return ok;
}

}  // namespace penumbrix
