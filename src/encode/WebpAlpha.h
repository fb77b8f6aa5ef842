// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace penumbrix {

// Fills `out` (width bytes) with the alpha of row `y`.
using AlphaRowSource = std::function<void(int y, uchar* out)>;

// The data of a WebP ALPH chunk holding the width x height alpha plane that `rowOf` gives,
// compressed losslessly (a VP8L stream without header, under the filter that makes it
// smallest). Asks for the rows top to bottom, twice, and holds only a few of them at once, so
// its memory does not grow with the height. Throws AppError 7 when memory runs out.
QByteArray encodeAlphaPlane(int width, int height, const AlphaRowSource& rowOf);

// The code lengths of a Huffman code for symbols used `counts` times, none longer than `limit`
// (at least log2 of the symbols used): 0 for an unused symbol, 1 for a lone used one. With two
// or more used the code is complete, as the decoder requires.
std::vector<std::uint8_t> huffmanLengths(std::span<const std::uint64_t> counts, int limit);

}  // namespace penumbrix
