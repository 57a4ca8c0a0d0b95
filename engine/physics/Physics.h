#pragma once
// Scene queries and global physics settings, on the physics of the current world's scene.
// Results come nearest first; equal distances in collider order (Collider::id).

#include <limits>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace kv {

class Collider;

enum class QueryTriggerInteraction {
    UseGlobal, // as Physics::queriesHitTriggers (true unless changed)
    Ignore,
    Collide,
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // A zero direction, a negative distance or a scene without physics hits nothing.
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::defaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::defaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // One hit per collider.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                                              LayerMask mask = LayerMask::defaultRaycastLayers(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool linecast(const Vec3& start, const Vec3& end, LayerMask mask = LayerMask::defaultRaycastLayers(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                         LayerMask mask = LayerMask::defaultRaycastLayers(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere; colliders the sphere already overlaps at the start are not reported.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask mask = LayerMask::defaultRaycastLayers(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                 float maxDistance = Infinity,
                                                 LayerMask mask = LayerMask::defaultRaycastLayers(),
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in collider order.
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::all(),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool checkSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::all(),
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix of the current world (every pair collides by default). It
    // holds for the world's scenes to come as well.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);
    // Gravity of the current scene's physics, (0, -9.81, 0) by default.
    static Vec3 gravity();
    static void setGravity(const Vec3& g);
};

} // namespace kv
