// SPDX-License-Identifier: MIT
#include "decode/JpegDecoder.h"

#include "core/AppError.h"
#include "decode/InputFile.h"
#include "metadata/ExifOrientation.h"
#include "metadata/JpegSegments.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/UprightWriter.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace penumbrix {

namespace {

constexpr int kUnread = -2;

struct TjDestroy {
    void operator()(void* h) const { tjDestroy(h); }
};

// One decompressor per thread, kept from file to file.
void* threadDecompressor() {
    thread_local const std::unique_ptr<void, TjDestroy> handle(tjInitDecompress());
    if (!handle) throw AppError(err::kOutOfMemory);
    return handle.get();
}

// Decodes into `into`. Any libjpeg warning refuses the file: a truncated or corrupt stream would
// otherwise come out grey-filled. That includes stray bytes before the end-of-image marker,
// which is also all libjpeg says of a scan whose middle was overwritten.
void decompress(void* tj, QByteArrayView data, uchar* into, int w, int pitch, int h,
                int pixelFormat) {
    // The scan limit stops pathological progressive files.
    const int flags = TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING;
    if (tjDecompress2(tj, reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<unsigned long>(data.size()), into, w, pitch, h, pixelFormat,
                      flags) != 0)
        invalidPicture();
}

// (x * y) / 255, rounded, for bytes.
int mulDiv255(int x, int y) {
    const int t = x * y + 128;
    return ((t >> 8) + t) >> 8;
}

// One row of CMYK pixels to RGB, without a colour profile: each ink darkens its channel and
// black darkens all three. Adobe's writers store the inks inverted.
void cmykRowToRgb(const uchar* cmyk, uchar* rgb, int w, bool inverted) {
    for (int x = 0; x < w; ++x) {
        // The share of paper each ink leaves, 255 for none; read whole before the RGB is
        // written, which may overlap the CMYK.
        int paper[4];
        for (int i = 0; i < 4; ++i) paper[i] = inverted ? cmyk[4 * x + i] : 255 - cmyk[4 * x + i];
        const int k = paper[3];
        for (int c = 0; c < 3; ++c)
            rgb[3 * x + c] = static_cast<uchar>(k - mulDiv255(255 - paper[c], k));
    }
}

}  // namespace

int jpegExifOrientation(QByteArrayView jpeg) { return exifOrientation(jpegExifBlock(jpeg)); }

void decodeJpeg(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    const QByteArrayView data = in.all();
    void* tj = threadDecompressor();
    int w = 0, h = 0, subsampling = kUnread, colorspace = kUnread;
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<unsigned long>(data.size()), &w, &h, &subsampling,
                            &colorspace) != 0) {
        // TurboJPEG names few subsamplings and fails the header of any other (4:1:0, 3:1, ...)
        // after filling in the rest; the decoder itself reads them all.
        if (subsampling != -1 || colorspace < 0 || w < 1 || h < 1) invalidPicture();
    }
    // Every segment before the scan, walked once.
    const JpegSegments segments = readJpegSegments(data);
    const int orientation = exifOrientation(segments.exif);
    const QSize upright = uprightSize(QSize(w, h), orientation);
    // Checked on the header alone, before any pixel memory is taken.
    if (!fitsCanvasLimit(upright, margin)) invalidPicture();
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;

    if (orientation == 1 && !cmyk) {
        canvas.reset(upright, margin);
        canvas.whitenBorder();
        decompress(tj, data, canvas.bits(), w, static_cast<int>(canvas.stride()), h, TJPF_RGB);
    } else if (orientation == 1) {
        // Four bytes a pixel do not fit the canvas's rows: the canvas's memory, grown where it
        // must be, takes the CMYK rows, which become RGB rows in place.
        const qint64 cmykBytes = qint64(w) * 4 * h;
        canvas.reset(upright, margin);
        if (static_cast<qint64>(canvas.capacity()) < cmykBytes) {
            canvas.reset(QSize((4 * w + 2) / 3, h), 0);
            canvas.reset(upright, margin);
        }
        const int pitch = 4 * w;
        decompress(tj, data, canvas.bits(), w, pitch, h, TJPF_CMYK);
        // Rows move forward in memory when the canvas's stride is the larger, backward
        // otherwise; taking them in that order never overwrites a row not yet converted.
        const qsizetype stride = canvas.stride();
        std::vector<uchar> row(static_cast<size_t>(pitch));
        for (int i = 0; i < h; ++i) {
            const int y = stride <= pitch ? i : h - 1 - i;
            std::memcpy(row.data(), canvas.bits() + qsizetype(y) * pitch, row.size());
            cmykRowToRgb(row.data(), canvas.row(y), w, segments.adobe);
        }
        canvas.whitenBorder();
    } else {
        // A turned photo cannot be decoded in place; it goes through the canvas's scratch
        // block, kept from one turned photo to the next.
        const int pixelSize = cmyk ? 4 : 3;
        uchar* stored =
            canvas.scratch().reserve(static_cast<size_t>(w) * pixelSize * static_cast<size_t>(h));
        decompress(tj, data, stored, w, w * pixelSize, h, cmyk ? TJPF_CMYK : TJPF_RGB);
        // In place, front to back: a pixel's RGB never reaches CMYK not yet read.
        if (cmyk)
            for (qsizetype y = 0; y < h; ++y)
                cmykRowToRgb(stored + y * 4 * w, stored + y * 3 * w, w, segments.adobe);
        canvas.reset(upright, margin);
        canvas.whitenBorder();
        UprightWriter(canvas, QSize(w, h), orientation).wholeRgb(stored, qsizetype(w) * 3);
    }

    const QByteArrayView exif = segments.exif;
    if (exif.startsWith(QByteArrayView("II*\0", 4)) || exif.startsWith(QByteArrayView("MM\0*", 4)))
        meta.exif = exif.toByteArray();
    meta.iccProfile = segments.iccProfile;
}

}  // namespace penumbrix
