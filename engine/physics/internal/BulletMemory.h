#pragma once
// Where Bullet's memory comes from. A scene has a handful of small Bullet objects for each piece
// of scenery (its shape, broadphase handle and tree nodes), made one after another as the scene
// loads and freed together when it goes. Blocks up to kLargestSlabBlock bytes therefore come
// from slabs of one block size each, kept by the thread that frees them: freeing one is a push
// onto a list, the blocks of a scene lie side by side, and nothing is merged or sorted behind
// it. Larger blocks go to malloc.
//
// Installed for the whole process before the first physics world is made; everything Bullet
// allocates after that is freed here too.

#include <cstddef>

namespace kv::detail {

inline constexpr std::size_t kLargestSlabBlock = 1024;

void* bulletAllocate(std::size_t size, int alignment);
void bulletFree(void* block);

// Points Bullet at the two above (once; later calls do nothing).
void installBulletMemory();

// Slab blocks of the calling thread waiting for reuse, and slab bytes made by all threads (for
// tests).
std::size_t bulletFreeBlocks();
std::size_t bulletSlabBytes();

} // namespace kv::detail
