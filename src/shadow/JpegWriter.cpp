// SPDX-License-Identifier: MIT
#include "shadow/JpegWriter.h"

#include <QIODevice>

#include <turbojpeg.h>

#include <limits>
#include <memory>

namespace penumbrix {

namespace {

// Destroys the TurboJPEG compressor handle when the unique_ptr in writeJpeg leaves scope, on every
// early return as well.
struct TjHandleCloser {
    void operator()(void* h) const { tjDestroy(h); }
};
// Releases the tjAlloc buffer with tjFree, the matching TurboJPEG call, rather than with delete or
// free.
struct TjBufferFree {
    void operator()(unsigned char* p) const { tjFree(p); }
};

}  // namespace

// Returns a jpegstatus code instead of throwing, and returns kOk only after every encoded byte has
// reached `sink`; an empty picture or a quality outside 0..100 returns kInvalidParameter.
int writeJpeg(const QImage& image, int quality, QIODevice& sink) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || quality < 0 || quality > 100)
        return jpegstatus::kInvalidParameter;

    // The renderer's canvas is RGB888; its rows go to the encoder as they are.
    QImage converted;
    const QImage* src = &image;
    int pixelFormat = TJPF_RGB;
    switch (image.format()) {
        case QImage::Format_RGB888:
            break;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            // A 32-bit Qt pixel is the word 0xAARRGGBB, so in memory it is B, G, R, A on
            // little-endian and A, R, G, B on big-endian; the encoder skips the fourth byte either
            // way.
            pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
            break;
        default:
            // Any other format is copied to RGB888; a null result from the conversion is counted
            // as running out of memory.
            converted = image.convertToFormat(QImage::Format_RGB888);
            if (converted.isNull()) return jpegstatus::kOutOfMemory;
            src = &converted;
    }

    const std::unique_ptr<void, TjHandleCloser> handle(tjInitCompress());
    if (!handle) return jpegstatus::kOutOfMemory;

    // A buffer of the worst-case size up front, so that running out of memory is told apart
    // from the encoder's own failures.
    unsigned long size = tjBufSize(src->width(), src->height(), TJSAMP_420);
    // tjBufSize returns -1 when the dimensions are out of range.
    if (size == static_cast<unsigned long>(-1)) return jpegstatus::kInvalidParameter;
    // tjAlloc takes an int, so a worst case above INT_MAX cannot be allocated.
    if (size > static_cast<unsigned long>(std::numeric_limits<int>::max()))
        return jpegstatus::kOutOfMemory;
    std::unique_ptr<unsigned char, TjBufferFree> buffer(tjAlloc(static_cast<int>(size)));
    if (!buffer) return jpegstatus::kOutOfMemory;

    unsigned char* out = buffer.get();
    // TJFLAG_NOREALLOC keeps the encoder inside this buffer, and `size` comes back as the real
    // JPEG length.
    if (tjCompress2(handle.get(), src->constBits(), src->width(),
                    static_cast<int>(src->bytesPerLine()), src->height(), pixelFormat, &out, &size,
                    TJSAMP_420, quality, TJFLAG_NOREALLOC) != 0)
        return jpegstatus::kGenericError;

    qint64 done = 0;
    // A device may write less than asked, so the loop resumes at `done`; a count of zero or less
    // stops with kCannotWrite.
    while (done < static_cast<qint64>(size)) {
        const qint64 n =
            sink.write(reinterpret_cast<const char*>(out) + done, static_cast<qint64>(size) - done);
        if (n <= 0) return jpegstatus::kCannotWrite;
        done += n;
    }
    return jpegstatus::kOk;
}

}  // namespace penumbrix
