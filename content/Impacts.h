#pragma once
// What hitscan hits leave behind and what they hit: the impact-effect templates (networked ones
// under the names the weapons spawn online, local ones for offline battles), the physics
// materials the impact table reads, and surfaces a battle map can place (tagged "LevelPart" for
// walls and ground that take marks, "Dummie" for a practice target).

#include <memory>
#include <string_view>

#include "combat/ImpactTable.h"

namespace kv {
struct PhysicsMaterial;
}

namespace kv::content {

// Registers everything below (also called by registerWeaponContent).
void registerImpactContent();

// One shared material per name of the impact table ("Metal", "Sand", "Asphalt", "Stone",
// "Glass", "Iron", "WaterFilled"); null for any other name.
std::shared_ptr<PhysicsMaterial> surfaceMaterial(std::string_view name);

namespace impacts {
// Networked impact effects: the weapons' online names (impactEffect:: in combat/ImpactTable.h);
// metal and iron share one. Local ones, for offline battles:
inline constexpr const char* MetalLocal = "BulletImpactMetalEffect Local";
inline constexpr const char* SandLocal = "BulletImpactSandEffect Local";
inline constexpr const char* StoneLocal = "BulletImpactStoneEffect Local";
inline constexpr const char* WaterLocal = "BulletImpactWaterContainerEffect Local";
inline constexpr const char* GlassLocal = "BulletImpactGlassEffect Local";
inline constexpr const char* IronLocal = "BulletImpactIronEffect Local";

// Surfaces: static unit boxes (scale them to size), tagged "LevelPart", with the material of
// their name. "LevelPart" alone has no material: hits on it leave no impact effect.
inline constexpr const char* LevelPart = "LevelPart";
inline constexpr const char* LevelPartMetal = "LevelPart Metal";
inline constexpr const char* LevelPartSand = "LevelPart Sand";
inline constexpr const char* LevelPartAsphalt = "LevelPart Asphalt";
inline constexpr const char* LevelPartStone = "LevelPart Stone";
inline constexpr const char* LevelPartGlass = "LevelPart Glass";
inline constexpr const char* LevelPartIron = "LevelPart Iron";
// A tank of water: a "WaterFilled" trigger volume (the water effect) over a metal floor.
inline constexpr const char* WaterContainer = "Water Container";
// A man-sized practice target tagged "Dummie" (capsule, 1.8 units tall, standing on its origin).
inline constexpr const char* Dummie = "Dummie";
} // namespace impacts

} // namespace kv::content
