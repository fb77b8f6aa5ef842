// SPDX-License-Identifier: MIT
#include "encode/JpegWriter.h"

#include "core/AppError.h"
#include "render/KeptMemory.h"

#include <QIODevice>

#include <turbojpeg.h>

#include <limits>
#include <memory>

namespace penumbrix {

namespace {

struct TjHandleCloser {
    void operator()(void* h) const { tjDestroy(h); }
};

// The compressor and its output buffer are kept per thread from file to file: a fresh
// worst-case buffer costs the kernel a page fault for every page the encoder touches, each
// time. Pool threads live for the whole run, so nothing is shared and nothing is rebuilt.
struct ThreadEncoder {
    std::unique_ptr<void, TjHandleCloser> handle{tjInitCompress()};
    KeptMemory buffer;
};

ThreadEncoder& threadEncoder() {
    thread_local ThreadEncoder encoder;
    return encoder;
}

bool writeAll(QIODevice& sink, const unsigned char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = sink.write(reinterpret_cast<const char*>(data) + done, size - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Where the encoder's output may take more segments: after SOI and its JFIF APP0.
qsizetype afterJfifHeader(const unsigned char* jpeg, qsizetype size) {
    if (size >= 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
        const qsizetype end = 4 + ((jpeg[4] << 8) | jpeg[5]);
        if (end <= size) return end;
    }
    return 2;
}

}  // namespace

int writeJpeg(ConstPixels image, int quality, QIODevice& sink, QByteArrayView segments) {
    if (image.isNull() || quality < 0 || quality > 100) return jpegstatus::kInvalidParameter;

    ThreadEncoder& encoder = threadEncoder();
    if (!encoder.handle) {
        // Tried again on the next file rather than given up for the thread's life.
        encoder.handle.reset(tjInitCompress());
        if (!encoder.handle) return jpegstatus::kOutOfMemory;
    }

    // A buffer of the worst-case size up front, so that running out of memory is told apart
    // from the encoder's own failures. Only the pages the output reaches are ever touched.
    unsigned long size = tjBufSize(image.width(), image.height(), TJSAMP_420);
    if (size == static_cast<unsigned long>(-1)) return jpegstatus::kInvalidParameter;
    if (size > static_cast<unsigned long>(std::numeric_limits<int>::max()))
        return jpegstatus::kOutOfMemory;
    unsigned char* out = nullptr;
    try {
        out = encoder.buffer.reserve(size);
    } catch (const AppError&) {
        return jpegstatus::kOutOfMemory;
    }

    // The renderer's canvas rows go to the encoder as they are.
    if (tjCompress2(encoder.handle.get(), image.bits(), image.width(),
                    static_cast<int>(image.stride()), image.height(), TJPF_RGB, &out, &size,
                    TJSAMP_420, quality, TJFLAG_NOREALLOC) != 0)
        return jpegstatus::kGenericError;

    // The encoder writes no metadata; its output goes out in two parts around the segments
    // instead of being copied into a larger buffer.
    const auto total = static_cast<qsizetype>(size);
    const qsizetype split = segments.isEmpty() ? total : afterJfifHeader(out, total);
    if (!writeAll(sink, out, split) ||
        !writeAll(sink, reinterpret_cast<const unsigned char*>(segments.data()), segments.size()) ||
        !writeAll(sink, out + split, total - split))
        return jpegstatus::kCannotWrite;
    return jpegstatus::kOk;
}

}  // namespace penumbrix
