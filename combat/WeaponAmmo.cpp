// Where a weapon's rounds come from: crates it touches, the vehicle's ammunition store, and the
// rounds a launcher shows; and the bullet-hole pools it looks up when it starts.

#include <string_view>

#include "battle/GameManager.h"
#include "battle/names.h"
#include "combat/Weapon.h"
#include "combat/WeaponAmmoStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/Collider.h"

namespace kv {

namespace {

const Name kRpgReload(names::anim::RPG_Reload);

// A crate of this tag sets this flag on a weapon of this model.
struct CrateRule {
    std::string_view tag;
    WeaponModel model;
    bool Weapon::*flag;
};
constexpr CrateRule kCrateRules[] = {
    {"AmmoM4", WeaponModel::M4, &Weapon::AmmoM4},
    {"AmmoM16", WeaponModel::M16, &Weapon::AmmoM4},
    {"AmmoAKM", WeaponModel::AKM, &Weapon::AmmoM4},
    {"AmmoPKT", WeaponModel::PKT, &Weapon::AmmoM4},
    {"AmmoRPG", WeaponModel::RPG, &Weapon::AmmoM4},
    {"Ammo12.5", WeaponModel::I25, &Weapon::AmmoM4},
    {"AmmoOUM", WeaponModel::OUM, &Weapon::AmmoM4},
    {"Ammo14.5", WeaponModel::I45, &Weapon::Ammo14_5},
    {"Ammo23", WeaponModel::Z23, &Weapon::Ammo14_5},
    {"AmmoRajema", WeaponModel::Rajema, &Weapon::Ammo14_5},
    {"Ammo106", WeaponModel::IO6, &Weapon::Ammo14_5},
    {"AmmoBv06", WeaponModel::BV06, &Weapon::Ammo14_5},
    {"AmmoKornet", WeaponModel::Kornet, &Weapon::Ammo14_5},
};

// Leaving, any of these forgets the crate (a Kornet crate is not among them).
constexpr std::string_view kForgetOnExit[] = {"AmmoM4",   "AmmoM16",  "AmmoAKM",    "AmmoPKT",    "AmmoRPG",
                                              "Ammo12.5", "Ammo14.5", "Ammo23",     "AmmoRajema", "Ammo106",
                                              "AmmoBv06", "AmmoRifle", "AmmoPastol", "AmmoOUM"};

bool isCrateTag(std::string_view tag) {
    for (const char* t : names::tag::ammo)
        if (tag == t) return true;
    return false;
}

} // namespace

void Weapon::onTriggerEnter(Collider& other) {
    const std::string& tag = other.tag();
    if (!isCrateTag(tag)) return;
    weaponAmmo = &other.gameObject();
    for (const CrateRule& rule : kCrateRules)
        if (tag == rule.tag && Model == rule.model) this->*rule.flag = true;
}

void Weapon::onTriggerExit(Collider& other) {
    for (std::string_view t : kForgetOnExit)
        if (other.compareTag(t)) {
            weaponAmmo = nullptr;
            AmmoM4 = false;
            return;
        }
}

void Weapon::crateRefill() {
    GameObject* crate = weaponAmmo.get();
    // A crate that is gone, or already taken by another gun this frame, refills nothing.
    if (!crate || crate->isDestroyed()) {
        weaponAmmo = nullptr;
        AmmoM4 = false;
        return;
    }
    // Online the client that decides for this weapon takes the crate, for the whole room; the
    // other copies touch it too, but take nothing and hear the rounds from that client.
    if (!ownedHere()) {
        weaponAmmo = nullptr;
        AmmoM4 = false;
        return;
    }
    if (AmmunitionStore == AmmunitionStorepickup) return;
    AmmunitionStore = AmmunitionStorepickup;
    currentAmmo = ammoCapacitypickup;
    weaponAmmo = nullptr;
    AmmoM4 = false;
    GameManager* manager = GameManager::Instance.get().get();
    if (!Offline && RoomClient::of(world()).inRoom()) {
        tellRounds();
        if (manager) manager->crateTaken(*crate);
        else scene().destroy(crate);
        return;
    }
    scene().destroy(crate);
    if (manager) {
        if (Ammo_M4) manager->add_AmmoM4();
        if (AmmoM16) manager->add_AmmoM16();
        if (AmmoAKM) manager->add_AmmoAKM();
        if (AmmoPKT) manager->add_AmmoPKT();
        if (AmmoRPG) manager->add_AmmoRPG();
        if (AmmoOUM) manager->add_AmmoOUM();
    }
}

void Weapon::takeFromStore() {
    WeaponAmmoStore* store = CubeTrigger.get();
    if (!store) {
        if (!reportedNoStore_)
            Log::warning("Weapon '" + gameObject().name() + "' has rounds waiting but no ammunition store");
        reportedNoStore_ = true;
        return;
    }
    // Only what is still in stock: another gun on the same store may have taken it already.
    AmmunitionStore += store->take(AmmoGO);
    AmmoGO = 0;
}

void Weapon::launcherReadout() {
    auto show = [this](int rounds) {
        if (currentAmmo < 0 || currentAmmo > rounds) return;
        for (int k = 1; k <= rounds; ++k)
            if (GameObject* round = emptyBullet(k)->get()) round->setActive(k <= currentAmmo);
    };
    if (Model == WeaponModel::RPG) {
        if (GameObject* round = EmpetyBullett1.get()) round->setActive(currentAmmo != 0);
        if (fireTimer >= -1)
            if (Animator* a = _playerAnimator.get()) a->setBool(kRpgReload, false);
    }
    if (type == WeaponType::Rajema) show(12);
    if (type == WeaponType::BV06) show(20);
}

void Weapon::findBulletHolePools() {
    // Pools are found by object name; a missing one is reported and the weapon works on.
    auto poolNamed = [this](const std::string& name) -> BulletHolePool* {
        GameObject* o = scene().find(name);
        return o ? o->getComponent<BulletHolePool>() : nullptr;
    };
    for (std::size_t i = 0; i < bulletHolePoolNames.size(); ++i) {
        const std::string& name = bulletHolePoolNames[i];
        BulletHolePool* pool = poolNamed(name);
        if (!pool) {
            Log::warning("Bullet hole pool \"" + name + "\" does not exist or has no BulletHolePool component");
            continue;
        }
        if (i >= bulletHoleGroups.size()) bulletHoleGroups.resize(i + 1);
        bulletHoleGroups[i].bulletHole = pool;
    }
    for (std::size_t i = 0; i < defaultBulletHolePoolNames.size(); ++i) {
        const std::string& name = defaultBulletHolePoolNames[i];
        BulletHolePool* pool = poolNamed(name);
        if (!pool) {
            Log::warning("Default bullet hole pool \"" + name + "\" has no BulletHolePool component");
            continue;
        }
        if (i >= defaultBulletHoles.size()) defaultBulletHoles.resize(i + 1);
        defaultBulletHoles[i] = pool;
    }
}

} // namespace kv
