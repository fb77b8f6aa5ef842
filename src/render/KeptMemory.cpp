// SPDX-License-Identifier: MIT
#include "render/KeptMemory.h"

#include "core/AppError.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace penumbrix {

namespace {

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The transparent huge page of x86-64 and most arm64 kernels.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

KeptMemory::~KeptMemory() { release(); }

KeptMemory::KeptMemory(KeptMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

KeptMemory& KeptMemory::operator=(KeptMemory&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void KeptMemory::release() {
    if (!m_data) return;
    if (m_capacity >= kMappedFrom)
        ::munmap(m_data, m_capacity);
    else
        std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
}

uchar* KeptMemory::reserve(std::size_t bytes) {
    if (bytes <= m_capacity) return m_data;
    // The old contents need not survive, so the old block goes first: the address space of
    // both is never held at once.
    release();
    if (bytes < kMappedFrom) {
        m_data = static_cast<uchar*>(std::malloc(bytes));
        if (!m_data) throw AppError(err::kOutOfMemory);
        m_capacity = bytes;
        return m_data;
    }
    const std::size_t page = pageSize();
    if (bytes > SIZE_MAX - page) throw AppError(err::kOutOfMemory);
    const std::size_t mapped = (bytes + page - 1) / page * page;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw AppError(err::kOutOfMemory);
#ifdef MADV_HUGEPAGE
    // A picture-sized block touched through in huge pages costs a 512th of the page faults
    // (each some microseconds in a virtual machine) and far fewer TLB misses when a turned
    // picture is written down its columns. Only advice: where the kernel declines, nothing
    // changes.
    if (mapped >= kHugePage) ::madvise(p, mapped, MADV_HUGEPAGE);
#endif
    m_data = static_cast<uchar*>(p);
    m_capacity = mapped;
    return m_data;
}

void keepFreedCodecMemory() {
#ifdef M_MMAP_THRESHOLD
    // The codecs take their working memory (a progressive JPEG's coefficients run to
    // megabytes) afresh for every file and give it back after. Left to the heap rather than
    // mapped anew, it is reused without the kernel faulting in every page again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

void giveBackFreedMemory() {
#ifdef M_MMAP_THRESHOLD
    // glibc's own default. A worker's heap gives back its free top only when a free finds it
    // above this, and malloc_trim leaves the tops of those heaps alone.
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    malloc_trim(0);
#endif
}

}  // namespace penumbrix
