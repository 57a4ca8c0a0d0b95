#pragma once
// The patrol and chase of an enemy soldier. Patrolling, it walks its loop of waypoints; once the
// player's soldier or vehicle enters its detection volume it chases it, until the chased one
// leaves the volume or is gone, and then goes back to its patrol. It steers by turning toward
// its goal and pushing forward each frame, and hands the goal to the path-following agent on
// the same object, which keeps it on the navigation mesh.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

namespace kv {

class Collider;
class GameObject;
class NavMeshAgent;
class Transform;

class ALLL : public Component {
    KV_OPERATIONS(ALLL)
public:
    enum class State { PATROL = 0, CHASE = 1 };

    Ref<NavMeshAgent> _pathAgent;
    // The chased soldier or vehicle.
    Ref<Transform> tr_Car;
    // Turn rate factor per second; forward push in units per second.
    float f_RotSpeed = 1;
    float f_MoveSpeed = 13;
    State state = State::PATROL;
    bool alive = true;
    std::vector<Ref<GameObject>> waypoints;
    int waypointInd = 0;
    // Agent speeds while patrolling and chasing.
    float patrolSpeed = 0.5f;
    float chaseSpeed = 1;
    // A waypoint this close counts as reached.
    int PatroldestinceBetWeenPLAYERandCAR = 3;
    // Inside this distance the chase step stops steering.
    int ChasedestinceBetWeenPLAYERandCAR = 10;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void Patrol();
    void Chase();
    void SetDestination();
    void StopEnemy();
    // The state machine: one step a frame while `alive`.
    Coroutine FSM();

private:
    void steer(const Vec3& p);
    // Back to the patrol: no target, and the agent moves again.
    void resumePatrol();
    bool targetPresent() const;
    GameObject* currentWaypoint();
};

} // namespace kv
