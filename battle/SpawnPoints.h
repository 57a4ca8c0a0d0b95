#pragma once
// Uniform random choices from the scene lists the battle managers spawn at.

#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace kv {

class Transform;

// A position chosen uniformly from `points` with the world's generator, or null (logged once
// per `what`) when the list is empty or the chosen entry is gone; the caller then spawns nothing.
Transform* randomSpawnPoint(const std::vector<Ref<Transform>>& points, std::string_view what);

} // namespace kv
