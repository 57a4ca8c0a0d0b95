#include "vehicles/CarController1.h"

#include "engine/vehicle/VehicleWheel.h"

namespace kv {

void CarController1::update() {
    // A wheel shot off (removed) is skipped.
    for (const Ref<VehicleWheel>* w : {&Wheel1, &Wheel2, &Wheel3, &Wheel4})
        if (VehicleWheel* wheel = w->get()) wheel->wheelAlign();
}

} // namespace kv
