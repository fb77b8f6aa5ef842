// SPDX-License-Identifier: MIT
#include "batch/EngineSetup.h"

#include "decode/DecodeSetup.h"
#include "render/KeptMemory.h"

#include <sys/resource.h>

#include <mutex>

namespace penumbrix {

namespace {

// A run keeps an output open per row in flight; the soft limit on open files (often 1,024)
// is only a default, and long-running programs take what the hard limit allows.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

void installEngineSetup() {
    static std::once_flag once;
    std::call_once(once, [] {
        installDecodeSetup();
        keepFreedCodecMemory();
        raiseOpenFileLimit();
    });
}

}  // namespace penumbrix
