// SPDX-License-Identifier: MIT
#include "shadow/JpegDecoder.h"

#include "core/AppError.h"
#include "shadow/Canvas.h"
#include "shadow/InputFile.h"

#include <QtEndian>

#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <vector>

namespace penumbrix {

namespace {

struct TjDestroy {
    void operator()(void* h) const { tjDestroy(h); }
};

// One decompressor per thread, kept from file to file.
void* threadDecompressor() {
    thread_local const std::unique_ptr<void, TjDestroy> handle(tjInitDecompress());
    if (!handle) throw AppError(err::kOutOfMemory);
    return handle.get();
}

// Copies `stored` (w x h RGB rows) into the canvas's top-left turned upright for an EXIF
// orientation.
void copyUpright(const uchar* stored, int w, int h, Canvas& canvas, int orientation) {
    const qsizetype storedStride = static_cast<qsizetype>(w) * 3;
    for (int y = 0; y < h; ++y) {
        const uchar* in = stored + y * storedStride;
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (orientation) {
                case 2:
                    dx = w - 1 - x;
                    break;
                case 3:
                    dx = w - 1 - x;
                    dy = h - 1 - y;
                    break;
                case 4:
                    dy = h - 1 - y;
                    break;
                case 5:
                    dx = y;
                    dy = x;
                    break;
                case 6:
                    dx = h - 1 - y;
                    dy = x;
                    break;
                case 7:
                    dx = h - 1 - y;
                    dy = w - 1 - x;
                    break;
                case 8:
                    dx = y;
                    dy = w - 1 - x;
                    break;
                default:
                    break;
            }
            std::memcpy(canvas.row(dy) + 3 * dx, in + 3 * x, 3);
        }
    }
}

}  // namespace

int jpegExifOrientation(QByteArrayView jpeg) {
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.data());
    const qsizetype n = jpeg.size();
    qsizetype i = 2;
    // Marker segments up to the start of scan; EXIF lives in an APP1 among them.
    while (i + 4 <= n && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const qsizetype len = (p[i + 2] << 8) | p[i + 3];
        if (len < 2 || i + 2 + len > n) break;
        const qsizetype body = i + 4;
        if (marker == 0xE1 && len >= 2 + 6 + 8 && std::memcmp(p + body, "Exif\0\0", 6) == 0) {
            const unsigned char* t = p + body + 6;  // the TIFF header
            const qsizetype tn = len - 2 - 6;
            const bool little = t[0] == 'I' && t[1] == 'I';
            if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
            const auto u16 = [&](qsizetype at) -> quint32 {
                return little ? qFromLittleEndian<quint16>(t + at)
                              : qFromBigEndian<quint16>(t + at);
            };
            const auto u32 = [&](qsizetype at) -> quint32 {
                return little ? qFromLittleEndian<quint32>(t + at)
                              : qFromBigEndian<quint32>(t + at);
            };
            if (u16(2) != 42) return 1;
            const qsizetype ifd = u32(4);
            if (ifd < 8 || ifd + 2 > tn) return 1;
            const quint32 count = u16(ifd);
            for (quint32 e = 0; e < count; ++e) {
                const qsizetype entry = ifd + 2 + static_cast<qsizetype>(e) * 12;
                if (entry + 12 > tn) return 1;
                if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) == 1) {
                    const quint32 v = u16(entry + 8);
                    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
                }
            }
            return 1;
        }
        i += 2 + len;
    }
    return 1;
}

void decodeJpeg(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta&) {
    const QByteArrayView data = in.all();
    void* tj = threadDecompressor();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const auto size = static_cast<unsigned long>(data.size());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, bytes, size, &w, &h, &subsampling, &colorspace) != 0)
        invalidPicture();
    const int orientation = jpegExifOrientation(data);
    const QSize upright = orientation >= 5 ? QSize(h, w) : QSize(w, h);
    // Checked on the header alone, before any pixel memory is taken.
    if (!fitsCanvasLimit(upright, margin)) invalidPicture();
    canvas.reset(upright, margin);

    // The scan limit stops pathological progressive files; stop-on-warning turns a truncated or
    // corrupt file into a failure instead of a grey-filled picture.
    const int flags = TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING;
    if (orientation == 1) {
        canvas.whitenBorder();
        if (tjDecompress2(tj, bytes, size, canvas.bits(), w, static_cast<int>(canvas.stride()), h,
                          TJPF_RGB, flags) != 0)
            invalidPicture();
        return;
    }
    // A turned photo cannot be decoded in place; it goes through one picture-sized buffer.
    std::vector<uchar> stored;
    try {
        stored.resize(static_cast<size_t>(w) * 3 * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
        throw AppError(err::kOutOfMemory);
    }
    if (tjDecompress2(tj, bytes, size, stored.data(), w, w * 3, h, TJPF_RGB, flags) != 0)
        invalidPicture();
    canvas.whitenBorder();
    copyUpright(stored.data(), w, h, canvas, orientation);
}

}  // namespace penumbrix
