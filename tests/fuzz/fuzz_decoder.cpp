// SPDX-License-Identifier: MIT
// libFuzzer harness of one picture family's decoder (PENUMBRIX_FUZZ_FAMILY: "png", "tiff",
// "webp", "heif", "avif", "jxl"): each input goes through the loader as a file would, with the
// canvas and buffers kept from one input to the next as a worker keeps them. Inputs of another
// family are rejected, so the corpus stays on the decoder under test.
#include "core/AppError.h"
#include "decode/DecodeSetup.h"
#include "decode/ImageLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    penumbrix::installDecodeSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    if (penumbrix::detectImageFormat(bytes) != PENUMBRIX_FUZZ_FAMILY) return -1;
    static penumbrix::ImageLoader loader;
    // Flattened onto white and with transparency kept: each writes its own way.
    for (const bool keepAlpha : {false, true}) {
        loader.canvas().setKeepsAlpha(keepAlpha);
        try {
            loader.decode(bytes, 14);
        } catch (const penumbrix::AppError&) {
            // Refusing is a fine answer; crashing, hanging or running out of memory is not.
        }
    }
    return 0;
}
