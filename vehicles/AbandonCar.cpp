/*
 * Hands a key press inside the volume straight to CarSwitcher::OlSwitcheroo; nextSpawnTime is only
 * read here, and CarSwitcher::fixedUpdate is what sets it.
 */
#include "vehicles/AbandonCar.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/DeviceInput.h"
#include "engine/physics/Collider.h"
#include "vehicles/CarSwitcher.h"

namespace kv {

void AbandonCar::onTriggerStay(Collider& other) {
    CarSwitcher* s = switcher.get();
    if (!s || other.gameObject().name() != names::object::Character) return;
    if (DeviceInput::getKeyDown(KeyCode::E) && Time::time() > s->nextSpawnTime) s->OlSwitcheroo();
}

} // namespace kv
