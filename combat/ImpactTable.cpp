/*
 * Maps a collider's material name to an impact surface by exact, case-sensitive comparison, with
 * one function for offline play and one for online.
 */
#include "combat/ImpactTable.h"

#include "engine/vehicle/GroundMaterials.h"

namespace kv {

ImpactSurface ImpactTable::offline(std::string_view m, bool isTrigger) {
    // Sand and asphalt are compared with the vehicle package's constants, so a change to those
    // names changes the offline effects too.
    if (m == impactMaterial::Metal) return ImpactSurface::Metal;
    if (m == GroundMaterials::Sand) return ImpactSurface::Sand;
    if (m == GroundMaterials::Asphalt) return ImpactSurface::Stone;
    if (m == impactMaterial::Glass) return ImpactSurface::Glass;
    if (m == impactMaterial::Iron) return ImpactSurface::Iron;
    if (m == impactMaterial::WaterFilled && isTrigger) return ImpactSurface::Water;
    return ImpactSurface::None;
}

ImpactSurface ImpactTable::online(std::string_view m, bool isTrigger) {
    if (m == impactMaterial::Metal) return ImpactSurface::Metal;
    if (m == impactMaterial::Sand) return ImpactSurface::Sand;
    // "Asphalt" matches nothing in this function and ends as None.
    if (m == impactMaterial::Stone) return ImpactSurface::Stone;
    if (m == impactMaterial::Glass) return ImpactSurface::Glass;
    if (m == impactMaterial::Iron) return ImpactSurface::Iron;
    if (m == impactMaterial::WaterFilled && isTrigger) return ImpactSurface::Water;
    return ImpactSurface::None;
}

} // namespace kv
