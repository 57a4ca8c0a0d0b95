#include "garage/RandomGuns.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {
GameObject* at(const std::vector<Ref<GameObject>>& v, std::size_t i) { return i < v.size() ? v[i].get() : nullptr; }

NetworkView* viewOf(const Ref<NetworkView>& pv, const Component& c) {
    return pv ? pv.get() : c.gameObject().getComponentInParent<NetworkView>();
}
} // namespace

void RandomGunsMitshi::describe(Operations<RandomGunsMitshi>& ops) {
    ops.both(names::net::SpawnRandomEnemy, &RandomGunsMitshi::SpawnRandomEnemy);
}

void RandomGunsMitshi::start() {
    names::readOffline(Offline);
    draw_.make(!Offline, viewOf(pv, *this), names::net::SpawnRandomEnemy, [] {
        const int a = Random::range(1, 3);
        Log::info(std::to_string(a));
        return Value(a);
    }, [this](const Value& v) { SpawnRandomEnemy(v.as<int>().value_or(0)); });
}

void RandomGunsMitshi::SpawnRandomEnemy(int i) {
    if (i != 1 && i != 2) return;
    if (!draw_.accept(Offline ? nullptr : viewOf(pv, *this))) return;
    GameObject* first = at(WeaponsCar, 0);
    GameObject* second = at(WeaponsCar, 1);
    GameObject* kept = i == 1 ? first : second;
    GameObject* gone = i == 1 ? second : first;
    if (gone) scene().destroy(gone);
    if (kept) kept->setActive(true);
}

void RandomGunsToyota_2013::describe(Operations<RandomGunsToyota_2013>& ops) {
    ops.both(names::net::KeepHeavyGun, &RandomGunsToyota_2013::KeepHeavyGun);
}

void RandomGunsToyota_2013::start() {
    names::readOffline(Offline);
    Heavygun = Settings::getString(names::key::HeavyGun.name);
    const bool stored = Settings::hasKey(names::key::HeavyGun.name);
    draw_.make(!Offline, viewOf(pv, *this), names::net::KeepHeavyGun,
               [&] { return Value(stored ? Heavygun : std::string()); },
               [this](const Value& v) { KeepHeavyGun(v.as<std::string>().value_or(std::string())); });
}

void RandomGunsToyota_2013::KeepHeavyGun(std::string heavyGun) {
    if (!draw_.accept(Offline ? nullptr : viewOf(pv, *this))) return;
    Heavygun = heavyGun;
    std::string keep = heavyGun;
    if (keep.empty()) {
        GameObject* first = at(WeaponsCar, 0);
        if (!first) return;
        first->setActive(true);
        keep = first->name();
    }
    bool named = false;
    for (auto& w : WeaponsCar)
        if (w && w->name() == keep) named = true;
    if (!named) return;
    for (auto& w : WeaponsCar) {
        if (!w) continue;
        if (w->name() == keep) w->setActive(true);
        else scene().destroy(w.get());
    }
}

} // namespace kv
