// SPDX-License-Identifier: MIT
#include "FuzzFamily.h"

// Hands each input to the JPEG family's decoder through fuzzFamily.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return penumbrix::fuzzFamily("jpeg", data, size);
}
