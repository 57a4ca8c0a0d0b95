#include "ai/AI_Enemy_Car.h"

#include <cmath>
#include <vector>

#include "ai/EnemyAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/AICarController.h"

namespace kv {

namespace {
// A heading jump this large (degrees) in one step is the 0/360 wrap, not a turn.
constexpr float kWrapJump = 10;
} // namespace

void AI_Enemy_Car::start() {
    for (std::size_t i = 0; i < 4; ++i)
        if (GameObject* mesh = m_WheelMeshes[i].get()) m_WheelMeshLocalRotations[i] = mesh->transform().localRotation();
    if (WheelCollider* first = m_WheelPhysics[0].get())
        if (Rigidbody* attached = first->attachedRigidbody()) attached->setCenterOfMass(m_CentreOfMassOffset);
    m_Body = getComponent<Rigidbody>();
    if (Rigidbody* body = m_Body.get(); body && !ai::runsEnemy(*this)) body->setKinematic(true);
    // Enemy vehicles share one loop: each joins it at the waypoint nearest to where it comes in,
    // a drawn one of those equally near, so two that come in together do not drive side by side.
    if (auto* driver = getComponent<AICarController>(); driver && ai::runsEnemy(*this)) {
        std::vector<int> nearest;
        float best = 0;
        const Vec3 at = transform().position();
        for (std::size_t i = 0; i < driver->waypoints.size(); ++i) {
            const Transform* w = driver->waypoints[i].get();
            if (!w) continue;
            const float d = std::round(Vec3::distance(at, w->position()));
            if (nearest.empty() || d < best) nearest.clear(), best = d;
            if (d == best) nearest.push_back(static_cast<int>(i));
        }
        if (!nearest.empty())
            driver->currentWaypoint = nearest[static_cast<std::size_t>(Random::range(0, static_cast<int>(nearest.size())))];
    }
}

void AI_Enemy_Car::fixedUpdate() {
    for (std::size_t i = 0; i < 4; ++i) {
        WheelCollider* wheel = m_WheelPhysics[i].get();
        GameObject* mesh = m_WheelMeshes[i].get();
        if (!wheel || !mesh) continue;
        Vec3 p;
        Quat q;
        wheel->getWorldPose(p, q);
        mesh->transform().setPositionAndRotation(p, q);
    }
    const float heading = transform().eulerAngles().y;
    Rigidbody* body = m_Body.get();
    if (body && headingKnown_ && !body->isKinematic() && std::fabs(m_OldRotation - heading) < kWrapJump) {
        const float turn = (heading - m_OldRotation) * m_SteerHelper;
        body->setVelocity(Quat::angleAxis(turn, Vec3::up()) * body->velocity());
    }
    m_OldRotation = heading;
    headingKnown_ = true;
}

} // namespace kv
