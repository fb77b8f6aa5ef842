// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <cstddef>

namespace penumbrix {

// A block of memory that only grows and is kept until destruction, so a worker that handles
// picture after picture pays for taking the memory (and for the kernel's first touch of every
// page) once per run, not once per file. Large blocks come straight from the kernel and go back
// whole, in huge pages where the kernel grants them; small ones from the heap.
//
// Contents: a reserve that needs no growth keeps them; a reserve that grows the block leaves
// them undefined (nothing is copied). A smaller request never shrinks the block.
class KeptMemory {
  public:
    KeptMemory() = default;
    ~KeptMemory();
    KeptMemory(KeptMemory&& other) noexcept;
    KeptMemory& operator=(KeptMemory&& other) noexcept;
    KeptMemory(const KeptMemory&) = delete;
    KeptMemory& operator=(const KeptMemory&) = delete;

    // Holds at least `bytes` from data() on and returns data(). Throws AppError 7 when the block
    // cannot grow; it is then empty (capacity 0).
    uchar* reserve(std::size_t bytes);

    uchar* data() { return m_data; }
    const uchar* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }

    // Blocks from this size on are mapped from the kernel rather than taken from the heap.
    static constexpr std::size_t kMappedFrom = std::size_t(1) << 20;

  private:
    void release();

    uchar* m_data = nullptr;
    std::size_t m_capacity = 0;
};

// With glibc, freed blocks of up to 32 MB stay in the heap for the next file rather than going
// back to the kernel (up to 128 MB of them). Process-wide; installEngineSetup calls it, and a
// run calls it again as it starts.
void keepFreedCodecMemory();

// Undoes keepFreedCodecMemory: what is freed from now on goes back to the kernel, and so does
// the heap's free memory now. A run calls it before its workers end (so that what they free
// as they end shrinks their own heaps) and again once they have ended; a program left idle
// after a run then holds none of the run's working memory.
void giveBackFreedMemory();

}  // namespace penumbrix
