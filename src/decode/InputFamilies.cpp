// SPDX-License-Identifier: MIT
#include "decode/InputFamilies.h"

#include "decode/BmpDecoder.h"
#include "decode/GifDecoder.h"
#include "decode/IcoDecoder.h"
#include "decode/JpegDecoder.h"
#include "decode/MetafileDecoder.h"
#include "decode/PngDecoder.h"
#include "decode/TiffDecoder.h"
#include "decode/WebpDecoder.h"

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

constexpr InputFamily kFamilies[] = {
    {"bmp", isBmp, decodeBmp},      {"gif", isGif, decodeGif},    {"jpeg", isJpeg, decodeJpeg},
    {"png", isPng, decodePng},      {"ico", isIco, decodeIco},    {"cur", isCur, decodeIco},
    {"tiff", isTiff, decodeTiff},   {"webp", isWebp, decodeWebp}, {"wmf", isWmf, decodeMetafile},
    {"emf", isEmf, decodeMetafile},
};

}  // namespace

std::span<const InputFamily> inputFamilies() { return kFamilies; }

const InputFamily* familyFor(QByteArrayView head) {
    for (const InputFamily& family : kFamilies)
        if (family.matches(head)) return &family;
    return nullptr;
}

}  // namespace penumbrix
