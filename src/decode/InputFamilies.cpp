// SPDX-License-Identifier: MIT
#include "decode/InputFamilies.h"

#include "decode/BmpDecoder.h"
#include "decode/GifDecoder.h"
#include "decode/HeifDecoder.h"
#include "decode/IcoDecoder.h"
#include "decode/InputFile.h"
#include "decode/JpegDecoder.h"
#include "decode/JxlDecoder.h"
#include "decode/MetafileDecoder.h"
#include "decode/PngDecoder.h"
#include "decode/TiffDecoder.h"
#include "decode/WebpDecoder.h"

#include <QtEndian>

#include <algorithm>
#include <initializer_list>

namespace penumbrix {

namespace {

bool startsWith(QByteArrayView head, std::initializer_list<unsigned char> signature) {
    return head.size() >= static_cast<qsizetype>(signature.size()) &&
           std::equal(signature.begin(), signature.end(),
                      reinterpret_cast<const unsigned char*>(head.data()));
}

bool isBmp(QByteArrayView h) { return startsWith(h, {'B', 'M'}); }
bool isGif(QByteArrayView h) {
    return startsWith(h, {'G', 'I', 'F', '8', '7', 'a'}) ||
           startsWith(h, {'G', 'I', 'F', '8', '9', 'a'});
}
bool isJpeg(QByteArrayView h) { return startsWith(h, {0xFF, 0xD8, 0xFF}); }
bool isPng(QByteArrayView h) {
    return startsWith(h, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
}
bool isIco(QByteArrayView h) { return startsWith(h, {0x00, 0x00, 0x01, 0x00}); }
bool isCur(QByteArrayView h) { return startsWith(h, {0x00, 0x00, 0x02, 0x00}); }
bool isTiff(QByteArrayView h) {
    return startsWith(h, {'I', 'I', 0x2A, 0x00}) || startsWith(h, {'M', 'M', 0x00, 0x2A});
}
bool isWebp(QByteArrayView h) {
    return startsWith(h, {'R', 'I', 'F', 'F'}) && h.size() >= 12 && h.sliced(8, 4) == "WEBP";
}
// A placeable WMF, or a bare WMF header (memory or disk type, 9 words, version 1 or 3).
bool isWmf(QByteArrayView h) {
    if (startsWith(h, {0xD7, 0xCD, 0xC6, 0x9A})) return true;
    return (startsWith(h, {0x01, 0x00, 0x09, 0x00}) || startsWith(h, {0x02, 0x00, 0x09, 0x00})) &&
           h.size() >= 6 && h[4] == 0x00 && (h[5] == 0x01 || h[5] == 0x03);
}
// An EMR_HEADER record with the " EMF" signature at offset 40.
bool isEmf(QByteArrayView h) {
    return startsWith(h, {0x01, 0x00, 0x00, 0x00}) && h.size() >= 44 && h.sliced(40, 4) == " EMF";
}

// An ISO-BMFF file type box first, naming one of `brands` as its major brand or among the
// compatible ones within the signature bytes (never further, so that the answer is the same
// whether a caller passes the head or the whole file).
bool hasBrand(QByteArrayView h, std::initializer_list<const char*> brands) {
    if (h.size() < 16 || h.sliced(4, 4) != "ftyp") return false;
    const quint32 boxSize = qFromBigEndian<quint32>(h.data());
    if (boxSize < 16) return false;
    const qsizetype end = std::min({h.size(), qsizetype(boxSize), InputFile::kSignatureBytes});
    for (const char* brand : brands) {
        if (h.sliced(8, 4) == brand) return true;
        for (qsizetype at = 16; at + 4 <= end; at += 4)
            if (h.sliced(at, 4) == brand) return true;
    }
    return false;
}
// Any AV1 brand makes a file AVIF, whatever else it lists (mif1 is common to both).
bool isAvif(QByteArrayView h) { return hasBrand(h, {"avif", "avis"}); }
bool isHeif(QByteArrayView h) {
    return !isAvif(h) &&
           hasBrand(h, {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"});
}
// A bare codestream, or the container's signature box.
bool isJxl(QByteArrayView h) {
    return startsWith(h, {0xFF, 0x0A}) ||
           startsWith(h, {0x00, 0x00, 0x00, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A});
}

constexpr InputFamily kFamilies[] = {
    {"bmp", isBmp, decodeBmp},      {"gif", isGif, decodeGif},    {"jpeg", isJpeg, decodeJpeg},
    {"png", isPng, decodePng},      {"ico", isIco, decodeIco},    {"cur", isCur, decodeIco},
    {"tiff", isTiff, decodeTiff},   {"webp", isWebp, decodeWebp}, {"wmf", isWmf, decodeMetafile},
    {"emf", isEmf, decodeMetafile}, {"heif", isHeif, decodeHeif}, {"avif", isAvif, decodeHeif},
    {"jxl", isJxl, decodeJxl},
};

}  // namespace

std::span<const InputFamily> inputFamilies() { return kFamilies; }

const InputFamily* familyFor(QByteArrayView head) {
    for (const InputFamily& family : kFamilies)
        if (family.matches(head)) return &family;
    return nullptr;
}

}  // namespace penumbrix
