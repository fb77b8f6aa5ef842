// SPDX-License-Identifier: MIT
#include "metadata/JpegMetadata.h"

#include <algorithm>
#include <cstring>

namespace penumbrix {

namespace {

constexpr char kExifId[] = "Exif\0";      // with the literal's own NUL: six bytes
constexpr char kIccId[] = "ICC_PROFILE";  // with the literal's own NUL: twelve bytes

// Writes 0xFF, the marker and a big-endian 16-bit length of `payload` + 2, so `payload` must stay
// at most 65533. A Kept EXIF block of kMaxExifBytes gives 6 + 65527 = 65533, a length of exactly
// 65535.
void appendMarker(QByteArray& out, unsigned char marker, qsizetype payload) {
    const qsizetype length = payload + 2;  // the length counts its own two bytes
    const char head[] = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                         static_cast<char>(length & 0xFF)};
    out.append(head, sizeof head);
}

// Compares exactly four bytes from `at`; the caller must first make sure `at` + 4 is within
// `bytes`, as iccFateFor does with its 128-byte header check.
bool tagIs(QByteArrayView bytes, qsizetype at, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

IccFate iccFateFor(QByteArrayView icc) {
    if (icc.isEmpty()) return IccFate::None;
    // The header: device class at 12, data colour space at 16, "acsp" at 36.
    if (icc.size() < 128 || !tagIs(icc, 36, "acsp") || !tagIs(icc, 16, "RGB "))
        return IccFate::NotRgb;
    if (!tagIs(icc, 12, "mntr") && !tagIs(icc, 12, "scnr") && !tagIs(icc, 12, "prtr") &&
        !tagIs(icc, 12, "spac"))
        return IccFate::NotRgb;
    // Each APP2 segment carries one chunk numbered in a single byte, so at most 255 chunks of
    // kIccChunkBytes fit.
    if (icc.size() > kIccChunkBytes * kMaxIccChunks) return IccFate::TooLarge;
    return IccFate::Embedded;
}

JpegMetadata jpegMetadata(const PictureMeta& meta, QSize outputSize) {
    JpegMetadata out;
    const RewrittenExif exif = rewriteExifForOutput(meta.exif, outputSize);
    out.exif = exif.fate;
    out.icc = iccFateFor(meta.iccProfile);

    const QByteArrayView icc = meta.iccProfile;
    // Rounds up. A 70000-byte profile needs (70000 + 65518) / 65519 = 2 chunks; a profile that is
    // not Embedded gets none.
    const qsizetype chunks =
        out.icc == IccFate::Embedded ? (icc.size() + kIccChunkBytes - 1) / kIccChunkBytes : 0;
    // Each ICC segment adds 4 marker bytes and 14 identifier bytes; the EXIF segment adds 4 plus
    // its six-byte "Exif\0\0".
    qsizetype total = chunks * (4 + 14) + icc.size() * (chunks > 0);
    if (exif.fate == ExifFate::Kept) total += 4 + 6 + exif.tiff.size();
    out.segments.reserve(total);

    if (exif.fate == ExifFate::Kept) {
        appendMarker(out.segments, 0xE1, 6 + exif.tiff.size());
        out.segments.append(kExifId, 6);
        out.segments.append(exif.tiff);
    }
    for (qsizetype i = 0; i < chunks; ++i) {
        // Every chunk but the last is full. 70000 bytes split as 65519 then 4481.
        const QByteArrayView part =
            icc.sliced(i * kIccChunkBytes)
                .first(std::min(kIccChunkBytes, icc.size() - i * kIccChunkBytes));
        appendMarker(out.segments, 0xE2, 14 + part.size());
        out.segments.append(kIccId, 12);
        out.segments.append(static_cast<char>(i + 1));  // numbered from 1
        out.segments.append(static_cast<char>(chunks));
        out.segments.append(part.data(), part.size());
    }
    return out;
}

}  // namespace penumbrix
