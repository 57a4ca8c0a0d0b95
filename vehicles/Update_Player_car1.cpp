/*
 * Polls the passenger seat through Enter() each frame; a null reference is skipped.
 */
#include "vehicles/Update_Player_car1.h"

#include "vehicles/player_car1.h"

namespace kv {

void Update_Player_car1::update() {
    if (player_car1* seat = _player_car1.get()) seat->Enter();
}

} // namespace kv
