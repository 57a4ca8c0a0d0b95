/*
 * Keeps a camera behind a car, turned by the player's orbit angles. lateUpdate() and snap() both
 * go through place(), which eases yaw_ and height_ toward the wanted values or, when immediate,
 * sets them outright. Until placed_ is set, lateUpdate() takes the immediate path, so the first
 * placement does not swing in from elsewhere.
 */
#include "engine/vehicle/VehicleCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/OnScreenInput.h"
#include "engine/vehicle/CarController.h"

namespace kv {

void VehicleCamera::awake() {
    gameObject().setTag(Tag);
    resolveCar();
}

Transform* VehicleCamera::resolveCar() {
    // A car already set is kept; while there is none, each placement searches the parents again.
    if (!playerCar)
        if (CarController* c = gameObject().getComponentInParent<CarController>()) playerCar = &c->transform();
    return playerCar.get();
}

void VehicleCamera::lateUpdate() { place(Time::deltaTime(), !placed_); }

void VehicleCamera::snap() { place(0, true); }

void VehicleCamera::place(float dt, bool immediate) {
    Transform* car = resolveCar();
    if (!car) return;
    if (canInputMouseXY) {
        float x = OnScreenInput::getAxis(OrbitXAxis), y = OnScreenInput::getAxis(OrbitYAxis);
        if (std::isfinite(x)) orbitX = Mathf::repeat(orbitX + x * orbitSensitivity, 360.0f);
        if (std::isfinite(y)) orbitY = Mathf::clamp(orbitY - y * orbitSensitivity, -10.0f, 40.0f);
    }
    const Vec3 f = car->forward();
    const float carYaw = std::fabs(f.x) + std::fabs(f.z) > 1e-4f ? std::atan2(f.x, f.z) * Mathf::Rad2Deg : yaw_;
    const float wantedYaw = carYaw + orbitX;
    const float wantedHeight = car->position().y + height;
    if (immediate) {
        yaw_ = wantedYaw;
        height_ = wantedHeight;
    } else {
        yaw_ = Mathf::lerpAngle(yaw_, wantedYaw, rotationDamping * dt);
        height_ = Mathf::lerp(height_, wantedHeight, heightDamping * dt);
    }
    placed_ = true;
    const Quat around = Quat::euler(orbitY, yaw_, 0);
    Vec3 pos = car->position() - around * Vec3::forward() * distance;
    // Replaces the height from the rotation, so the car's rise and fall reaches the camera
    // position through the eased height_. With orbitY 30 and distance 6 this adds 3.
    pos.y = height_ + std::sin(orbitY * Mathf::Deg2Rad) * distance;
    Transform& t = transform();
    t.setPosition(pos);
    t.lookAt(car->position() + Vec3{0, lookAtHeight, 0});
}

} // namespace kv
