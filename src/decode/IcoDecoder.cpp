// SPDX-License-Identifier: MIT
#include "decode/IcoDecoder.h"

#include "decode/BmpDecoder.h"
#include "decode/InputFamilies.h"
#include "decode/InputFile.h"

#include <QtEndian>

#include <cstring>

namespace penumbrix {

namespace {

// The directory header is six bytes, with the image count in the little-endian word at offset 4;
// each directory entry that follows takes kEntryBytes.
constexpr qint64 kDirectoryHeaderBytes = 6;
constexpr qint64 kEntryBytes = 16;
const QByteArrayView kPngSignature("\x89PNG\r\n\x1A\n", 8);

bool isPng(QByteArrayView entry) { return entry.startsWith(kPngSignature); }

// The size an embedded PNG's header gives.
QSize pngSize(QByteArrayView png) {
    // The IHDR type sits at offset 12, after the 8 signature bytes and the 4-byte chunk length.
    // The width and height follow at 16 and 20, so 24 bytes is the least that can be read.
    if (png.size() < 24 || png.sliced(12, 4) != "IHDR") invalidPicture();
    const auto* d = reinterpret_cast<const uchar*>(png.data());
    const quint32 w = qFromBigEndian<quint32>(d + 16);
    const quint32 h = qFromBigEndian<quint32>(d + 20);
    // Values above 0x7FFFFFFF would turn negative as int, and zero sides give no picture, so both
    // are refused.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) invalidPicture();
    return {static_cast<int>(w), static_cast<int>(h)};
}

// The one place an icon's PNG image is decoded: through the signature table's PNG row, as a
// PNG file of its own would be.
void decodeEmbeddedPng(QByteArrayView png, int margin, Canvas& canvas, PictureMeta& meta) {
    InputFile file(png);
    const InputFamily* family = familyFor(file.head());
    // A PNG signature should lead the table to its png row; any other answer is refused rather
    // than decoded by another family.
    if (!family || std::strcmp(family->name, "png") != 0) invalidPicture();
    family->decode(*family, file, margin, canvas, meta);
}

}  // namespace

void decodeIco(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    const QByteArrayView data = in.all();
    const auto* d = reinterpret_cast<const uchar*>(data.data());
    const qint64 size = data.size();
    if (size < kDirectoryHeaderBytes) invalidPicture();
    const int count = qFromLittleEndian<quint16>(d + 4);
    // count is at most 65535, so this cannot overflow. For example, 3 entries end the directory at
    // 6 + 48 = 54.
    const qint64 directoryEnd = kDirectoryHeaderBytes + kEntryBytes * count;
    if (count == 0 || directoryEnd > size) invalidPicture();

    QByteArrayView best;
    qint64 bestArea = -1;
    for (int i = 0; i < count; ++i) {
        const uchar* e = d + kDirectoryHeaderBytes + kEntryBytes * i;
        const qint64 bytes = qFromLittleEndian<quint32>(e + 8);
        const qint64 offset = qFromLittleEndian<quint32>(e + 12);
        // Both fields are 32-bit values widened to qint64, so their sum cannot overflow. Every
        // entry is checked here, not only the one chosen.
        if (bytes == 0 || offset < directoryEnd || offset + bytes > size) invalidPicture();
        const QByteArrayView entry = data.sliced(offset, bytes);
        // The directory's own sizes stop at 256; the embedded header is the truth.
        const QSize s = isPng(entry) ? pngSize(entry) : iconBitmapSize(entry);
        const qint64 area = qint64(s.width()) * s.height();
        // bestArea starts at -1, so the first entry is always taken and best is set once count >
        // 0. The strict comparison keeps the first of equal areas.
        if (area > bestArea) {
            bestArea = area;
            best = entry;
        }
    }
    // The chosen entry's own signature decides its decoder, not the family that matched the file.
    if (isPng(best))
        decodeEmbeddedPng(best, margin, canvas, meta);
    else
        decodeIconBitmap(best, margin, canvas);
}

}  // namespace penumbrix
