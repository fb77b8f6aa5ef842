// SPDX-License-Identifier: MIT
#include "encode/BmpWriter.h"

#include "render/KeptMemory.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace penumbrix {

namespace {

constexpr std::size_t kBandBytes = std::size_t(1) << 20;

void putLe(uchar* p, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uchar>((v >> (8 * i)) & 0xFF);
}

// `n` RGB pixels to BGR. Written as a plain loop over disjoint rows so that the compiler turns
// it into byte shuffles; the x86 build carries one for AVX2 and one for any x86-64, picked at
// load time. Not under ThreadSanitizer: the picking function it adds is instrumented and runs
// during relocation, before the sanitizer's runtime is up, and crashes the program.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "ssse3", "default")))
#endif
void rgbToBgr(const uchar* __restrict in, uchar* __restrict out, int n) {
    for (int x = 0; x < n; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

}  // namespace

bool writeBmp(ConstPixels image, QIODevice& sink) {
    const int w = image.width();
    const int h = image.height();
    const quint32 stride = (static_cast<quint32>(w) * 3 + 3) & ~3u;
    const quint64 pixelBytes = static_cast<quint64>(stride) * static_cast<quint64>(h);
    if (image.isNull() || pixelBytes + 54 > 0xFFFFFFFFull) return false;

    // The file goes out in bands of about a megabyte, put together in a buffer kept per thread:
    // a handful of writes even for a large picture, without a second picture-sized block.
    const std::size_t rowsPerBand = std::max<std::size_t>(1, kBandBytes / stride);
    thread_local KeptMemory kept;
    uchar* const file = kept.reserve(54 + std::min<std::size_t>(rowsPerBand, h) * stride);
    const auto writeOut = [&sink](const uchar* data, qint64 size) {
        for (qint64 done = 0; done < size;) {
            const qint64 n = sink.write(reinterpret_cast<const char*>(data) + done, size - done);
            if (n <= 0) return false;
            done += n;
        }
        return true;
    };

    uchar* const header = file;
    std::memset(header, 0, 54);
    header[0] = 'B';
    header[1] = 'M';
    putLe(&header[2], static_cast<quint32>(54 + pixelBytes), 4);
    putLe(&header[10], 54, 4);  // offset of the pixels
    putLe(&header[14], 40, 4);  // BITMAPINFOHEADER
    putLe(&header[18], static_cast<quint32>(w), 4);
    putLe(&header[22], static_cast<quint32>(h), 4);
    putLe(&header[26], 1, 2);   // planes
    putLe(&header[28], 24, 2);  // bits per pixel
    putLe(&header[34], static_cast<quint32>(pixelBytes), 4);
    putLe(&header[38], 3780, 4);  // 96 dpi
    putLe(&header[42], 3780, 4);

    const std::size_t pad = stride - static_cast<std::size_t>(w) * 3;
    // The first band follows the header; the later ones start at the buffer's beginning.
    uchar* start = file;
    uchar* out = file + 54;
    std::size_t rows = 0;
    for (int y = h - 1; y >= 0; --y) {
        rgbToBgr(image.row(y), out, w);
        if (pad) std::memset(out + stride - pad, 0, pad);
        out += stride;
        if (++rows == rowsPerBand || y == 0) {
            if (!writeOut(start, out - start)) return false;
            start = out = file;
            rows = 0;
        }
    }
    return true;
}

}  // namespace penumbrix
