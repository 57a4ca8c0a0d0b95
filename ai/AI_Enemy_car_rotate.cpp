/*
 * Works a halted enemy vehicle free of an obstacle by yawing its body while a tagged marker
 * touches the trigger volume. The trigger callbacks only record which side was touched last.
 * update() first drops a record whose marker is gone, then turns the body, and does so only on the
 * copy that runs the enemy.
 */
#include "ai/AI_Enemy_car_rotate.h"

#include "ai/EnemyAuthority.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/CarController.h"

namespace kv {

namespace {
// km/h: slower than this the vehicle has come to a halt.
constexpr float kHaltedBelow = 3.0f;

// A disabled or inactive collider counts as gone, just like a destroyed one.
bool present(const Ref<Collider>& c) {
    const Collider* p = c.get();
    return p && !p->isDestroyed() && p->enabled() && p->gameObject().activeInHierarchy();
}
} // namespace

void AI_Enemy_car_rotate::start() {
    if (Transform* car = Car.get()) carRotation = car->localRotation();
}

void AI_Enemy_car_rotate::onTriggerEnter(Collider& other) {
    // The newer marker clears the other side's flag, so right and left turns do not cancel each
    // other out.
    if (other.gameObject().compareTag(names::tag::EnemyCarR)) {
        enemyCarRTrigger = true;
        enemyCarLTrigger = false;
        rightMarker_ = &other;
    } else if (other.gameObject().compareTag(names::tag::EnemyCarL)) {
        enemyCarLTrigger = true;
        enemyCarRTrigger = false;
        leftMarker_ = &other;
    }
}

void AI_Enemy_car_rotate::onTriggerExit(Collider& other) {
    // Only the marker noted last can clear its flag: after touching right marker A and then B,
    // leaving A changes nothing.
    if (other.gameObject().compareTag(names::tag::EnemyCarR) && rightMarker_.get() == &other) enemyCarRTrigger = false;
    if (other.gameObject().compareTag(names::tag::EnemyCarL) && leftMarker_.get() == &other) enemyCarLTrigger = false;
}

void AI_Enemy_car_rotate::update() {
    if (enemyCarRTrigger && !present(rightMarker_)) enemyCarRTrigger = false;
    if (enemyCarLTrigger && !present(leftMarker_)) enemyCarLTrigger = false;
    Transform* car = Car.get();
    AICarController* ai = carAI.get();
    if (!car || !ai || !ai::runsEnemy(*this)) return;
    // Both inputs are 0 also while the driver coasts at its speed: only a vehicle that has come
    // to a halt is stuck.
    const CarController* driven = ai->car();
    // With no car to ask for a speed, the vehicle counts as halted and the two inputs alone
    // decide.
    const bool halted = !driven || driven->speed() < kHaltedBelow;
    const bool stopped = ai->throttleInput == 0 && ai->brakeInput == 0 && halted;
    if (enemyCarRTrigger && stopped) {
        // The step is not scaled by frame time: at a turnSpeed of 10, a full turn takes 36 frames.
        carRotation.y += turnSpeed;
        car->setLocalRotation(Quat::euler(carRotation.x, carRotation.y, carRotation.z));
    }
    if (enemyCarLTrigger && stopped) {
        carRotation.y -= turnSpeed;
        car->setLocalRotation(Quat::euler(carRotation.x, carRotation.y, carRotation.z));
    }
}

} // namespace kv
