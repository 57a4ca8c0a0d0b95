/*
 * Drives the driver's seat by calling Enter() once per frame, if set.
 */
#include "vehicles/Update_Player_car.h"

#include "vehicles/player_car.h"

namespace kv {

void Update_Player_car::update() {
    if (player_car* seat = _player_car.get()) seat->Enter();
}

} // namespace kv
