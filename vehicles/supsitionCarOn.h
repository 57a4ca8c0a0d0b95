#pragma once
// Keeps an undriven vehicle's suspension and wheels settled: every physics step it drives the
// car controller with no input (the controller ignores it while a driver steers). Online only
// the copy that owns the vehicle does, the others follow its stream.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class CarController;

class supsitionCarOn : public Component {
public:
    Ref<CarController> m_Car;

    void awake() override;
    void fixedUpdate() override;
};

} // namespace kv
