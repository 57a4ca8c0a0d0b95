// Surface values of touching colliders, from their physics materials.

#include <algorithm>

#include "engine/physics/internal/BulletWorld.h"

namespace kv::detail {

namespace {

// Finds the collider behind one side of a contact. A body's shape may stand for several colliders,
// so there index picks from solids; a null result makes the callers use the default material.
const Collider* colliderAt(const btCollisionObjectWrapper* w, int index) {
    auto* tag = static_cast<const ObjectTag*>(w->getCollisionObject()->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider->collider;
    if (tag->body && index >= 0 && index < static_cast<int>(tag->body->solids.size()))
        return tag->body->solids[static_cast<std::size_t>(index)]->collider;
    return nullptr;
}

float combine(float a, float b, PhysicsMaterialCombine ma, PhysicsMaterialCombine mb) {
    // The larger mode wins when the two differ (Average < Minimum < Multiply < Maximum).
    PhysicsMaterialCombine m = static_cast<int>(ma) > static_cast<int>(mb) ? ma : mb;
    // With 0.6 and 0.2, two Average sides give 0.4; if one side asks for Multiply, the result is
    // 0.12.
    switch (m) {
    case PhysicsMaterialCombine::Minimum: return std::min(a, b);
    case PhysicsMaterialCombine::Multiply: return a * b;
    case PhysicsMaterialCombine::Maximum: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}

} // namespace

// Surface values per contact, from the materials of the two colliders involved.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    const Collider* a = colliderAt(w0, index0);
    const Collider* b = colliderAt(w1, index1);
    // Replaces the values Bullet has already worked out from the two objects' own friction and
    // restitution.
    cp.m_combinedFriction = combinedFriction(a, b);
    cp.m_combinedRestitution = combinedBounce(a, b);
    return true;
}

// Bullet's contact takes one friction value, here from dynamicFriction. A side without a collider
// or material counts as a default one, so 0.2 against nothing gives 0.4 under Average.
float combinedFriction(const Collider* a, const Collider* b) {
    const PhysicsMaterial* ma = a ? a->material().get() : nullptr;
    const PhysicsMaterial* mb = b ? b->material().get() : nullptr;
    PhysicsMaterial def;
    if (!ma) ma = &def;
    if (!mb) mb = &def;
    return combine(ma->dynamicFriction, mb->dynamicFriction, ma->frictionCombine, mb->frictionCombine);
}

// The default material has no bounce, so a 0.8 Average material against it gives 0.4, while
// Maximum on either side keeps 0.8.
float combinedBounce(const Collider* a, const Collider* b) {
    const PhysicsMaterial* ma = a ? a->material().get() : nullptr;
    const PhysicsMaterial* mb = b ? b->material().get() : nullptr;
    PhysicsMaterial def;
    if (!ma) ma = &def;
    if (!mb) mb = &def;
    return combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
}
} // namespace kv::detail
