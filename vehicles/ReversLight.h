#pragma once
// The reversing light: its renderer shows exactly while the car moves against its forward axis
// more than A (the car controller's dotProduct below A).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class CarController;
class Renderer;

class ReversLight : public Component {
public:
    Ref<CarController> car;
    Ref<Renderer> m_Renderer;
    float A = 0;
    float B = 10; // not read

    void update() override;
};

} // namespace kv
