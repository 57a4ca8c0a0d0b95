/*
 * Turns a variant number into one mounted weapon. Each start works out a number and passes it to
 * choose, while a network message passes its number to receive; apply then destroys or activates
 * the weapon objects. A number that apply doesn't know leaves them as they are.
 */
#include "garage/RandomGuns.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {
GameObject* at(const std::vector<Ref<GameObject>>& v, std::size_t i) { return i < v.size() ? v[i].get() : nullptr; }
} // namespace

void RandomGunsMitshi::describe(Operations<RandomGunsMitshi>& ops) {
    ops.network(names::net::SpawnRandomEnemy, &RandomGunsMitshi::SpawnRandomEnemy);
}

void RandomGunsMitshi::start() {
    const int a = Random::range(1, 3);
    choose(a);
    Log::info(std::to_string(a));
}

void RandomGunsMitshi::apply(int i) {
    if (i != 1 && i != 2) return;
    // 1 keeps entry 0 and destroys entry 1; 2 does the reverse.
    GameObject* kept = at(WeaponsCar, i == 1 ? 0 : 1);
    GameObject* gone = at(WeaponsCar, i == 1 ? 1 : 0);
    if (gone) scene().destroy(gone);
    if (kept) kept->setActive(true);
}

void RandomGunsToyota_2013::describe(Operations<RandomGunsToyota_2013>& ops) {
    ops.network(names::net::SpawnRandomEnemy, &RandomGunsToyota_2013::SpawnRandomEnemy);
}

void RandomGunsToyota_2013::start() {
    Heavygun = Settings::getString(names::key::HeavyGun.name);
    int pick = 0;
    if (!Settings::hasKey(names::key::HeavyGun.name)) pick = kNoStoredWeapon;
    // The number is the list position plus one: a match at i = 2 gives 3, and apply reads all[2]
    // back. With a stored name that isn't in the list, pick stays 0 and apply does nothing.
    for (std::size_t i = 0; i < names::heavyGun::all.size(); ++i)
        if (Heavygun == names::heavyGun::all[i]) pick = static_cast<int>(i) + 1;
    choose(pick);
}

void RandomGunsToyota_2013::apply(int i) {
    if (i == kNoStoredWeapon) {
        GameObject* first = at(WeaponsCar, 0);
        if (!first) return;
        first->setActive(true);
        keep(first->name());
    } else if (i >= 1 && i <= static_cast<int>(names::heavyGun::all.size())) {
        // Replaces this copy's own stored name with the one the number stands for.
        Heavygun = names::heavyGun::all[static_cast<std::size_t>(i - 1)];
        keep(Heavygun);
    }
}

// Keeps the weapon objects of that name; a name no object bears keeps them all.
void RandomGunsToyota_2013::keep(const std::string& name) {
    bool named = false;
    for (auto& w : WeaponsCar)
        if (w && w->name() == name) named = true;
    if (!named) return;
    GameObject* kept = nullptr;
    for (auto& w : WeaponsCar) {
        if (!w) continue;
        if (w->name() == name) {
            w->setActive(true);
            // Objects sharing the name all stay active, but onKept hears only of the first.
            if (!kept) kept = w.get();
        } else {
            scene().destroy(w.get());
        }
    }
    if (kept && onKept) onKept(*kept);
}

} // namespace kv
