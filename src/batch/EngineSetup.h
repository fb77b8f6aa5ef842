// SPDX-License-Identifier: MIT
#pragma once

namespace penumbrix {

// The process-wide set-up of the whole engine, which each program's main calls once before
// any picture is loaded: the decoders' message routing (installDecodeSetup), codec memory kept
// in the heap (keepFreedCodecMemory), and the soft limit on open files raised to the hard one.
// (The EXIF library silences itself when a block first needs it; see rewriteExifThroughLibrary.)
// Calling it again does nothing.
void installEngineSetup();

}  // namespace penumbrix
