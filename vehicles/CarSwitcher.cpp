/*
 * Cycles vehicles, characters and cameras together on key E. fixedUpdate checks the wait, saves
 * where the current vehicle stands and calls OlSwitcheroo, which places the next entries from
 * those saved values. A direct caller such as AbandonCar skips the save, so the earlier values are
 * used again. The three indices advance separately, each wrapping at the length of its own list.
 */
#include "vehicles/CarSwitcher.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"
#include "vehicles/DriverManager.h"

namespace kv {

namespace {

// Advances `index` over `list` (wrapping) and activates that entry alone; the entry, or null.
GameObject* activateNext(const std::vector<Ref<GameObject>>& list, int& index) {
    if (list.empty()) return nullptr;
    // With three entries, 0 becomes 1 and 2 becomes 0; a negative index or one past the end also
    // restarts at 0.
    index = index + 1 >= static_cast<int>(list.size()) || index < 0 ? 0 : index + 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (GameObject* o = list[i].get()) o->setActive(static_cast<int>(i) == index);
    return list[static_cast<std::size_t>(index)].get();
}

} // namespace

void CarSwitcher::awake() {
    if (GameObject* m = find(names::object::DriverManager)) driverManager = m->getComponent<DriverManager>();
    if (!driverManager)
        Log::oncePerScene(LogLevel::Warning, "car-switcher-no-manager",
                          "CarSwitcher: no \"DriverManager\" object; only the vehicles switch");
}

void CarSwitcher::fixedUpdate() {
    if (!DeviceInput::getKeyDown(KeyCode::E)) return;
    GameObject* active = car.get();
    if (!active || !active->activeInHierarchy() || Time::time() <= nextSpawnTime) return;
    nextSpawnTime = Time::time() + spawnPeriod;
    if (cars.empty()) return;
    // An index outside the list falls back to the first vehicle for this save only; activateNext
    // corrects the stored index afterwards.
    const int current = m_CurrentActiveCar >= 0 && m_CurrentActiveCar < static_cast<int>(cars.size()) ? m_CurrentActiveCar : 0;
    if (GameObject* c = cars[static_cast<std::size_t>(current)].get()) {
        Transform& t = c->transform();
        savedRotation = t.eulerAngles();
        savedPosition = t.position();
        spawnPosition = t.forward() + t.position() + t.right() * spawnDistance;
    }
    OlSwitcheroo();
}

void CarSwitcher::OlSwitcheroo() {
    // A null result means an empty list or an empty entry. In the second case the index has still
    // moved on, but there is nothing to place.
    if (GameObject* next = activateNext(cars, m_CurrentActiveCar))
        next->transform().setPositionAndRotation(savedPosition, Quat::euler(savedRotation));
    if (DriverManager* m = driverManager.get()) {
        if (GameObject* c = activateNext(m->charactersReverse, m_CurrentActiveCharacter))
            c->transform().setPosition(spawnPosition);
        activateNext(m->camerasReverse, m_CurrentActiveCamera);
    }
}

} // namespace kv
