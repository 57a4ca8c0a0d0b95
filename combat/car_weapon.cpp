/*
 * Samples the fire axis once at start to scale the body's mass; without a Rigidbody the mass step
 * is skipped.
 */
#include "combat/car_weapon.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/input/DeviceInput.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void car_weapon::start() {
    rb = getComponent<Rigidbody>();
    if (Rigidbody* body = rb.get()) body->setMass(mass * DeviceInput::getAxis(names::input::Fire1) * 100.0f);
}

} // namespace kv
