#pragma once
// The places where a wounded soldier recovers: first-aid desks with their healing volume, and
// (registered with the vehicles) the ambulance with its stretcher and bed.

#include <functional>

#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class Scene;
} // namespace kv

namespace kv::content::medical {

inline constexpr const char* kFirstAidDesk = "First Aid Desk";
// A desk's children: 0 "Desk" (the solid table), 1 "Healing Volume" (beside it, at the origin).
inline constexpr int kDeskVolumeChild = 1;

// The ambulance: a truck without a gun (its driver's seat marked as the ambulance's) and, after
// the truck's own children, at the back:
//   13 "Stretcher"         the stretcher's volume (the "HelalSet" button lays the soldier down
//                          and stands it up) with its bed's healing; "Stretcher Spot" (0) the
//                          anchor, "Stretcher Exit" (1) where the soldier stands up, inside the
//                          volume, "Stretcher Frame" (2) the stretcher's box, off while used
//   14 "Stretcher Camera"  the view from inside while the soldier lies (off)
//   15 "Bed"               a bed that lays the soldier down as it walks in, with its healing and
//                          the stretcher that stands it up; "Bed Spot" (0), "Bed Exit" (1)
//                          beside the vehicle, "Bed Frame" (2)
inline constexpr const char* kAmbulance = "Ambulance";
inline constexpr int kStretcherChild = 13;
inline constexpr int kStretcherCameraChild = 14;
inline constexpr int kBedChild = 15;
// The first map's ambulance, near the fighting: between the parked vehicles and the buildings,
// inside the enemies' loop, its tailgate toward the parked row; and its scene views.
inline constexpr Vec3 kAmbulanceAt{-20, 0, 44};
inline constexpr int kFirstAmbulanceView = 650;
// Where the first map keeps its desks: beside the soldiers' spawn (away from the crates), on the
// near side of the buildings (beyond the parked vehicles) and on their far side, between the
// middle one and its neighbour.
inline constexpr Vec3 kDesksAt[] = {{18, 0, -8}, {20, 0, 42}, {20, 0, 74}};

void registerMedicalTemplates();
// The healing points of a battle map; `at` maps the first map's coordinates.
void placeMedicalPoints(Scene& s, const std::function<Vec3(Vec3)>& at);

} // namespace kv::content::medical
