// SPDX-License-Identifier: MIT
#pragma once

#include "render/Pixels.h"

class QIODevice;

namespace penumbrix {

// Writes `image` to `sink` as a 24-bit Windows bitmap, bottom-up, channel
// values exact, in writes of about a megabyte. Returns false when the sink refuses a write;
// throws AppError 7 when the memory for its buffer cannot be had.
bool writeBmp(ConstPixels image, QIODevice& sink);

}  // namespace penumbrix
