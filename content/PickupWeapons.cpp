// The weapons that lie on the battle maps, in the three ways they are picked up, the item
// buttons of the "PWeapon" kind, and their placement on a map (with the crates and the
// vehicles' stores).
#include <algorithm>
#include <string>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "content/BattleContent.h"
#include "content/PickupContent.h"
#include "content/Weapons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "pickup/MAKZEN_DAKERA1.h"
#include "pickup/Weapon_PickUp.h"
#include "pickup/weaponPick.h"

namespace kv::content::pickups {

namespace {

// How near the soldier must come to a lying weapon, metres.
// The pick volume is on the weapon's body, so crates within it refill the weapon as well.
constexpr float kPickRadius = 0.8f;

enum class Way { Button, PWeapon, CanGrab };

// A carried weapon of the weapon content, lying still, with a solid box to land on when it is
// dropped and a pick volume that meets the soldier.
void lyingWeapon(GameObject& root, const char* weaponName, Way way) {
    const Template* gun = Templates::find(weaponName);
    if (!gun) {
        Log::once(LogLevel::Warning, std::string("pickup-weapon-") + weaponName,
                  std::string("no weapon template '") + weaponName + "'; the lying weapon is empty");
    } else {
        gun->build(root);
    }
    root.addComponent<Weapon_PickUp>();
    if (!root.getComponent<NetworkView>()) root.addComponent<NetworkView>();
    // Whoever holds the weapon fires it: in a soldier's hand it belongs to that soldier's player.
    root.getComponent<NetworkView>()->ownerFollowsCarrier = true;
    root.addComponent<RigidbodySync>();
    // Low, so a soldier walks over a weapon on the ground.
    root.addComponent<BoxCollider>(Vec3{0.12f, 0.1f, 0.9f}, Vec3{0, 0.05f, 0.3f});
    // The scope holder a look pickup moves to the camera ("Model" is child 0).
    if (Transform* model = root.transform().getChild(0)) model->gameObject().createChild("Scope Holder");

    GameObject& volume = root.createChild("Pick Volume");
    // It looks for soldiers, never for the ground the weapon lies on.
    auto* volumeShape = volume.addComponent<SphereCollider>(kPickRadius);
    volumeShape->setTrigger(true);
    volumeShape->setIgnoresScenery(true);
    if (way == Way::PWeapon) {
        root.setTag(names::tag::PWeapon);
        volume.setTag(names::tag::PWeapon);
        return;
    }
    if (way == Way::CanGrab) {
        root.setTag(names::tag::CanGrab);
        volume.setTag(names::tag::CanGrab);
        return;
    }
    // On the weapon itself, where the seats and the soldier's record look for it.
    auto* pick = root.addComponent<weaponPick>();
    pick->M4 = &root;
    pick->oum = std::string(weaponName) == weapons::Rifle;
    GameObject& park = root.createChild("Button Park");
    park.setActive(false);
    pick->canvestobackBUTTON = &park.transform();
    Button& b = button(park, "Pick Button", std::string("Pick ") + weaponName, {0, 0}, pick, "Pick");
    pick->PickButtonPrefab = &b.gameObject();
}

void itemButton(GameObject& root, const char* caption) {
    auto* r = root.addComponent<RectTransform>();
    r->setSizeDelta({120, 40});
    label(root, "Text", caption, {60, 20});
}

struct Placed {
    const char* templateName;
    Vec3 at;
};

} // namespace

void registerWeaponPickups() {
    for (const char* w : weapons::carried) {
        Templates::add(std::string(kPickPrefix) + w, [w](GameObject& root) { lyingWeapon(root, w, Way::Button); });
        Templates::add(std::string(kPWeaponPrefix) + w, [w](GameObject& root) { lyingWeapon(root, w, Way::PWeapon); });
        Templates::add(std::string(kCanGrabPrefix) + w, [w](GameObject& root) { lyingWeapon(root, w, Way::CanGrab); });
    }
    static const char* const captions[] = {"M4", "M16", "AKM", "OUM", "RPG", "PKT"};
    for (std::size_t k = 0; k < std::size(kItemButtons); ++k) {
        const char* caption = captions[k];
        Templates::add(kItemButtons[k], [caption](GameObject& root) { itemButton(root, caption); });
    }
}

void registerPickupTemplates() {
    registerWeaponPickups();
    registerMountedCrates();
}

void placePickups(Scene& s, const std::function<Vec3(Vec3)>& at) {
    auto place = [&](Vec3 p) { return at ? at(p) : p; };
    // Between the soldiers' spawn row (z = -10) and the vehicles (z = 30).
    const Placed lying[] = {
        {"Pickup M4", {-9, 0, -4}},     {"Pickup AKM", {-6, 0, -4}},    {"Pickup RPG", {-3, 0, -4}},
        {"Pickup Rifle", {0, 0, -4}},   {"PWeapon M16", {3, 0, -4}},    {"PWeapon PKT", {6, 0, -4}},
        {"CanGrab Pistol", {9, 0, -4}}, {"CanGrab OUM", {12, 0, -4}},   {"Crate Ammo12.5", {-12, 0, 22}},
        {"Crate Ammo14.5", {-9, 0, 22}}, {"Crate Ammo23", {-6, 0, 22}}, {"Crate Ammo106", {-3, 0, 22}},
        {"Crate AmmoBv06", {0, 0, 22}}, {"Crate AmmoRajema", {3, 0, 22}}, {"Crate AmmoKornet", {6, 0, 22}},
    };
    int viewId = kFirstPickupView;
    for (const Placed& p : lying) {
        const Template* t = Templates::find(p.templateName);
        if (!t) continue;
        // Ids are given before the object wakes, so each view registers under its own.
        s.instantiateWith(*t, place(p.at + Vec3{0, 0.15f, 0}), Quat::identity(), nullptr, [&](GameObject& root) {
            for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = viewId++;
        });
    }
    // Every vehicle of the map gets a store for the rounds of the guns it carries.
    for (const char* car : names::car::all)
        for (GameObject* o : s.objects())
            if (o->name() == car && !o->transform().parent() && !o->getComponentInChildren<MAKZEN_DAKERA1>(true)) {
                std::vector<std::string> kinds;
                for (Weapon* w : o->getComponentsInChildren<Weapon>(true)) {
                    const std::pair<bool, const char*> flags[] = {
                        {w->Ammo12_5, "Ammo12.5"}, {w->Ammo14_5, "Ammo14.5"}, {w->Ammo23, "Ammo23"},
                        {w->Ammo106, "Ammo106"},   {w->AmmoBV06, "AmmoBv06"}, {w->AmmoRajema, "AmmoRajema"},
                        {w->AmmoKornet, "AmmoKornet"}};
                    for (auto [on, kind] : flags)
                        if (on && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
                }
                if (kinds.empty()) kinds.assign(std::begin(kMountedCrateKinds), std::end(kMountedCrateKinds));
                addAmmoStore(*o, kinds, kinds.front());
            }
}

} // namespace kv::content::pickups
