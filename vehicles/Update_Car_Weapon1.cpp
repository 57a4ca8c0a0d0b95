/*
 * Calls the gunner seat's Enter() each frame while the reference resolves.
 */
#include "vehicles/Update_Car_Weapon1.h"

#include "vehicles/car_weapon1.h"

namespace kv {

void Update_Car_Weapon1::update() {
    if (car_weapon1* seat = _car_weapon1.get()) seat->Enter();
}

} // namespace kv
