#pragma once
// World-space triangles of the scene's static collision geometry, for baking navigation.

#include <vector>

#include "engine/core/Vec3.h"

namespace kv {

class Scene;

// Appends the triangles of every enabled, non-trigger collider on an active object that is not
// part of a non-kinematic Rigidbody (character controllers excluded). Boxes give 12 triangles,
// spheres and capsules a coarse approximation, meshes their own triangles. `triangles` holds
// three vertex indices per triangle, wound clockwise seen from outside (left-handed frame).
void collectStaticGeometry(Scene& scene, std::vector<Vec3>& vertices, std::vector<int>& triangles);

} // namespace kv
