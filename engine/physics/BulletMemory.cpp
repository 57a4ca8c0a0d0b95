#include "engine/physics/internal/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_POISON(p, n) ((void)(p), (void)(n))
#define KV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kv::detail {

namespace {

// Every block, from a slab or not, follows a header of its own. A slab block's header keeps its
// size class and, while the block waits for reuse, the next waiting header of that class.
struct Header {
    std::uint32_t sizeClass;
    std::uint32_t unused;
    union {
        Header* next; // slab block waiting for reuse
        void* base;   // what malloc returned, for a large block
    };
};
static_assert(sizeof(Header) == 16);

constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = kLargestSlabBlock / kStep; // blocks of 16, 32, ... bytes
constexpr std::uint32_t kLarge = 0xffffffffu;
constexpr std::size_t kSlabBytes = 64 * 1024;

std::size_t blockBytes(std::size_t sizeClass) { return (sizeClass + 1) * kStep; }

thread_local Header* t_waiting[kClasses] = {};
thread_local std::size_t t_waitingCount = 0;

// Slabs are never handed back: a block may be freed by another thread than the one that made
// it, and joins that thread's lists. They stay reachable from here for the life of the process.
std::mutex g_slabsMutex;
std::vector<void*>& slabs() {
    static auto* list = new std::vector<void*>();
    return *list;
}
std::atomic<std::size_t> g_slabBytes{0};

void refill(std::size_t sizeClass) {
    const std::size_t slot = sizeof(Header) + blockBytes(sizeClass);
    const std::size_t count = std::max<std::size_t>(kSlabBytes / slot, 16);
    auto* slab = static_cast<unsigned char*>(std::aligned_alloc(kStep, slot * count));
    if (!slab) throw std::bad_alloc();
    {
        std::lock_guard<std::mutex> lock(g_slabsMutex);
        slabs().push_back(slab);
    }
    g_slabBytes += slot * count;
    // Threaded in address order, so that blocks made one after another lie side by side.
    Header* head = t_waiting[sizeClass];
    for (std::size_t i = count; i-- > 0;) {
        auto* h = reinterpret_cast<Header*>(slab + i * slot);
        h->sizeClass = static_cast<std::uint32_t>(sizeClass);
        h->unused = 0;
        h->next = head;
        KV_POISON(h + 1, blockBytes(sizeClass));
        head = h;
    }
    t_waiting[sizeClass] = head;
    t_waitingCount += count;
}

void* allocateLarge(std::size_t size, std::size_t alignment) {
    void* base = std::malloc(size + alignment + sizeof(Header));
    if (!base) throw std::bad_alloc();
    auto at = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
    at = (at + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    auto* h = reinterpret_cast<Header*>(at) - 1;
    h->sizeClass = kLarge;
    h->unused = 0;
    h->base = base;
    return reinterpret_cast<void*>(at);
}

void* allocateForBullet(std::size_t size, int alignment) { return bulletAllocate(size, alignment); }
void freeForBullet(void* block) { bulletFree(block); }

} // namespace

void* bulletAllocate(std::size_t size, int alignment) {
    const std::size_t align = std::max<std::size_t>(kStep, alignment > 0 ? static_cast<std::size_t>(alignment) : kStep);
    if (size > kLargestSlabBlock || align > kStep) return allocateLarge(size, align);
    const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kStep;
    if (!t_waiting[sizeClass]) refill(sizeClass);
    Header* h = t_waiting[sizeClass];
    t_waiting[sizeClass] = h->next;
    --t_waitingCount;
    KV_UNPOISON(h + 1, blockBytes(sizeClass));
    return h + 1;
}

void bulletFree(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->sizeClass == kLarge) {
        std::free(h->base);
        return;
    }
    const std::size_t sizeClass = h->sizeClass;
    KV_POISON(block, blockBytes(sizeClass));
    h->next = t_waiting[sizeClass];
    t_waiting[sizeClass] = h;
    ++t_waitingCount;
}

void installBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&allocateForBullet, &freeForBullet);
        return true;
    }();
    (void)installed;
}

std::size_t bulletFreeBlocks() { return t_waitingCount; }
std::size_t bulletSlabBytes() { return g_slabBytes.load(); }

} // namespace kv::detail
