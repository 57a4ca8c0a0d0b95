#pragma once
// The weapon templates: the soldier's carried weapons and the guns mounted on vehicles (named
// by the "HeavyGun" values), with their effects.
//
// Every weapon template is one root with its Weapon, a NetworkView (ids come from the networked
// creation or the scene that places it), a sound source and these children:
//   0 "Model"       the visible gun
//   1 "Muzzle"      ray, muzzle-flash and launch point, looking along the gun (+Z)
//   2 "Shell Port"  where spent cases leave, to the right (+X)
//   3 "Rounds"      launchers only: the visible rounds, "Round 1" first
// Carried weapons also have a kinematic body and a trigger child "Crate Volume" (layer
// "Ignore Raycast") that meets ammunition crates. Mounted guns draw rounds from the vehicle's
// store: set the Weapon's CubeTrigger, massLine, wheels and WheelUpDown when placing them.
//
// The Weapon component starts disabled: the pickup code turns on the weapon in the soldier's
// hands and the gunner seat turns on a manned gun; a weapon that is on reads the fire button.

#include <array>

namespace kv::content {

void registerWeaponContent();

namespace weapons {
inline constexpr const char* M4 = "M4";
inline constexpr const char* M16 = "M16";
inline constexpr const char* AKM = "AKM";
inline constexpr const char* PKT = "PKT";
inline constexpr const char* RPG = "RPG";
inline constexpr const char* Rifle = "Rifle";
inline constexpr const char* Pistol = "Pistol";
inline constexpr const char* OUM = "OUM";
inline constexpr std::array<const char*, 8> carried{M4, M16, AKM, PKT, RPG, Rifle, Pistol, OUM};
// The mounted guns are names::heavyGun::all: "12.5", "Rajema", "ZPU-1", "ZPU-2", "ZPU-23",
// "106", "B-8V20", "Kornet".

// Effects the weapons spawn (networked online, so they carry a NetworkView).
inline constexpr const char* MuzzleFlash = "Muzzle Flash";
inline constexpr const char* LauncherFlash = "Launcher Flash";
inline constexpr const char* ShellCasing = "Shell Casing";
} // namespace weapons

} // namespace kv::content
