/*
 * Small components that push, weigh, launch or simply hold a rigid body. Velocity splits its work:
 * update() notes a press, the next fixedUpdate() consumes it, launches the body and restarts the
 * timer that update() logs from.
 */
#include "vehicles/mass.h"

#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/OnScreenInput.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void mass::start() { rb = getComponent<Rigidbody>(); }

void mass1::start() {
    if (!rb) rb = getComponent<Rigidbody>();
}

void mass1::update() {
    Rigidbody* body = rb.get();
    if (!body) return;
    // Mass 0 keeps the engine's small positive minimum: the body stays dynamic.
    body->setMass(OnScreenInput::getButtonDown(names::input::Fire1) ? mas : 0.0f);
}

void masseffect::ApplyForce(Rigidbody* body) {
    if (!body) return;
    const Vec3 away = body->position() - transform().position();
    // At zero distance there is no direction to normalize, so no force is added.
    if (away.sqrMagnitude() > 0) body->addForceAtPosition(away.normalized(), transform().position());
}

void Velocity::start() {
    if (!rb) rb = getComponent<Rigidbody>();
}

void Velocity::update() {
    // Kept in a flag because a button-down lasts one frame, and a physics step need not fall
    // within it.
    if (DeviceInput::getButtonDown(names::input::Fire1)) isJumpPressed = true;
    if (!isMoving) return;
    time += Time::deltaTime();
    if (time > kLogEvery) {
        Log::info("Velocity: height " + std::to_string(transform().position().y) + " after " + std::to_string(time) +
                  " s");
        time = 0;
    }
}

void Velocity::fixedUpdate() {
    if (!isJumpPressed) return;
    isJumpPressed = false;
    // This replaces the whole velocity, so sideways motion is lost too.
    if (Rigidbody* body = rb.get()) body->setVelocity({0, 10, 0});
    isMoving = true;
    time = 0;
}

} // namespace kv
