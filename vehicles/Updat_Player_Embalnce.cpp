/*
 * Calls the stretcher's Enter() each frame, or nothing without a stretcher.
 */
#include "vehicles/Updat_Player_Embalnce.h"

#include "vehicles/Player_Embalnce.h"

namespace kv {

void Updat_Player_Embalnce::update() {
    if (Player_Embalnce* stretcher = _Player_Embalnce.get()) stretcher->Enter();
}

} // namespace kv
