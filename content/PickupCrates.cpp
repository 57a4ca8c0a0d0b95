// Ammunition crates the soldier carries, the crates of the mounted guns' kinds, and the
// ammunition store a vehicle takes them in with.
#include <string>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "content/BattleContent.h"
#include "content/PickupContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/MAKZEN_DAKERA1.h"

namespace kv::content::pickups {

namespace {

// The crate's size, metres (as the battle managers' crates).
constexpr Vec3 kCrateSize{0.8f, 0.5f, 0.5f};
constexpr Vec3 kCrateCentre{0, 0.25f, 0};
constexpr float kPickRadius = 1.0f;

} // namespace

void addCrateCarry(GameObject& crate) {
    Collider* trigger = nullptr;
    for (Collider* c : crate.getComponents<Collider>())
        if (c->isTrigger()) {
            trigger = c;
            break;
        }
    if (!trigger) {
        auto* t = crate.addComponent<BoxCollider>(kCrateSize, kCrateCentre);
        t->setTrigger(true);
        trigger = t;
    }
    // The crate's volumes look for soldiers and stores, never for the ground they rest on.
    trigger->setIgnoresScenery(true);
    if (!crate.getComponent<Rigidbody>()) {
        auto* rb = crate.addComponent<Rigidbody>();
        rb->setMass(20);
        // A crate waits where it was put until somebody takes it.
        rb->setKinematic(true);
    }
    // The solid shape it lands on when it is put down.
    auto* solid = crate.addComponent<BoxCollider>(kCrateSize * 0.95f, kCrateCentre);
    crate.addComponent<RigidbodySync>();

    GameObject& volume = crate.createChild("Pick Volume");
    auto* pick = volume.addComponent<SphereCollider>(kPickRadius);
    pick->setTrigger(true);
    pick->setIgnoresScenery(true);
    // On the crate itself, where the seats look for it.
    auto* carry = crate.addComponent<AmmoPickUp>();
    carry->Ammo = &crate;
    carry->box_1 = trigger;
    carry->box_2 = solid;
    GameObject& park = crate.createChild("Button Park");
    park.setActive(false);
    carry->canvestobackBUTTON = &park.transform();
    Button& b = button(park, "Pick Button", "Pick " + crate.tag(), {0, 0}, carry, "Pick");
    carry->PickButtonPrefab = &b.gameObject();
}

void buildAmmoCrate(GameObject& root, const char* tag) {
    root.setTag(tag);
    root.addComponent<BoxCollider>(kCrateSize, kCrateCentre)->setTrigger(true);
    root.addComponent<NetworkView>();
    addCrateCarry(root);
}

void registerMountedCrates() {
    for (const char* kind : kMountedCrateKinds)
        Templates::add(std::string(kCratePrefix) + kind, [kind](GameObject& root) { buildAmmoCrate(root, kind); });
}

MAKZEN_DAKERA1& addAmmoStore(GameObject& vehicle, const std::vector<std::string>& kinds, const std::string& crateKind,
                             int ammoCount) {
    GameObject& store = vehicle.createChild("Ammo Store", {0, 1.0f, -1.4f});
    auto* box = store.addComponent<BoxCollider>(Vec3{1.8f, 1.0f, 1.6f});
    box->setTrigger(true);
    auto* s = store.addComponent<MAKZEN_DAKERA1>();
    s->Box = box;
    s->AmmoCount = ammoCount;
    for (const std::string& k : kinds) {
        if (k == "Ammo12.5") s->_125 = true;
        else if (k == "Ammo14.5") s->_145 = true;
        else if (k == "Ammo23") s->_23 = true;
        else if (k == "Ammo106") s->_106 = true;
        else if (k == "AmmoBv06") s->_Bv06 = true;
        else if (k == "AmmoRajema") s->_Rajema = true;
        else if (k == "AmmoKornet") s->_kornet = true;
    }
    s->AmmoPrefab = kCratePrefix + crateKind;
    s->_AmmoPrefab = Templates::find(s->AmmoPrefab);
    // Beside the bed, clear of the store's own volume.
    GameObject& spot = vehicle.createChild("Ammo Store Spot", {2.2f, 0.2f, -1.4f});
    spot.setTag(names::tag::AmmoStore);
    s->AmmoPositionInsta = &spot.transform();
    for (Weapon* w : vehicle.getComponentsInChildren<Weapon>(true))
        if (w->OnTheCar && !w->CubeTrigger) w->CubeTrigger = s;
    return *s;
}

} // namespace kv::content::pickups
