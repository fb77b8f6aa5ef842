// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace penumbrix {

// Fills `out` (width bytes) with the alpha of row `y`.
using AlphaRowSource = std::function<void(int y, uchar* out)>;

// The data of a WebP ALPH chunk holding the width x height alpha plane that `rowOf` gives,
// compressed losslessly (a VP8L stream without header, under the filter that makes it
// smallest). Asks for the rows top to bottom, twice, and holds only a few of them at once, so
// its memory does not grow with the height. Throws AppError 7 when memory runs out.
QByteArray encodeAlphaPlane(int width, int height, const AlphaRowSource& rowOf);

}  // namespace penumbrix
