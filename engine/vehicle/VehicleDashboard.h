#pragma once
// The car's dashboard: speed, engine revolutions and gear of its CarController, refreshed every
// frame while enabled. The driver's seat switches it on and off with the driver.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class CarController;

class VehicleDashboard : public Component {
public:
    Ref<CarController> car; // unset: the one on this object or an ancestor

    int speedKmh = 0;
    int rpm = 0;
    std::string gearText = "N"; // "R", "N", "1".."n"
    bool engineOn = false;

    void update() override;
};

} // namespace kv
