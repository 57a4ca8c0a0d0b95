#pragma once
// The navmesh bakes of one world (world.system<NavMeshCache>()), keyed by a hash of their
// input, so a scene loaded again with the same static geometry reuses its bake.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/nav/NavMesh.h"

namespace kv {

class World;

// The bakes of one world, keyed by their input, most recent first.
class NavMeshCache : public Subsystem {
public:
    explicit NavMeshCache(World&) {}
    static constexpr std::size_t Capacity = 4;
    std::shared_ptr<const NavMesh> find(std::uint64_t key) const;
    void store(std::uint64_t key, std::shared_ptr<const NavMesh> mesh);
    std::size_t size() const { return entries_.size(); }
    // Bakes done through this cache (misses), for tests and tools.
    int bakes = 0;

private:
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const NavMesh>>> entries_;
};

} // namespace kv
