/*
 * Calls the car controller's Move() with zeros on each physics step, unless a network view shows
 * that another client owns the vehicle.
 */
#include "vehicles/supsitionCarOn.h"

#include "engine/core/GameObject.h"
#include "engine/net/client/NetworkView.h"
#include "engine/vehicle/CarController.h"

namespace kv {

void supsitionCarOn::awake() { m_Car = getComponent<CarController>(); }

void supsitionCarOn::fixedUpdate() {
    CarController* car = m_Car.get();
    if (!car) return;
    if (const NetworkView* v = getComponent<NetworkView>(); v && !v->isMine()) return;
    car->Move(0, 0, 0, 0);
}

} // namespace kv
