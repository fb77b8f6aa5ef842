// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace penumbrix {

// Decodes `data` with the decoder of the input family `name` ("bmp", "gif", ...), as if its
// signature had matched, into a canvas kept from one input to the next: once flattening
// transparency onto white, once keeping it. A refusal is an
// expected outcome; anything else a sanitizer or libFuzzer notices is a finding.
int fuzzFamily(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace penumbrix
