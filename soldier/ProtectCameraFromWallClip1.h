#pragma once
// Keeps a pivot camera out of walls: after every frame update it casts from the pivot back
// towards the camera and pulls the camera in front of the nearest solid obstacle (quickly),
// letting it out again (slowly) when the way clears. Triggers and the body tagged `dontClipTag`
// (the soldier itself) never count. `MoveForwrad` (bound to the `ScopCameraMove` button)
// toggles this object to the scope position (X, Y, Z); while there, walls are ignored.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"
#include "engine/physics/RaycastHit.h"

namespace kv {

class Button;
class Transform;

class ProtectCameraFromWallClip1 : public Component {
    KV_OPERATIONS(ProtectCameraFromWallClip1)
public:
    struct Ray {
        Vec3 origin;
        Vec3 direction;
    };
    // Orders hits nearest first.
    struct RayHitComparer {
        bool operator()(const RaycastHit& a, const RaycastHit& b) const { return a.distance < b.distance; }
    };

    // Seconds to move in to an obstacle, and to return once it is gone.
    float clipMoveTime = 0.05f;
    float returnTime = 0.4f;
    float sphereCastRadius = 0.1f;
    bool visualiseInEditor = false;
    // The camera never comes nearer the pivot than this.
    float closestDistance = 0.5f;
    std::string dontClipTag = "Player";
    Ref<Transform> m_Cam;
    Ref<Transform> m_Pivot;
    float m_OriginalDist = 0;
    float m_MoveVelocity = 0;
    float m_CurrentDist = 0;
    Ray m_Ray{};
    std::vector<RaycastHit> m_Hits;
    RayHitComparer m_RayHitComparer;
    bool hitSomething = false;
    // Take the pivot from the camera's grandparent instead of its parent.
    bool m_pivot_your_chois = false;
    bool initialIntersect = false;
    Ref<Button> ScopCameraMove;
    // The camera is at the scope position.
    bool scopecamera12 = false;
    // The scope position (this object's local position).
    float X = 0;
    float Y = 0;
    float Z = 0;

    // An obstacle was found in the last pass.
    bool protecting() const { return protecting_; }

    void start() override;
    void lateUpdate() override;

    void MoveForwrad();

private:
    bool blocks(const class Collider* c) const;

    bool protecting_ = false;
    Vec3 unscopedPosition_{};
};

} // namespace kv
