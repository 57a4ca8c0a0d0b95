/*
 * Moves a vehicle by wheel colliders that it builds itself from the wheel meshes. start fills two
 * maps from mesh to collider, fixedUpdate feeds the input axes into the colliders, and update
 * reads steering angle and speed back from them to pose the meshes. The maps are the link between
 * the steps, so a mesh added to the lists after start has no collider and is skipped.
 */
#include "vehicles/MoveWheels.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"
#include "engine/physics/WheelCollider.h"

namespace kv {

namespace {

void makeColliders(const std::vector<Ref<Transform>>& meshes, std::map<Transform*, Ref<WheelCollider>>& out) {
    for (const Ref<Transform>& m : meshes) {
        Transform* mesh = m.get();
        if (!mesh) continue;
        // The collider becomes a sibling of the mesh, not its child, so turning the mesh in update
        // does not turn the collider.
        GameObject& o = mesh->gameObject().scene().createObject(
            mesh->gameObject().name() + names::object::ColliderSuffix, mesh->parent());
        o.transform().setPositionAndRotation(mesh->position(), mesh->rotation());
        auto* wc = o.addComponent<WheelCollider>();
        // A wheel mesh is a unit primitive scaled to the wheel: its height is its scale.
        wc->setRadius(mesh->lossyScale().y * 0.5f);
        out[mesh] = wc;
    }
}

} // namespace

void MoveWheels::start() {
    makeColliders(WheelsThatSteer, _wheelsThatSteer);
    makeColliders(WheelsWithoutSteer, _wheelsWithoutSteer);
}

void MoveWheels::fixedUpdate() {
    // Half throttle with the default maxTorque gives 0.5 * 1000 = 500 to each wheel; full left or
    // right steers by 30 degrees.
    const float v = DeviceInput::getAxis(names::input::Vertical);
    const float h = DeviceInput::getAxis(names::input::Horizontal);
    for (auto& [mesh, c] : _wheelsThatSteer)
        if (WheelCollider* wc = c.get()) {
            wc->setMotorTorque(v * maxTorque);
            wc->setSteerAngle(h * maxSteeringAngle);
        }
    for (auto& [mesh, c] : _wheelsWithoutSteer)
        if (WheelCollider* wc = c.get()) wc->setMotorTorque(v * maxTorque);
}

void MoveWheels::update() {
    const float dt = world().time().deltaTime;
    for (const Ref<Transform>& m : WheelsThatSteer) {
        Transform* mesh = m.get();
        // An empty mesh is mapped to end(), so the next test covers an empty mesh, an unknown mesh
        // and a lost collider at once.
        auto it = mesh ? _wheelsThatSteer.find(mesh) : _wheelsThatSteer.end();
        if (it == _wheelsThatSteer.end() || !it->second) continue;
        const Vec3 e = mesh->localEulerAngles();
        // Only the y angle is replaced; x keeps the spin so far. With z at 0 the y angle is the
        // steering angle itself.
        mesh->setLocalEulerAngles({e.x, it->second->steerAngle() - e.z, e.z});
    }
    auto spin = [dt](std::map<Transform*, Ref<WheelCollider>>& wheels, const std::vector<Ref<Transform>>& meshes) {
        for (const Ref<Transform>& m : meshes) {
            Transform* mesh = m.get();
            auto it = mesh ? wheels.find(mesh) : wheels.end();
            if (it == wheels.end() || !it->second) continue;
            // Revolutions per minute become degrees for this frame: 60 rpm at 0.02 seconds is 1 *
            // 360 * 0.02 = 7.2 degrees about the mesh's own x axis.
            mesh->rotate(Vec3{it->second->rpm() / 60.0f * 360.0f * dt, 0, 0});
        }
    };
    spin(_wheelsThatSteer, WheelsThatSteer);
    spin(_wheelsWithoutSteer, WheelsWithoutSteer);
}

} // namespace kv
