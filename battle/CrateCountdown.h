#pragma once
// The ammunition-crate countdown both battle managers keep per crate kind: each use lowers the
// counter; when it is (or was) 0, four crates appear at the first four positions (each with
// its position and rotation) and the counter rises by 4. With the counter at 0 the first use
// brings four crates at once, then every fourth use brings the next four.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class Transform;

using CrateSpawner = std::function<void(const Vec3& position, const Quat& rotation)>;

// `canSpawn` false (no crate template) or fewer than four positions leave the counter as it
// is and spawn nothing (logged once per `kind`). Returns whether crates were spawned.
bool countCrateUse(int& counter, const std::vector<Ref<Transform>>& positions, bool canSpawn,
                   const CrateSpawner& spawn, std::string_view kind);

} // namespace kv
