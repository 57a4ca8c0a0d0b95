#pragma once
// Sets its body's mass when it starts: mass x the device axis "Fire1" at that moment x 100 (a
// product of 0 keeps the engine's small positive minimum).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Rigidbody;

class car_weapon : public Component {
public:
    float mass = 0;
    Ref<Rigidbody> rb;

    void start() override;
};

} // namespace kv
