// SPDX-License-Identifier: MIT
#include "shadow/JpegDecoder.h"

#include "core/AppError.h"
#include "shadow/Canvas.h"
#include "shadow/ExifOrientation.h"
#include "shadow/InputFile.h"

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
    const UprightMap map{w, h, orientation};
    const qsizetype storedStride = static_cast<qsizetype>(w) * 3;
    for (int y = 0; y < h; ++y) {
        const uchar* in = stored + y * storedStride;
        for (int x = 0; x < w; ++x) {
            int ux = 0, uy = 0;
            map(x, y, ux, uy);
            std::memcpy(canvas.row(uy) + 3 * ux, in + 3 * x, 3);
        }
    }
}

}  // namespace

int jpegExifOrientation(QByteArrayView jpeg) { return exifOrientation(jpegExifBlock(jpeg)); }

void decodeJpeg(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta&) {
    const QByteArrayView data = in.all();
    void* tj = threadDecompressor();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const auto size = static_cast<unsigned long>(data.size());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, bytes, size, &w, &h, &subsampling, &colorspace) != 0)
        invalidPicture();
    const int orientation = jpegExifOrientation(data);
    const QSize upright = uprightSize(QSize(w, h), orientation);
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
