// SPDX-License-Identifier: MIT
// Preloaded (LD_PRELOAD) into the programs that scripts/test-tsan.sh runs under ThreadSanitizer.
//
// Qt starts a child process (the metafile helper) with clone(CLONE_VM | CLONE_VFORK): until it
// calls exec, the child shares the parent's memory. ThreadSanitizer takes the child of a clone
// for a forked one and resets its bookkeeping there, which with CLONE_VM is the parent's own,
// so the parent loses track of its threads' synchronisation and reports races that are not
// there. Without CLONE_VM the child works on a copy, as after fork(); the parent still waits
// for the exec (CLONE_VFORK) and Qt still learns of a failed exec through its pipe.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using Clone = int (*)(int (*)(void*), void*, int, void*, ...);

// The child's stack. Qt's own is a 4 KB array in the parent's frame; the sanitizer's set-up of
// a forked child needs more. Each child gets its copy of this, so children started at once
// from several threads never share it, and the parent never touches it.
alignas(64) char g_childStack[256 * 1024];

}  // namespace

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept {
    va_list rest;
    va_start(rest, arg);
    auto* parentTid = va_arg(rest, pid_t*);
    auto* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD) && stack) {
        flags &= ~CLONE_VM;
        stack = g_childStack + sizeof g_childStack;
    }
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
