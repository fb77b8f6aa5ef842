// SPDX-License-Identifier: MIT
#pragma once

namespace penumbrix {

// The process-wide set-up of the whole engine, which each program's main calls once before
// any picture is loaded: the decoders' message routing (installDecodeSetup), a silent EXIF
// library (quietExifLibrary) and codec memory kept in the heap (keepFreedCodecMemory).
// Calling it again does nothing.
void installEngineSetup();

}  // namespace penumbrix
