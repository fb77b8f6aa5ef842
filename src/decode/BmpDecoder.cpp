// SPDX-License-Identifier: MIT
// No Debian library decodes BMP strictly (the common ones fill what a truncated file lacks), so
// this small decoder checks every length against the header and writes straight into the canvas.
#include "decode/BmpDecoder.h"

#include "decode/InputFile.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/OnWhite.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <climits>
#include <cstring>

namespace penumbrix {

namespace {

enum : quint32 { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

constexpr qsizetype kFileHeaderBytes = 14;
constexpr qsizetype kLargestHeaderBytes = 124;
constexpr qsizetype kTrailingMaskBytes = 16;      // bit masks after an INFO header
constexpr quint32 kProfileEmbedded = 0x4D424544;  // 'MBED'
// Runs and end-of-line codes describe at most 127.5 pixels a byte; only deltas and an early
// end of bitmap go further, by leaving pixels out. A header claiming more than this many pixels
// a byte of stream (beyond a floor for small pictures) is not believed.
constexpr qint64 kRlePixelsPerByte = 1024;
constexpr qint64 kRleFreePixels = qint64(1) << 20;

quint32 le16(const uchar* p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const uchar* p) { return qFromLittleEndian<quint32>(p); }

// One channel of a bit-field pixel: where its bits sit and their largest value.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;

    static Channel of(quint32 mask) {
        Channel c;
        if (mask == 0) return c;
        c.mask = mask;
        c.shift = std::countr_zero(mask);
        c.max = mask >> c.shift;
        if ((c.max & (c.max + 1)) != 0) invalidPicture();  // bits not contiguous
        return c;
    }
    // Scaled to 0..255, so that five bits of ones are 255, not 248.
    int value(quint32 pixel) const {
        if (max == 0) return 0;
        const quint64 v = (pixel & mask) >> shift;
        return static_cast<int>((v * 255 + max / 2) / max);
    }
};

struct Dib {
    int width = 0;
    int height = 0;
    bool topDown = false;
    bool icon = false;
    int bpp = 0;
    quint32 compression = kRgb;
    qint64 paletteAt = 0;
    int paletteCount = 0;
    int paletteEntry = 4;
    Channel red, green, blue, alpha;
    qint64 pixelsAt = 0;
    qint64 stride = 0;
    qint64 iccAt = 0;
    qint64 iccSize = 0;

    bool compressed() const { return compression == kRle8 || compression == kRle4; }
    qint64 maskStride() const { return (qint64(width) + 31) / 32 * 4; }
    // The bytes from pixelsAt that the colour rows need, the last one without its padding.
    qint64 colourBytes() const { return stride * (height - 1) + (qint64(width) * bpp + 7) / 8; }
    // The same with an icon's AND mask after the colour rows.
    qint64 maskedBytes() const {
        return stride * height + maskStride() * (height - 1) + (qint64(width) + 7) / 8;
    }
};

// Reads the DIB header at `at` of `bytes`, which need hold only the header and any bit masks
// after it. `pixelsAt` is where the file header puts the pixels; -1 for an icon entry, where
// they follow the palette. Throws AppError 481 for a header no writer produces.
Dib parseDib(QByteArrayView bytes, qsizetype at, qint64 pixelsAt, bool icon) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.data());
    const qint64 n = bytes.size();
    if (at + 4 > n) invalidPicture();
    const quint32 size = le32(d + at);
    if (at + qint64(size) > n) invalidPicture();
    const uchar* h = d + at;
    Dib dib;
    dib.icon = icon;
    qint64 height = 0;
    quint32 planes = 0;
    quint32 coloursUsed = 0;
    quint32 headerAlphaMask = 0;
    qint64 headerEnd = at + size;
    if (size == 12) {  // CORE: 16-bit sizes, 3-byte palette entries
        dib.width = static_cast<int>(le16(h + 4));
        height = le16(h + 6);
        planes = le16(h + 8);
        dib.bpp = static_cast<int>(le16(h + 10));
        dib.paletteEntry = 3;
    } else if (size == 16 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
               size == 124) {
        dib.width = qFromLittleEndian<qint32>(h + 4);
        height = qFromLittleEndian<qint32>(h + 8);
        planes = le16(h + 12);
        dib.bpp = static_cast<int>(le16(h + 14));
        if (size >= 40) {
            dib.compression = le32(h + 16);
            coloursUsed = le32(h + 32);
        }
        if (size >= 56 && size != 64) headerAlphaMask = le32(h + 52);
        // OS/2 2.x numbers Huffman and RLE24 where Windows has its bit fields.
        if ((size == 16 || size == 64) && dib.compression > kRle4) invalidPicture();
        if (dib.compression == kBitfields || dib.compression == kAlphaBitfields) {
            // V2 and later hold the masks; an INFO header is followed by them.
            const int count =
                size >= 56 || (size == 40 && dib.compression == kAlphaBitfields) ? 4 : 3;
            const qint64 masksAt = at + 40;
            if (size == 40) headerEnd = masksAt + 4 * count;
            if (masksAt + 4 * count > n) invalidPicture();
            dib.red = Channel::of(le32(d + masksAt));
            dib.green = Channel::of(le32(d + masksAt + 4));
            dib.blue = Channel::of(le32(d + masksAt + 8));
            if (count == 4) dib.alpha = Channel::of(le32(d + masksAt + 12));
        }
        if (size == 124 && le32(h + 56) == kProfileEmbedded) {
            dib.iccAt = at + le32(h + 112);
            dib.iccSize = le32(h + 116);
        }
    } else {
        invalidPicture();
    }

    if (planes != 1) invalidPicture();
    if (height < 0) {
        if (size == 12 || icon) invalidPicture();
        dib.topDown = true;
        height = -height;
    }
    if (icon) height /= 2;
    if (dib.width <= 0 || height <= 0 || height > INT_MAX) invalidPicture();
    dib.height = static_cast<int>(height);

    const quint32 c = dib.compression;
    const int bpp = dib.bpp;
    const bool known =
        (c == kRgb && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
        (c == kRle8 && bpp == 8) || (c == kRle4 && bpp == 4) ||
        ((c == kBitfields || c == kAlphaBitfields) && (bpp == 16 || bpp == 32));
    if (!known || (icon && dib.compressed())) invalidPicture();
    if (c == kRgb && bpp == 16) {
        dib.red = Channel::of(0x7C00);
        dib.green = Channel::of(0x03E0);
        dib.blue = Channel::of(0x001F);
    } else if (c == kRgb && bpp == 32) {
        dib.red = Channel::of(0x00FF0000);
        dib.green = Channel::of(0x0000FF00);
        dib.blue = Channel::of(0x000000FF);
        // Icons carry alpha in the fourth byte; plain bitmaps leave it undefined unless a
        // header with an alpha mask names it, which holds without bit fields too (the colour
        // masks do not, and browsers draw such files see-through).
        if (icon)
            dib.alpha = Channel::of(0xFF000000);
        else if (headerAlphaMask != 0 && (headerAlphaMask & 0x00FFFFFF) == 0)
            dib.alpha = Channel::of(headerAlphaMask);
    }

    dib.paletteAt = headerEnd;
    // A colour count no palette of the depth can have, or a palette it names that runs into
    // the pixels, is a header no writer produces. Counts above the depth's colours whose
    // entries are all there are harmless: the first entries serve.
    if (bpp <= 8 && coloursUsed > 256) invalidPicture();
    if (coloursUsed > 0 && pixelsAt >= 0 &&
        dib.paletteAt + qint64(coloursUsed) * dib.paletteEntry > pixelsAt)
        invalidPicture();
    if (bpp <= 8) {
        const int most = 1 << bpp;
        dib.paletteCount = size == 12 || coloursUsed == 0 || coloursUsed > quint32(most)
                               ? most
                               : static_cast<int>(coloursUsed);
    }
    if (pixelsAt < 0) {
        dib.pixelsAt = dib.paletteAt + qint64(dib.paletteCount) * dib.paletteEntry;
    } else {
        if (pixelsAt < headerEnd) invalidPicture();
        dib.pixelsAt = pixelsAt;
        // Writers that leave the colour count at zero for a short palette put the pixels
        // right after it.
        dib.paletteCount = static_cast<int>(
            std::min<qint64>(dib.paletteCount, (pixelsAt - dib.paletteAt) / dib.paletteEntry));
    }
    dib.stride = (qint64(dib.width) * bpp + 31) / 32 * 4;
    return dib;
}

// Refuses, from the header and the bytes there are, a picture over the canvas limit or one
// whose pixel data cannot be all there.
void requirePlausibleSize(const Dib& dib, int margin, qint64 available) {
    if (!fitsCanvasLimit(QSize(dib.width, dib.height), margin)) invalidPicture();
    const qint64 data = available - dib.pixelsAt;
    if (data <= 0) invalidPicture();
    if (dib.compressed()) {
        const qint64 pixels = qint64(dib.width) * dib.height;
        if (pixels > kRleFreePixels && pixels / kRlePixelsPerByte > data) invalidPicture();
    } else {
        // A 32-bit icon whose alpha says it all may come without its AND mask; whether the
        // mask is needed is known once the alpha has been read.
        const bool maskRequired = dib.icon && dib.bpp != 32;
        if ((maskRequired ? dib.maskedBytes() : dib.colourBytes()) > data) invalidPicture();
    }
}

// Palette colours as RGB; black beyond the palette's entries.
using Palette = std::array<std::array<uchar, 3>, 256>;

Palette readPalette(const uchar* d, qint64 size, const Dib& dib) {
    Palette palette{};
    if (dib.paletteAt + qint64(dib.paletteCount) * dib.paletteEntry > size) invalidPicture();
    for (int i = 0; i < dib.paletteCount; ++i) {
        const uchar* p = d + dib.paletteAt + qint64(i) * dib.paletteEntry;
        palette[i] = {p[2], p[1], p[0]};
    }
    return palette;
}

int outputY(const Dib& dib, qint64 fileRow) {
    return dib.topDown ? static_cast<int>(fileRow) : dib.height - 1 - static_cast<int>(fileRow);
}

uchar* outputRow(Canvas& canvas, const Dib& dib, qint64 fileRow) {
    return canvas.row(outputY(dib, fileRow));
}

quint32 pixelAt(const uchar* row, int x, int bpp) {
    return bpp == 16 ? le16(row + 2 * x) : le32(row + 4 * x);
}

// True when some pixel has a non-zero alpha value.
bool anyAlpha(const uchar* pixels, const Dib& dib) {
    for (int r = 0; r < dib.height; ++r) {
        const uchar* row = pixels + r * dib.stride;
        for (int x = 0; x < dib.width; ++x)
            if (pixelAt(row, x, dib.bpp) & dib.alpha.mask) return true;
    }
    return false;
}

// True when an icon's AND mask hides some pixel of the picture.
bool anyMasked(const uchar* mask, const Dib& dib) {
    for (int r = 0; r < dib.height; ++r) {
        const uchar* m = mask + r * dib.maskStride();
        for (int x = 0; x < dib.width; ++x)
            if ((m[x / 8] >> (7 - x % 8)) & 1) return true;
    }
    return false;
}

void decodeUncompressed(const uchar* d, qint64 size, const Dib& dib, const Palette& palette,
                        Canvas& canvas) {
    const uchar* pixels = d + dib.pixelsAt;
    const int w = dib.width;
    // Alpha that is zero everywhere is a writer's leftover, not an invisible picture.
    const bool useAlpha = dib.alpha.max != 0 && anyAlpha(pixels, dib);
    const bool useMask = dib.icon && !useAlpha;
    if (useMask && dib.pixelsAt + dib.maskedBytes() > size) invalidPicture();
    const uchar* mask = pixels + dib.stride * dib.height;
    // Kept transparency: straight colour and an alpha plane, for alpha that says something or
    // a mask that hides some pixel.
    uchar* alpha = nullptr;
    if (canvas.keepsAlpha() && (useAlpha || (useMask && anyMasked(mask, dib))))
        alpha = canvas.addAlpha();
    for (int r = 0; r < dib.height; ++r) {
        const uchar* in = pixels + r * dib.stride;
        uchar* out = outputRow(canvas, dib, r);
        uchar* outAlpha = alpha ? alpha + outputY(dib, r) * canvas.alphaStride() : nullptr;
        switch (dib.bpp) {
            case 1:
            case 4:
            case 8: {
                const int bpp = dib.bpp;
                const int perByte = 8 / bpp;
                const int lowMask = (1 << bpp) - 1;
                for (int x = 0; x < w; ++x) {
                    const int shift = (perByte - 1 - x % perByte) * bpp;
                    const int index = (in[x / perByte] >> shift) & lowMask;
                    std::memcpy(out + 3 * x, palette[index].data(), 3);
                }
                break;
            }
            case 24:
                for (int x = 0; x < w; ++x) {
                    out[3 * x] = in[3 * x + 2];
                    out[3 * x + 1] = in[3 * x + 1];
                    out[3 * x + 2] = in[3 * x];
                }
                break;
            default:
                for (int x = 0; x < w; ++x) {
                    const quint32 p = pixelAt(in, x, dib.bpp);
                    int rgb[3] = {dib.red.value(p), dib.green.value(p), dib.blue.value(p)};
                    if (useAlpha) {
                        const int a = dib.alpha.value(p);
                        if (outAlpha)
                            outAlpha[x] = static_cast<uchar>(a);
                        else
                            for (int& c : rgb) c = onWhite(c, a);
                    }
                    out[3 * x] = static_cast<uchar>(rgb[0]);
                    out[3 * x + 1] = static_cast<uchar>(rgb[1]);
                    out[3 * x + 2] = static_cast<uchar>(rgb[2]);
                }
                break;
        }
        if (useMask) {
            const uchar* m = mask + r * dib.maskStride();
            for (int x = 0; x < w; ++x) {
                if ((m[x / 8] >> (7 - x % 8)) & 1) {
                    std::memset(out + 3 * x, 0xFF, 3);
                    if (outAlpha) outAlpha[x] = 0;
                }
            }
        }
    }
}

void decodeRle(const uchar* d, qint64 size, const Dib& dib, const Palette& palette,
               Canvas& canvas) {
    const int w = dib.width;
    const int h = dib.height;
    // Pixels the stream skips keep the first palette colour: one row painted, the others
    // copied from it whole.
    for (int x = 0; x < w; ++x) std::memcpy(canvas.row(0) + 3 * x, palette[0].data(), 3);
    for (int y = 1; y < h; ++y)
        std::memcpy(canvas.row(y), canvas.row(0), static_cast<size_t>(w) * 3);
    const bool four = dib.compression == kRle4;
    qint64 p = dib.pixelsAt;
    qint64 x = 0;
    qint64 row = 0;
    // Pixels beyond the right edge or the last row are dropped, as runs may overshoot.
    const auto put = [&](int index) {
        if (x < w && row < h)
            std::memcpy(outputRow(canvas, dib, row) + 3 * x, palette[index].data(), 3);
        ++x;
    };
    for (;;) {
        if (p + 2 > size) invalidPicture();  // the stream ends before its end-of-bitmap code
        const int count = d[p];
        const int value = d[p + 1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < w; ++i)
                put(four ? (i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++row;
                break;
            case 1:  // end of bitmap
                return;
            case 2:  // delta
                if (p + 2 > size) invalidPicture();
                x += d[p];
                row += d[p + 1];
                p += 2;
                break;
            default: {  // a literal run, padded to a whole word
                const qint64 bytes = four ? (value + 1) / 2 : value;
                if (p + bytes > size) invalidPicture();
                for (int i = 0; i < value; ++i)
                    put(four ? (i % 2 ? d[p + i / 2] & 15 : d[p + i / 2] >> 4) : d[p + i]);
                p += (bytes + 1) & ~qint64(1);
                break;
            }
        }
    }
}

void decodeDib(QByteArrayView data, const Dib& dib, int margin, Canvas& canvas) {
    const auto* d = reinterpret_cast<const uchar*>(data.data());
    requirePlausibleSize(dib, margin, data.size());
    const Palette palette = readPalette(d, data.size(), dib);
    canvas.reset(QSize(dib.width, dib.height), margin);
    canvas.whitenBorder();
    if (dib.compressed())
        decodeRle(d, data.size(), dib, palette, canvas);
    else
        decodeUncompressed(d, data.size(), dib, palette, canvas);
}

}  // namespace

void decodeBmp(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    // The headers first, so that a false size is refused before the rest is read.
    std::array<uchar, kFileHeaderBytes + kLargestHeaderBytes + kTrailingMaskBytes> head{};
    const qint64 got = in.readAt(0, head.data(), static_cast<qint64>(head.size()));
    if (got < kFileHeaderBytes + 4) invalidPicture();
    // Some writers leave bfOffBits zero; the pixels then follow the palette, as in an icon.
    const quint32 offBits = le32(head.data() + 10);
    const Dib dib = parseDib(QByteArrayView(head.data(), got), kFileHeaderBytes,
                             offBits == 0 ? -1 : qint64(offBits), false);
    requirePlausibleSize(dib, margin, in.size());
    const QByteArrayView data = in.all();
    decodeDib(data, dib, margin, canvas);
    if (dib.iccSize > 0 && dib.iccAt + dib.iccSize <= data.size())
        meta.iccProfile = data.sliced(dib.iccAt, dib.iccSize).toByteArray();
}

QSize iconBitmapSize(QByteArrayView entry) {
    const Dib dib = parseDib(entry, 0, -1, true);
    return {dib.width, dib.height};
}

void decodeIconBitmap(QByteArrayView entry, int margin, Canvas& canvas) {
    decodeDib(entry, parseDib(entry, 0, -1, true), margin, canvas);
}

}  // namespace penumbrix
