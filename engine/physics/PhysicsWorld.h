#pragma once
// The physics of one scene, created on first use (scene.system<PhysicsWorld>()). Each fixed step
// of the frame loop, after every fixedUpdate: transforms moved by game code are picked up, wheels
// push their bodies, the world steps, body poses go back to their transforms, and trigger and
// collision callbacks run (enter, stay, exit, by diffing the overlapping pairs of this step with
// those of the last).
//
// Overlaps are found from the poses the step starts with: whatever game code placed before it
// and where the last step's motion left the bodies. All trigger callbacks of a step come before
// its collision callbacks, pairs in collider order (Collider::id). A pair whose collider leaves
// the world (disabled, deactivated, removed) vanishes without an exit.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/core/Vec3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace kv {

class Collider;
class Scene;

namespace detail {
struct WorldImpl;
struct WorldAccess;
}

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // Before navigation and other scene systems.
    int order() const override { return -100; }
    void fixedStep(float dt) override;
    // The whole world is let go at once; the colliders and bodies then leave it for free.
    void sceneEnding() override;

    Scene& scene() const { return *scene_; }
    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    // Fixed steps run so far.
    std::uint64_t stepCount() const;
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    // A hash of every body's pose and velocity and every character controller's position, for
    // determinism checks.
    std::uint64_t stateHash() const;

    // The queries behind Physics:: (see there).
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                       QueryTriggerInteraction triggers);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                    LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> sphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                          LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers);

private:
    friend struct detail::WorldAccess;

    Scene* scene_;
    std::unique_ptr<detail::WorldImpl> impl_;
};

} // namespace kv
