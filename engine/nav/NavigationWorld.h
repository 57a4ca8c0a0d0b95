#pragma once
// Navigation of one scene (scene.system<NavigationWorld>()): the navmesh, baked from the
// scene's static colliders the first time something needs it after the scene loaded, and the
// agents, which move after every component's update.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Vec3.h"
#include "engine/nav/NavMesh.h"

namespace kv {

class NavMeshAgent;
class Scene;

// Where a bake takes its triangles from; the default is the scene's static colliders.
using NavGeometrySource = std::function<void(Scene&, std::vector<Vec3>& vertices, std::vector<int>& triangles)>;

class NavigationWorld : public Subsystem {
public:
    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;

    // After physics.
    int order() const override { return 100; }
    void afterUpdate() override;

    Scene& scene() const { return *scene_; }

    // The scene's navmesh, baked on first use. A world keeps recent bakes in memory, so loading
    // a scene with the same static geometry again does not bake again.
    const NavMesh& navMesh() { return *sharedNavMesh(); }
    std::shared_ptr<const NavMesh> sharedNavMesh();
    bool baked() const { return mesh_ != nullptr; }
    // Settings of the next bake (before the first use, or before rebake()).
    NavMeshBuildSettings settings;
    void setGeometrySource(NavGeometrySource source) { source_ = std::move(source); }
    // Forgets the navmesh; the next use bakes it again.
    void rebake();

    // Shorthands on the navmesh.
    std::optional<Vec3> samplePosition(const Vec3& p, const Vec3& halfExtents = {2, 4, 2}) { return navMesh().samplePosition(p, halfExtents); }
    NavPath calculatePath(const Vec3& from, const Vec3& to) { return navMesh().calculatePath(from, to); }

    // Agents register when they wake; they step in registration order.
    void addAgent(NavMeshAgent& agent);

private:
    Scene* scene_;
    NavGeometrySource source_;
    std::shared_ptr<const NavMesh> mesh_;
    std::vector<Ref<NavMeshAgent>> agents_;
};

} // namespace kv
