/*
 * Keeps baked navmeshes in a short list ordered by last store(): a repeated key replaces its entry
 * and moves to the front, the oldest fall off past Capacity, and find() leaves the order alone.
 */
#include "engine/nav/NavMeshCache.h"

namespace kv {

std::shared_ptr<const NavMesh> NavMeshCache::find(std::uint64_t key) const {
    for (const auto& [k, m] : entries_)
        if (k == key) return m;
    return nullptr;
}

void NavMeshCache::store(std::uint64_t key, std::shared_ptr<const NavMesh> mesh) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) {
            entries_.erase(it);
            break;
        }
    entries_.insert(entries_.begin(), {key, std::move(mesh)});
    if (entries_.size() > Capacity) entries_.resize(Capacity);
}

} // namespace kv
