#pragma once
// Small test components of the vehicle scenes: `mass` takes its body at start; `mass1` sets its
// body's mass to `mas` in the frame the on-screen "Fire1" goes down and to 0 (the engine's small
// positive minimum) in every other frame; `masseffect` pushes a body away from itself with a
// force of 1; `Velocity` throws its body up at 10 m/s on the device's "Fire1" and logs its
// height every 10 s.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Rigidbody;

class mass : public Component {
public:
    Ref<Rigidbody> rb;
    float mas = 0;

    void start() override;
};

class mass1 : public Component {
public:
    Ref<Rigidbody> rb;
    float mas = 0;

    void start() override;
    void update() override;
};

class masseffect : public Component {
public:
    // Named as the scene's events call it.
    void ApplyForce(Rigidbody* body);
};

class Velocity : public Component {
public:
    static constexpr float kLogEvery = 10.0f; // seconds

    Ref<Rigidbody> rb;
    float time = 0;
    bool isMoving = false;
    bool isJumpPressed = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;
};

} // namespace kv
