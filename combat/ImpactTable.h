#pragma once
// Which impact effect a hitscan hit leaves, by the physics material of the collider it hit.
// Offline and online compare different names for stone: offline the vehicle package's asphalt,
// online "Stone". Water only counts on a trigger volume (a water container).

#include <string_view>

namespace kv {

enum class ImpactSurface { None, Metal, Sand, Stone, Water, Glass, Iron };

namespace impactMaterial {
inline constexpr const char* Metal = "Metal";
inline constexpr const char* Sand = "Sand";
inline constexpr const char* Stone = "Stone";
inline constexpr const char* Asphalt = "Asphalt";
inline constexpr const char* Glass = "Glass";
inline constexpr const char* Iron = "Iron";
inline constexpr const char* WaterFilled = "WaterFilled";
} // namespace impactMaterial

// The online template names (the weapon's defaults for metalHitEffect ... IronHitEffect).
namespace impactEffect {
inline constexpr const char* Metal = "BulletImpactMetalEffect";
inline constexpr const char* Sand = "BulletImpactSandEffect";
inline constexpr const char* Stone = "BulletImpactStoneEffect";
inline constexpr const char* Water = "BulletImpactWaterContainerEffect";
inline constexpr const char* Glass = "BulletImpactGlassEffect";
inline constexpr const char* Iron = "BulletImpactMetalEffect";
} // namespace impactEffect

class ImpactTable {
public:
    // The surface for a material name; None for names the table does not know and for an
    // empty name (no material).
    static ImpactSurface offline(std::string_view material, bool isTrigger);
    static ImpactSurface online(std::string_view material, bool isTrigger);
};

} // namespace kv
