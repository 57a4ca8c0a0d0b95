#pragma once
// Who a blast hurts, and how much. Damage travels upward from each collider it reaches, so an
// object made of several colliders (a soldier's limbs and feet, a vehicle's body, wheels and
// panes) would take one hit per collider. A blast hurts each object that takes the message
// once, with the amount of its nearest collider: -damage / distance.

#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Vec3.h"

namespace kv {
class Collider;
class GameObject;
} // namespace kv

namespace kv::combat {

struct AreaHit {
    Ref<GameObject> receiver;
    // Positive: the damage it takes.
    float amount = 0;
};

// Every object at or above one of `colliders` that lists one of `messages`, in the order the
// colliders reach them (nearest ancestor first), each once with its largest amount.
std::vector<AreaHit> areaHits(std::span<const Ref<Collider>> colliders, const Vec3& centre, float damage,
                              std::span<const Name> messages);

} // namespace kv::combat
