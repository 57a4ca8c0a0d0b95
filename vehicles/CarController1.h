#pragma once
// Keeps the four wheel meshes of a vehicle on their colliders while nobody drives it (the car
// controller does that itself while a driver sits, and the driver's seat switches this off).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class VehicleWheel;

class CarController1 : public Component {
public:
    Ref<VehicleWheel> Wheel1;
    Ref<VehicleWheel> Wheel2;
    Ref<VehicleWheel> Wheel3;
    Ref<VehicleWheel> Wheel4;

    void update() override;
};

} // namespace kv
