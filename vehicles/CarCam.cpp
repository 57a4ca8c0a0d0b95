/*
 * Looks up the vehicle and its body once in awake, then lets the rig trail them by closing part of
 * the remaining distance and angle in each physics step.
 */
#include "vehicles/CarCam.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace kv {

void CarCam::awake() {
    carCam = Camera::main();
    rootNode = &transform();
    car = transform().parent();
    carPhysics = car ? car->gameObject().getComponent<Rigidbody>() : nullptr;
    if (!carPhysics)
        Log::oncePerScene(LogLevel::Warning, "carcam-no-body-" + gameObject().name(),
                          "chase camera '" + gameObject().name() + "' has no vehicle body above it; it stays put");
}

void CarCam::fixedUpdate() {
    Transform* rig = rootNode.get();
    Transform* vehicle = car.get();
    Rigidbody* body = carPhysics.get();
    if (!rig || !vehicle || !body) return;
    const float dt = Time::fixedDeltaTime();
    // At a step of 0.02 s and a stickiness of 10 the share is 0.2, so a gap of 1 unit shrinks to
    // 0.8.
    rig->setPosition(Vec3::lerp(rig->position(), vehicle->position(), cameraStickiness * dt));
    const Vec3 v = body->velocity();
    const Vec3 ahead = v.magnitude() >= rotationThreshold ? v.normalized() : vehicle->forward();
    // A zero direction gives no heading to look along; a rotationThreshold of 0 with the vehicle
    // at rest can lead here.
    if (ahead.sqrMagnitude() < 1e-8f) return;
    rig->setRotation(Quat::slerp(rig->rotation(), Quat::lookRotation(ahead), cameraRotationSpeed * dt));
}

} // namespace kv
