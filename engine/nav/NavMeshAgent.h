#pragma once
// An agent that walks its object along the scene's navmesh to a destination. It steps after
// every component's update (Time::deltaTime()). Paths are computed at once, so pathPending is
// always false.
//
// Before each step the agent looks at its transform: if game code moved it (pushed it, or
// teleported it), the agent takes that position, snapped onto the navmesh, and plans again from
// there. With updatePosition false it still plans and steps its own position (nextPosition,
// desiredVelocity, velocity) but leaves the transform alone, for a character controller to
// follow desiredVelocity; once that moves the transform, the agent re-syncs to it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"
#include "engine/nav/NavMesh.h"

namespace kv {

class NavigationWorld;

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;          // m/s along the path
    float angularSpeed = 120.0f; // degrees/s the transform turns toward the direction of travel
    float acceleration = 8.0f;   // m/s^2, speeding up and braking
    float stoppingDistance = 0;  // the agent stops this close to its destination
    bool autoBraking = true;     // brake so as to stop at the destination instead of overshooting
    bool isStopped = false;      // brakes to a halt on its path; clearing it moves on
    bool updatePosition = true;  // write the position to the transform
    bool updateRotation = true;  // turn the transform toward the direction of travel
    float baseOffset = 0;        // height of the transform above the navmesh point
    float radius = 0.5f;
    float height = 2.0f;

    // Plans a path to the navmesh point nearest to `target`. False when the agent or the target
    // is not on (or near) the navmesh; the previous path is then dropped.
    bool setDestination(const Vec3& target);
    // The end of the current path (the target snapped onto the navmesh).
    Vec3 destination() const { return destination_; }
    // Moves the agent (and, with updatePosition, the transform) to the navmesh point nearest to
    // `position`, keeping its destination. False when there is no navmesh there.
    bool warp(const Vec3& position);
    // Drops the path; the agent brakes to a halt.
    void resetPath();

    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    bool isOnNavMesh() const { return placed_; }
    // Along the path from the agent to its end; 0 without a path.
    float remainingDistance() const { return remaining_; }
    // The velocity the agent wants: along the path at its speed, braking toward the end.
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    Vec3 velocity() const { return velocity_; }
    // The agent's own position (transform space: baseOffset included).
    Vec3 nextPosition() const;
    // Moves the agent's own position (snapped onto the navmesh) without touching the transform.
    void setNextPosition(const Vec3& p);
    // The path's corners from the agent's position to the end.
    const std::vector<Vec3>& pathCorners() const { return corners_; }

    void awake() override;

    // One step of `dt` seconds (NavigationWorld calls it after the updates).
    void step(float dt);

private:
    struct Corridor;
    bool ensurePlaced();
    bool placeAt(const Vec3& p);
    bool replan();
    void resyncFromTransform();
    void refreshCorners();
    void writeTransform(float dt);
    NavigationWorld* nav();

    std::unique_ptr<Corridor> corridor_;
    std::shared_ptr<const NavMesh> mesh_;
    bool placed_ = false;
    bool hasPath_ = false;
    bool wantsDestination_ = false;
    bool warnedOffMesh_ = false;
    NavPathStatus pathStatus_ = NavPathStatus::Invalid;
    Vec3 target_{};      // as asked
    Vec3 destination_{}; // on the mesh
    Vec3 position_{};    // on the mesh
    Vec3 velocity_{};
    Vec3 desiredVelocity_{};
    float currentSpeed_ = 0;
    float remaining_ = 0;
    std::vector<Vec3> corners_;
    std::uint64_t syncedVersion_ = 0;
    bool synced_ = false;
};

} // namespace kv
