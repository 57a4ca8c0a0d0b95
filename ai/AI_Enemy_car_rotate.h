#pragma once
// Turns a stuck enemy vehicle in place. Its trigger volume (at the vehicle's front) notes a
// marker tagged "EnemyCarR" or "EnemyCarL" touching it; while one is noted and the computer
// driver gives neither throttle nor brake and the vehicle has come to a halt, it turns right or
// left by `turnSpeed` degrees every frame, until it drives on.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quat.h"

namespace kv {

class AICarController;
class Collider;
class Transform;

class AI_Enemy_car_rotate : public Component {
public:
    // The vehicle body that turns.
    Ref<Transform> Car;
    // Degrees per frame.
    float turnSpeed = 10;
    bool enemyCarRTrigger = false;
    bool enemyCarLTrigger = false;
    Ref<AICarController> carAI;
    // The body's starting local rotation; its x, y and z are used as Euler degrees.
    Quat carRotation{0, 0, 0, 1};

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    // The markers noted: a removed or switched-off marker raises no exit, so it is checked.
    Ref<Collider> rightMarker_;
    Ref<Collider> leftMarker_;
};

} // namespace kv
