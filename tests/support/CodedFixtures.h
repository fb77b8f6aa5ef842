// SPDX-License-Identifier: MIT
#pragma once

#include "support/FileHelpers.h"

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>

// The HEIF, AVIF and JPEG XL files of tests/data/decode (MakeHeifJxlFixtures.cpp there writes
// them): every one holds the same asymmetric upright picture, losslessly, at some bit depth.
namespace penumbrix::test {

// The bytes of tests/data/decode/`name`; empty when it is missing.
inline QByteArray codedFixture(const char* name) {
    return readAll(QStringLiteral(PENUMBRIX_TEST_DATA_DIR "/decode/") + QLatin1String(name));
}

inline constexpr QSize kCodedSize(12, 8);

// Channel c (0 to 2 colour, 3 alpha) of upright pixel (x, y) at `bits` bits, as the writer
// of the fixtures has it.
inline int codedSample(int x, int y, int c, int bits) {
    const int max = (1 << bits) - 1;
    switch (c) {
        case 0:
            return (x * 5237 + y * 911 + 3) % (max + 1);
        case 1:
            return (y * 7919 + x * 331 + max / 3) % (max + 1);
        case 2:
            return (x * y * 2741 + 17) % (max + 1);
        default:
            return max - (x * 13 + y * 17) * max / 400;
    }
}

// That sample rounded to 8 bits, worked out here apart from the decoders.
inline int codedSample8(int x, int y, int c, int bits) {
    const int max = (1 << bits) - 1;
    return (codedSample(x, y, c, bits) * 255 + max / 2) / max;
}

// The straight colour and alpha of upright pixel (x, y) at 8 bits.
inline QRgb codedColour(int x, int y, int bits, bool alpha) {
    return qRgba(codedSample8(x, y, 0, bits), codedSample8(x, y, 1, bits),
                 codedSample8(x, y, 2, bits), alpha ? codedSample8(x, y, 3, bits) : 255);
}

}  // namespace penumbrix::test
