/*
 * Owns a scene's navmesh and drives its agents. sharedNavMesh() gathers the triangles, hashes them
 * with the settings and takes a matching bake from the world's cache, or bakes and stores a new
 * one, then holds it until rebake(). Agents fetch the mesh through it on every step, so a rebake
 * reaches them there.
 */
#include "engine/nav/NavigationWorld.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/StaticGeometry.h"

namespace kv {

namespace {

// FNV-1a over the bake's whole input.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v) { bytes(&v, sizeof(T)); }
};

std::uint64_t bakeKey(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, const NavMeshBuildSettings& s) {
    Hasher h;
    // The counts go in before the data, so where the vertices end and the triangles begin is part
    // of the key.
    h.value(vertices.size());
    for (const Vec3& v : vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    h.value(triangles.size());
    if (!triangles.empty()) h.bytes(triangles.data(), triangles.size() * sizeof(int));
    // A setting that affects the bake has to be added here too, or the cache would return a mesh
    // baked with another value.
    h.value(s.agentRadius);
    h.value(s.agentHeight);
    h.value(s.maxClimb);
    h.value(s.maxSlope);
    h.value(s.cellSize);
    h.value(s.cellHeight);
    h.value(s.tileCells);
    h.value(s.maxCells);
    h.value(s.minRegionArea);
    return h.h;
}

} // namespace

NavigationWorld::NavigationWorld(Scene& scene) : scene_(&scene) {}
NavigationWorld::~NavigationWorld() = default;

std::shared_ptr<const NavMesh> NavigationWorld::sharedNavMesh() {
    if (mesh_) return mesh_;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    if (source_) source_(*scene_, vertices, triangles);
    else collectStaticGeometry(*scene_, vertices, triangles);

    NavMeshCache& cache = scene_->world().system<NavMeshCache>();
    const std::uint64_t key = bakeKey(vertices, triangles, settings);
    mesh_ = cache.find(key);
    if (mesh_) return mesh_;
    auto mesh = std::make_shared<NavMesh>();
    // A failed bake is kept and cached like a good one, so callers get a non-null mesh and the
    // warning is not repeated on each call.
    if (!mesh->bake(vertices, triangles, settings))
        Log::warning("Navigation: scene \"" + scene_->name() + "\" has no walkable static geometry; agents will not move");
    ++cache.bakes;
    cache.store(key, mesh);
    mesh_ = std::move(mesh);
    return mesh_;
}

// Agents keep the old mesh alive through their own pointer until they fetch the new one.
void NavigationWorld::rebake() { mesh_.reset(); }

void NavigationWorld::addAgent(NavMeshAgent& agent) {
    for (const auto& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(&agent);
}

void NavigationWorld::afterUpdate() {
    if (agents_.empty()) return;
    const float dt = Time::deltaTime();
    bool stale = false;
    // An agent added during this pass steps from the next frame on.
    const std::size_t n = agents_.size();
    // Goes by index because a step that registers an agent can reallocate agents_.
    for (std::size_t i = 0; i < n; ++i) {
        NavMeshAgent* a = agents_[i].get();
        if (!a) {
            stale = true;
            continue;
        }
        if (a->isActiveAndEnabled() && !a->isDestroyed()) a->step(dt);
    }
    if (stale) agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& r) { return !r; }), agents_.end());
}

} // namespace kv
