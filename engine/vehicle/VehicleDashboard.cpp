/*
 * Copies the speed, engine revolutions, running state and gear of a CarController into plain
 * fields on every update; while none is found, the last values stay.
 */
#include "engine/vehicle/VehicleDashboard.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/vehicle/CarController.h"

namespace kv {

void VehicleDashboard::update() {
    if (!car) car = gameObject().getComponentInParent<CarController>();
    CarController* c = car.get();
    if (!c) return;
    speedKmh = Mathf::roundToInt(c->speed());
    rpm = Mathf::roundToInt(c->engineRPM());
    engineOn = c->engineRunning();
    int g = c->currentGear();
    gearText = g < 0 ? "R" : (g == 0 ? "N" : std::to_string(g));
}

} // namespace kv
