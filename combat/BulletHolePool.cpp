/*
 * Treats slots_ as a ring that fills on demand: next_ picks the slot, whose mark is created or
 * moved to the new hit.
 */
#include "combat/BulletHolePool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace kv {

GameObject* BulletHolePool::place(const Vec3& point, const Vec3& normal, Transform* parent) {
    if (!bulletHole || poolSize < 1) return nullptr;
    const Quat facing = Quat::lookRotation(normal);
    // Wrapping before use also covers a poolSize lowered meanwhile: next_ 15 with size 10 restarts
    // at 0.
    if (next_ >= poolSize) next_ = 0;
    GameObject* mark = nullptr;
    if (next_ < static_cast<int>(slots_.size())) mark = slots_[static_cast<std::size_t>(next_)].get();
    // A mark can be destroyed along with the surface it was parented to; its slot then gets a new
    // one.
    if (!mark || mark->isDestroyed()) {
        mark = scene().instantiate(*bulletHole, point, facing);
        if (!mark) return nullptr;
        if (next_ < static_cast<int>(slots_.size())) slots_[static_cast<std::size_t>(next_)] = mark;
        else slots_.push_back(mark);
    }
    mark->transform().setParent(parent, true);
    // Set after parenting, so a reused mark ends at the new point whatever its former place.
    mark->transform().setPositionAndRotation(point, facing);
    mark->setActive(true);
    ++next_;
    return mark;
}

} // namespace kv
