/*
 * Passes each frame to the second gunner seat's Enter(), if set.
 */
#include "vehicles/Update_Car_Weapon2.h"

#include "vehicles/car_weapon2.h"

namespace kv {

void Update_Car_Weapon2::update() {
    if (car_weapon2* seat = _car_weapon2.get()) seat->Enter();
}

} // namespace kv
