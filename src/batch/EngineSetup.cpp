// SPDX-License-Identifier: MIT
#include "batch/EngineSetup.h"

#include "decode/DecodeSetup.h"
#include "metadata/ExifRewrite.h"
#include "render/KeptMemory.h"

#include <mutex>

namespace penumbrix {

void installEngineSetup() {
    static std::once_flag once;
    std::call_once(once, [] {
        installDecodeSetup();
        quietExifLibrary();
        keepFreedCodecMemory();
    });
}

}  // namespace penumbrix
