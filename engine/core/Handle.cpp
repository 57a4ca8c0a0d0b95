#include "engine/core/Handle.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace kv {

namespace {

// A free slot holds the next free one; a used one holds a block.
union Slot {
    Slot* next;
    alignas(LifeBlock) unsigned char block[sizeof(LifeBlock)];
};

constexpr std::size_t kSlabSlots = 4096;

// Every slab stays reachable from here for the life of the process (blocks can move between
// threads with their objects, so a thread's slabs are never handed back).
std::mutex g_slabsMutex;
std::vector<std::unique_ptr<Slot[]>>& slabs() {
    static auto* list = new std::vector<std::unique_ptr<Slot[]>>();
    return *list;
}

thread_local Slot* t_free = nullptr;

Slot* newSlab() {
    auto slab = std::make_unique<Slot[]>(kSlabSlots);
    for (std::size_t i = 0; i + 1 < kSlabSlots; ++i) slab[i].next = &slab[i + 1];
    slab[kSlabSlots - 1].next = nullptr;
    Slot* first = slab.get();
    std::lock_guard<std::mutex> lock(g_slabsMutex);
    slabs().push_back(std::move(slab));
    return first;
}

} // namespace

LifeBlock* LifeBlock::make() {
    if (!t_free) t_free = newSlab();
    Slot* s = t_free;
    t_free = s->next;
    return new (s->block) LifeBlock();
}

void LifeBlock::release(LifeBlock* b) {
    Slot* s = reinterpret_cast<Slot*>(b);
    s->next = t_free;
    t_free = s;
}

} // namespace kv
