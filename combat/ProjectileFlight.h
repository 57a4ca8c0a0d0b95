#pragma once
// Flight rules shared by the projectile components: the homing choice and its turn.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
class Transform;

namespace combat {

// The point a seeker turns toward: among the targets that still exist, the position of the one
// most nearly straight ahead (largest dot product of its direction with `forward`); without
// one, the point `reach` units ahead.
Vec3 seekAim(const Vec3& position, const Vec3& forward, const std::vector<Ref<GameObject>>& targets, float reach);

// Turns `t` from its rotation toward looking at `aim` by `fraction` (clamped to 0..1).
void turnToward(Transform& t, const Vec3& aim, float fraction);

// Every active object tagged `tag`, as weak handles.
std::vector<Ref<GameObject>> findTargets(const std::string& tag);

} // namespace combat
} // namespace kv
