// SPDX-License-Identifier: MIT
#include "render/KeptMemory.h"

#include "core/AppError.h"
#include "render/Canvas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace penumbrix {
namespace {

// True when each of the first `bytes` bytes equals `value`; with `bytes` 0 it is true at once, so
// callers must pass the length they mean to check.
bool holds(const uchar* p, std::size_t bytes, uchar value) {
    for (std::size_t i = 0; i < bytes; ++i)
        if (p[i] != value) return false;
    return true;
}

TEST(KeptMemory, GrowsOnDemandAndKeepsBlockAndContentsForSmallerRequests) {
    // One size from the heap, one mapped from the kernel, each grown into the other's range.
    const std::size_t big = KeptMemory::kMappedFrom + 12345;
    // Each case gives the first request, one no larger than it, and one larger, so a single loop
    // checks both keeping and growing.
    struct Case {
        const char* name;
        std::size_t first, smaller, larger;
    };
    for (const Case& c : {Case{"heap", 1000, 10, 4096}, Case{"heap to mapped", 4096, 1, big},
                          Case{"mapped", big, 4096, 3 * big}}) {
        SCOPED_TRACE(c.name);
        KeptMemory m;
        // A KeptMemory that has never reserved holds nothing: capacity zero and a null data
        // pointer.
        EXPECT_EQ(m.capacity(), 0u);
        EXPECT_EQ(m.data(), nullptr);
        uchar* p = m.reserve(c.first);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, m.data());
        // Capacity may be rounded up above the request, so only a lower bound is checked; `held`
        // records the rounded value for the exact comparison below.
        EXPECT_GE(m.capacity(), c.first);
        // The 0xA5 fill is what later shows whether a smaller reserve cleared or moved the block.
        std::memset(p, 0xA5, c.first);
        const std::size_t held = m.capacity();

        // Asking for less (or as much) neither moves, shrinks nor clears the block.
        EXPECT_EQ(m.reserve(c.smaller), p);
        // Even a request of zero bytes returns the held block, not null.
        EXPECT_EQ(m.reserve(0), p);
        EXPECT_EQ(m.reserve(c.first), p);
        EXPECT_EQ(m.capacity(), held);
        EXPECT_TRUE(holds(p, c.first, 0xA5));

        // Growing gives a block of the new size, writable to its last byte.
        uchar* q = m.reserve(c.larger);
        ASSERT_NE(q, nullptr);
        EXPECT_GE(m.capacity(), c.larger);
        // Writing the whole capacity, not just `c.larger`, checks that any rounded-up tail is
        // writable too.
        std::memset(q, 0x5A, m.capacity());
        // After growing, a smaller request again hands back the new block with its 0x5A contents
        // untouched.
        EXPECT_EQ(m.reserve(c.first), q);
        EXPECT_TRUE(holds(q, m.capacity(), 0x5A));
    }
}

TEST(KeptMemory, MappedBlocksArePageAligned) {
    KeptMemory m;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // One byte past `kMappedFrom`; both the block's address and its capacity must be whole
    // multiples of the page size.
    m.reserve(KeptMemory::kMappedFrom + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m.data()) % page, 0u);
    EXPECT_EQ(m.capacity() % page, 0u);
}

TEST(KeptMemory, ImpossibleSizeIsOutOfMemoryAndLeavesItEmpty) {
    // Rounding `SIZE_MAX - 1` or `SIZE_MAX` up to any larger multiple would wrap past zero, so
    // these cases check that the size is refused rather than turned into a tiny block.
    for (const std::size_t bytes : {std::size_t(1) << 62, SIZE_MAX - 1, SIZE_MAX}) {
        KeptMemory m;
        // A block is held first, so the failed reserve must also give it up: capacity 0 and data
        // null afterwards.
        m.reserve(4096);
        try {
            m.reserve(bytes);
            FAIL() << "no error for " << bytes;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::kOutOfMemory);
        }
        EXPECT_EQ(m.capacity(), 0u);
        EXPECT_EQ(m.data(), nullptr);
        // Still usable afterwards.
        EXPECT_NE(m.reserve(100), nullptr);
    }
}

TEST(KeptMemory, MovingHandsTheBlockOver) {
    KeptMemory a;
    uchar* p = a.reserve(KeptMemory::kMappedFrom);
    p[0] = 7;
    KeptMemory b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(b.data(), p);
    KeptMemory c;
    // `c` holds a block of its own before the move assignment, which replaces it with `b`'s.
    c.reserve(10);
    c = std::move(b);
    EXPECT_EQ(c.data(), p);
    // The byte written through `p` survives both moves, so the block itself is handed over, not
    // copied.
    EXPECT_EQ(c.data()[0], 7);
    EXPECT_EQ(b.data(), nullptr);
}

TEST(Canvas, KeepsItsMemoryWhilePicturesFitAndGrowsForALargerOne) {
    Canvas canvas;
    // Judging by the checks, the second argument is added to both sides: 640 + 10 = 650 columns
    // and 480 + 10 = 490 rows.
    canvas.reset(QSize(640, 480), 10);
    const uchar* first = canvas.bits();
    const std::size_t held = canvas.capacity();
    EXPECT_GE(held, std::size_t(canvas.stride()) * 490);
    EXPECT_EQ(canvas.stride() % 4, 0);

    // 17 by 9 plus 3 fits in the block already held, so the same pointer and capacity come back.
    canvas.reset(QSize(17, 9), 3);
    EXPECT_EQ(canvas.bits(), first);
    EXPECT_EQ(canvas.capacity(), held);
    // 17 + 3 = 20 by 9 + 3 = 12; the stride 60 is 20 × 3 bytes, already a multiple of 4.
    EXPECT_EQ(canvas.size(), QSize(20, 12));
    EXPECT_EQ(canvas.stride(), 60);

    // 1010 by 810 needs more than the 640 by 480 block held, so the surface grows.
    canvas.reset(QSize(1000, 800), 10);
    EXPECT_GE(canvas.capacity(), std::size_t(canvas.stride()) * 810);
    canvas.fillWhite();
    EXPECT_TRUE(holds(canvas.bits(), std::size_t(canvas.stride()) * 810, 0xFF));

    // The scratch block is separate from the surface and kept alike.
    uchar* scratch = canvas.scratch().reserve(5000);
    EXPECT_NE(scratch, canvas.bits());
    EXPECT_EQ(canvas.scratch().reserve(100), scratch);
}

TEST(Canvas, OutOfMemoryLeavesANullCanvas) {
    Canvas canvas;
    canvas.reset(QSize(8, 8), 2);
    try {
        // The impossible size must throw kOutOfMemory and leave both the canvas and its view null.
        canvas.reserve(std::size_t(1) << 62);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kOutOfMemory);
    }
    EXPECT_TRUE(canvas.isNull());
    EXPECT_TRUE(canvas.view().isNull());
}

}  // namespace
}  // namespace penumbrix
