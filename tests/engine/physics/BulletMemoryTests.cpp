#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/physics/internal/BulletMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace kv::detail {
namespace {

bool alignedTo(const void* p, std::size_t a) { return reinterpret_cast<std::uintptr_t>(p) % a == 0; }

// Every size, slab or large, comes back aligned as asked and whole (ASan sees a short block).
TEST(BulletMemory, BlocksAreAlignedAndWhole) {
    for (int align : {0, 4, 16, 32, 64, 128})
        for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{17}, kLargestSlabBlock,
                                 kLargestSlabBlock + 1, std::size_t{5000}}) {
            void* p = bulletAllocate(size, align);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(alignedTo(p, align > 16 ? static_cast<std::size_t>(align) : 16)) << size << " at " << align;
            std::memset(p, 0xab, size);
            bulletFree(p);
        }
}

// Bullet's own allocations come here: a block it frees waits on this thread for reuse.
TEST(BulletMemory, BulletAllocatesThroughIt) {
    installBulletMemory();
    void* p = btAlignedAlloc(40, 16);
    const std::size_t waiting = bulletFreeBlocks();
    btAlignedFree(p);
    EXPECT_EQ(bulletFreeBlocks(), waiting + 1);
}

// A scene that loads and unloads again and again reuses its blocks instead of making slabs.
TEST(BulletMemory, FreedBlocksAreReused) {
    std::vector<void*> blocks(5000);
    auto round = [&] {
        for (void*& b : blocks) b = bulletAllocate(64, 16);
        for (void* b : blocks) bulletFree(b);
    };
    round();
    const std::size_t made = bulletSlabBytes();
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(bulletSlabBytes(), made);
}

// A block freed on another thread than its maker's serves that thread next, whole.
TEST(BulletMemory, ABlockFreedOnAnotherThreadServesThatThread) {
    std::vector<void*> blocks(2000);
    for (void*& b : blocks) b = bulletAllocate(200, 16);
    std::size_t madeThere = 0;
    std::thread other([&] {
        for (void* b : blocks) bulletFree(b);
        const std::size_t before = bulletSlabBytes();
        for (void*& b : blocks) {
            b = bulletAllocate(200, 16);
            std::memset(b, 0x5a, 200);
        }
        madeThere = bulletSlabBytes() - before;
        for (void* b : blocks) bulletFree(b);
    });
    other.join();
    EXPECT_EQ(madeThere, 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// A freed block reads as freed to ASan until it is handed out again.
TEST(BulletMemory, AFreedBlockIsPoisonedUntilReused) {
    auto* p = static_cast<unsigned char*>(bulletAllocate(96, 16));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 95));
    bulletFree(p);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 95));
    auto* q = static_cast<unsigned char*>(bulletAllocate(96, 16));
    ASSERT_EQ(q, p);
    EXPECT_FALSE(__asan_address_is_poisoned(q + 95));
    bulletFree(q);
}
#endif

} // namespace
} // namespace kv::detail
