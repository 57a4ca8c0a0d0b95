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
// A desk's children: 0 "Desk" (the solid table), 1 "Healing Volume" (in front of it).
inline constexpr int kDeskVolumeChild = 1;
// Where the first map keeps its desks: beside the soldiers' spawn (away from the crates), and
// in the lee of the buildings, between the middle one and its neighbour.
inline constexpr Vec3 kDesksAt[] = {{18, 0, -8}, {20, 0, 74}};

void registerMedicalTemplates();
// The healing points of a battle map; `at` maps the first map's coordinates.
void placeMedicalPoints(Scene& s, const std::function<Vec3(Vec3)>& at);

} // namespace kv::content::medical
