#pragma once
// The brake lights: their renderer shows exactly while the car controller brakes.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class CarController;
class Renderer;

class Car_U_BreakL : public Component {
public:
    Ref<CarController> car;
    Ref<Renderer> m_Renderer;

    void update() override;
};

} // namespace kv
