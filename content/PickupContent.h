#pragma once
// The pickup part of the content: weapons lying on the battle map (picked by their own button,
// tagged "PWeapon", or tagged "CanGrab"), the ammunition crates with their carry volumes, the
// ammunition store on each vehicle, the soldier's weapon mounts, and the battle interface's
// pickup slots and inventory panel.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class MAKZEN_DAKERA1;
class Scene;
} // namespace kv

namespace kv::content::pickups {

// Template names: a carried weapon of the weapon content (weapons::carried) lying on the map.
inline constexpr const char* kPickPrefix = "Pickup ";     // "Pickup M4": its own pick button
inline constexpr const char* kPWeaponPrefix = "PWeapon "; // "PWeapon M16": tagged "PWeapon"
inline constexpr const char* kCanGrabPrefix = "CanGrab "; // "CanGrab Pistol": tagged "CanGrab"
// The crates of the mounted guns' kinds, named "Crate " + the kind tag ("Crate Ammo12.5").
inline constexpr const char* kCratePrefix = "Crate ";
inline constexpr const char* kMountedCrateKinds[] = {"Ammo12.5", "Ammo14.5", "Ammo23",    "Ammo106",
                                                     "AmmoBv06", "AmmoRajema", "AmmoKornet"};
// The item buttons of "PWeapon" weapons, in button order (M4, M16, AKM, OUM, RPG, PKT).
inline constexpr const char* kItemButtons[] = {"Pick Item M4",  "Pick Item M16", "Pick Item AKM",
                                               "Pick Item OUM", "Pick Item RPG", "Pick Item PKT"};

// Scene network views of the placed pickups count up from here.
inline constexpr int kFirstPickupView = 600;

// Rounds one crate adds to a vehicle's store.
inline constexpr int kCrateRounds = 50;

// The soldier's hand, heavy-weapon hand and back mounts (under the chest, after the carry
// point), its carried-weapon record and the two other pickup ways. Call it at the end of a
// soldier template, after the fixed children are in place.
void addWeaponMounts(GameObject& soldierRoot);

// Makes a crate carriable: a body, a solid box, a pick volume with its button, the carrying
// component and the body's network synchronisation. The crate's own trigger collider (the one
// the weapons and the store meet) becomes box_1. Call it from a crate template after its tag
// and trigger are set.
void addCrateCarry(GameObject& crate);
// A whole crate of a kind: tag, trigger box, carry parts.
void buildAmmoCrate(GameObject& root, const char* tag);

// An ammunition store on a vehicle: a trigger over the bed taking the given crate kinds, and
// the "AmmoStore" spot beside the vehicle where fresh crates of `crateKind` appear. The
// vehicle's mounted guns that have no store yet draw from it.
MAKZEN_DAKERA1& addAmmoStore(GameObject& vehicle, const std::vector<std::string>& kinds, const std::string& crateKind,
                             int ammoCount = kCrateRounds);

// The pickup slots under the object tagged "UiControll" (the ammunition slot at 10/0/0/0/0,
// the weapon slots at 10/1/0/0/0 and 10/2/0/0/0, the scope picture at 10/3, and 1/13 and 1/14),
// and the inventory panel. Existing children at those places are kept.
void addPickupHud(GameObject& uiControll);
void addInventoryPanel(GameObject& parent);

// Places the lying weapons and crates on a battle map, and a store on every vehicle of the
// map. `at` maps the first map's coordinates to this map's (identity when empty).
void placePickups(Scene& s, const std::function<Vec3(Vec3)>& at = {});

// Registers every template above (the lying weapons and item buttons, the mounted guns' crates).
void registerPickupTemplates();
void registerWeaponPickups();
void registerMountedCrates();

} // namespace kv::content::pickups
